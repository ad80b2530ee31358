#!/bin/bash
# Stands in for Wine's loader in wine-run's test: prints what a test program
# prints when its one test passes, then, on its first ZT_STANDIN_FAULTS calls,
# ends by a segmentation fault as the system's 32-bit Wine now and then does
# in its own ending of a process. Each call adds a line to ZT_STANDIN_CALLS.
echo "$*" >>"$ZT_STANDIN_CALLS"
cat <<'OUTPUT'
Running main() from gtest_main.cc
[==========] Running 1 test from 1 test suite.
[----------] Global test environment set-up.
[----------] 1 test from Suite
[ RUN      ] Suite.Case
[       OK ] Suite.Case (0 ms)
[----------] 1 test from Suite (0 ms total)

[----------] Global test environment tear-down
[==========] 1 test from 1 test suite ran. (0 ms total)
[  PASSED  ] 1 test.
OUTPUT
if [ "$(wc -l <"$ZT_STANDIN_CALLS")" -le "${ZT_STANDIN_FAULTS:-0}" ]; then
  ulimit -c 0
  kill -SEGV $$
fi
exit 0
