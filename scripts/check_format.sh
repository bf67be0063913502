#!/usr/bin/env bash
# Checks every C++ file in the tree against the house style in .clang-format
# and that every header starts with `#pragma once`. Changes nothing; lists
# what differs and fails. `scripts/check_format.sh --fix` rewrites the files
# clang-format can mend (the include guards are left for a person to change).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
fix=0
[ "${1:-}" = "--fix" ] && fix=1
command -v clang-format >/dev/null || { echo "check_format: clang-format is missing (scripts/setup.sh installs it)" >&2; exit 1; }

# The files git knows, plus new ones not yet added; build folders are not ours.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)

bad=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if [ $fix -eq 1 ]; then
    clang-format -i --style=file "$f"
  elif ! clang-format --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "format: $f"
    bad=$((bad + 1))
  fi
  if [[ "$f" == *.h ]] && ! grep -m1 -v '^\s*\(//.*\)\?$' "$f" | grep -q '^#pragma once'; then
    echo "no #pragma once: $f"
    bad=$((bad + 1))
  fi
done

if [ $bad -gt 0 ]; then
  echo "check_format: $bad problem(s) in ${#files[@]} files; see .clang-format" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files follow the house style"
