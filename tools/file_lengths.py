#!/usr/bin/env python3
"""Fails when a source file is over LONGEST lines: a file that long holds
more than one concern, and is split by concern rather than let grow.

    tools/file_lengths.py [folder ...]     (default: app libs platform installer tests tools)
"""
import os
import sys

LONGEST = 1000
SOURCES = (".c", ".cpp", ".h", ".py")
TOPS = ("app", "libs", "platform", "installer", "tests", "tools")


def too_long(tops):
    """(path, lines) of every source file under tops over LONGEST lines."""
    found = []
    for top in tops:
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    lines = len(f.read().splitlines())
                if lines > LONGEST:
                    found.append((path.replace(os.sep, "/"), lines))
    return found


def main():
    found = too_long(sys.argv[1:] or TOPS)
    for path, lines in found:
        print("file_lengths: %s has %d lines, more than %d" % (path, lines, LONGEST))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
