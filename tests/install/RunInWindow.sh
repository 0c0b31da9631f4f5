#!/bin/sh
# Runs test programs at once, each with its gtest filter ("PROGRAM=FILTER"),
# and fails when any of them fails. The windowed-scripts test runs it on one
# X server.
pids=""
for run in "$@"; do
  "${run%%=*}" --gtest_filter="${run#*=}" &
  pids="$pids $!"
done
rc=0
for pid in $pids; do
  wait "$pid" || rc=1
done
exit $rc
