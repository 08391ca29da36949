#!/bin/sh
# Builds the program and all its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# in ./build-asan and runs the whole test suite there, end-to-end starts of the program
# included, and random input to the program for three minutes (MONKEY_SECONDS). Any
# report of a memory error, a leak or undefined behaviour fails the run.
set -eu
cd "$(dirname "$0")/.."

# Warnings stay warnings here: the sanitizers' instrumentation makes the compiler's flow
# analysis warn where the plain build, which CI holds to no warning, does not.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORPHO_SANITIZE=ON
cmake --build build-asan -j2

. scripts/sanitizer-options.sh
# The random-input test runs three minutes here rather than the half minute of ./test.sh.
MONKEY_SECONDS=${MONKEY_SECONDS:-180}
export MONKEY_SECONDS
ctest --test-dir build-asan --output-on-failure --no-tests=error -j2
