#!/usr/bin/env python3
"""Names the failed tests of a CTest run whose only fault was the leak
checker's own crash at exit.

LeakSanitizer stops every thread of the program to scan its memory; once in
a while that scan itself crashes ("Tracer caught signal 11", then
"LeakSanitizer has encountered a fatal error"), which says nothing about the
program: it found no leak and no other fault. Such a test may be run again.
A test with anything else wrong (a failed check of a test program, a leak
report, an address or undefined-behaviour report) is never named. A test
script that runs the game says why it failed, and when the crash is in what it
shows (the game ended with a status that is not 0 because of it), the script
failed for that crash.

usage: leakcheck_crashes.py BUILD_FOLDER
Prints one test name a line (none when there is nothing to run again).
"""
import os
import re
import sys

CRASH = "LeakSanitizer has encountered a fatal error"
OTHER_FAULTS = (
    "ERROR: LeakSanitizer: detected memory leaks",
    "ERROR: AddressSanitizer",
    "runtime error:",
    "[  FAILED  ]",
)


def outputs(log_text):
    """The output of each test in CTest's LastTest.log, by test name."""
    found = {}
    pattern = re.compile(r'^\d+/\d+ Test: (.+?)\n.*?^Output:\n-+\n(.*?)^<end of output>', re.S | re.M)
    for match in pattern.finditer(log_text):
        found[match.group(1)] = match.group(2)
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    temporary = os.path.join(sys.argv[1], "Testing", "Temporary")
    try:
        with open(os.path.join(temporary, "LastTestsFailed.log")) as f:
            failed = [line.split(":", 1)[1].strip() for line in f if ":" in line]
        with open(os.path.join(temporary, "LastTest.log"), errors="replace") as f:
            by_name = outputs(f.read())
    except OSError:
        return 0
    for name in failed:
        text = by_name.get(name)
        if text and CRASH in text and not any(fault in text for fault in OTHER_FAULTS):
            print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
