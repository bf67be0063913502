#!/usr/bin/env bash
# Checks every C++ file in the tree against the house style in .clang-format
# and that every header starts with `#pragma once`. Changes nothing; lists
# what differs and fails. `scripts/check_format.sh --fix` rewrites the files
# clang-format can mend (the include guards are left for a person to change).
# One clang-format run covers all files; the release is the one setup installs
# (scripts/clang_format_version.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
fix=0
[ "${1:-}" = "--fix" ] && fix=1
source "$root/scripts/clang_format_version.sh"
format="clang-format-$CLANG_FORMAT_VERSION"
command -v "$format" >/dev/null ||
  { echo "check_format: $format is missing (scripts/setup.sh installs it)" >&2; exit 1; }

# The files git knows, plus new ones not yet added; build folders are not ours.
files=()
while IFS= read -r f; do
  [ -f "$f" ] && files+=("$f")
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)

bad=0
if [ $fix -eq 1 ]; then
  "$format" -i --style=file "${files[@]}"
else
  # Each difference is reported as "<file>:<line>:<col>: error: ..."; one line per file is enough.
  status=0
  report="$("$format" --style=file --dry-run --Werror "${files[@]}" 2>&1)" || status=$?
  mapfile -t unformatted < <(sed -n 's/^\(.*\.\(cpp\|h\)\):[0-9]*:[0-9]*: error: .*/\1/p' <<< "$report" | sort -u)
  for f in "${unformatted[@]}"; do
    echo "format: $f"
    bad=$((bad + 1))
  done
  # A failure that names no file (a broken .clang-format) is shown as it is.
  if [ $status -ne 0 ] && [ ${#unformatted[@]} -eq 0 ]; then
    echo "$report" >&2
    bad=$((bad + 1))
  fi
fi

# A header's first line that is neither blank nor a comment is `#pragma once`.
while IFS= read -r f; do
  echo "no #pragma once: $f"
  bad=$((bad + 1))
done < <(awk 'FNR == 1 { done = 0 }
              done || /^[ \t]*(\/\/.*)?$/ { next }
              { done = 1; if ($0 !~ /^#pragma once/) print FILENAME }' $(printf '%s\n' "${files[@]}" | grep '\.h$'))

if [ $bad -gt 0 ]; then
  echo "check_format: $bad problem(s) in ${#files[@]} files; see .clang-format" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files follow the house style"
