#!/bin/bash
# wine-run as the i686 tree under the system's 32-bit Wine makes it
# (wine-run-rerun) and as every other tree does (wine-run-once), each with a
# stand-in loader whose program passes its test and then faults as its
# process ends, on as many runs as asked.
set -u
dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
status=0 calls=0 record=""

run() { # rerun|once faults [arguments]
  local kind=$1 faults=$2
  shift 2
  rm -f "$scratch/calls" "$dir/wine-run-$kind/faulted-at-end.txt"
  touch "$scratch/calls"
  status=0
  ZT_STANDIN_CALLS=$scratch/calls ZT_STANDIN_FAULTS=$faults \
    "$dir/wine-run-$kind/wine-run" "$dir/zt_sample_tests.exe" "$@" >"$scratch/output" 2>&1 || status=$?
  calls=$(wc -l <"$scratch/calls")
  record=$(cat "$dir/wine-run-$kind/faulted-at-end.txt" 2>/dev/null)
}

expect() { # what, got, wanted
  if [ "$2" != "$3" ]; then
    echo "FAILED: $1: got '$2', wanted '$3'"
    sed 's/^/    /' "$scratch/output"
    failures=$((failures + 1))
  fi
}

listed='Suite.Case (faulted at its end with exit code 139 after passing; its second run ended well)'

run rerun 1 --gtest_filter=Suite.Case --gtest_also_run_disabled_tests
expect "a case that faulted at its end once: exit code" "$status" 0
expect "a case that faulted at its end once: runs" "$calls" 2
expect "a case that faulted at its end once: listed" "$record" "$listed"

run rerun 2 --gtest_filter=Suite.Case --gtest_also_run_disabled_tests
expect "a case that faulted at its end twice: exit code" "$status" 139
expect "a case that faulted at its end twice: runs" "$calls" 2
expect "a case that faulted at its end twice: listed" "$record" ""

# Where ctest runs whole programs the program is the test.
run rerun 1
expect "a whole program that faulted at its end once: exit code" "$status" 0
expect "a whole program that faulted at its end once: listed" "$record" \
  "zt_sample_tests (faulted at its end with exit code 139 after passing; its second run ended well)"

run rerun 0 --gtest_filter=Suite.Case
expect "a case that ended well: exit code" "$status" 0
expect "a case that ended well: runs" "$calls" 1
expect "a case that ended well: listed" "$record" ""

run once 1 --gtest_filter=Suite.Case
expect "under another Wine, a fault at the end: exit code" "$status" 139
expect "under another Wine, a fault at the end: runs" "$calls" 1
expect "under another Wine, a fault at the end: listed" "$record" ""

[ $failures = 0 ] && echo "wine-run: every check passed"
[ $failures = 0 ]
