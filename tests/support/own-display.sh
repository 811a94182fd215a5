#!/usr/bin/env bash
# Runs one test process on a virtual X display of its own, so that tests which need keyboard focus
# cannot take it from each other when ctest runs them in parallel.
set -u
if ! command -v Xvfb > /dev/null; then
  exec "$@"
fi

fifo="$(mktemp -u)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3> "$fifo" 2> /dev/null &
xvfb=$!
number=""
read -r -t 30 number < "$fifo"
rm -f "$fifo"

if [ -n "$number" ]; then
  DISPLAY=":$number" "$@"
else
  "$@"
fi
rc=$?
kill "$xvfb" 2> /dev/null
wait "$xvfb" 2> /dev/null
exit $rc
