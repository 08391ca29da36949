#!/bin/sh
# Random real input to the built program for a long time, on an X server of its own
# with openbox (tests/tst_monkey.cpp). It stops at the first fault, with the seed that
# replays it (MONKEY_SEED=... scripts/monkey.sh ...).
# Usage: scripts/monkey.sh [--asan] [--never-quit] [SECONDS]
#   SECONDS       how long to run: 1800 unless told
#   --asan        the sanitized program of build-asan/ (scripts/sanitizers.sh builds it)
#   --never-quit  one process all along, every quit question answered "&Non"; its
#                 resident memory and open files, read every 10 s, go to
#                 monkey-samples.txt and are summed up at the end
set -eu
cd "$(dirname "$0")/.."

build=build
seconds=1800
for argument; do
    case $argument in
    --asan) build=build-asan ;;
    --never-quit)
        MONKEY_NEVER_QUIT=1
        MONKEY_SAMPLES=$PWD/monkey-samples.txt
        rm -f "$MONKEY_SAMPLES"
        export MONKEY_NEVER_QUIT MONKEY_SAMPLES
        ;;
    *) seconds=$argument ;;
    esac
done
[ "$build" = build-asan ] && . scripts/sanitizer-options.sh
cmake --build "$build" -j2 --target tst_monkey
MONKEY_SECONDS=$seconds
export MONKEY_SECONDS
exec tests/with-xvfb "$build/tests/tst_monkey"
