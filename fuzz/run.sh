#!/bin/sh
# Builds the fuzz targets with clang in ./build-fuzz and runs each one from its committed
# seeds, for a bounded time (FUZZ_SECONDS, 60 by default) or for a number of executions
# (FUZZ_RUNS, which then stands instead of the time). Any finding stops the run with a
# non-zero exit and leaves the input that shows it in build-fuzz/findings.
# Usage: [FUZZ_SECONDS=N | FUZZ_RUNS=N] fuzz/run.sh [TARGET...]   (all five when none is named)
set -eu
cd "$(dirname "$0")/.."
if [ -n "${FUZZ_RUNS:-}" ]; then
    limit="-runs=$FUZZ_RUNS"
else
    limit="-max_total_time=${FUZZ_SECONDS:-60}"
fi
targets=${*:-heighttext inieditor crashsafesave integerrule settingspath}

cmake -S . -B build-fuzz -DMORPHO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j2

mkdir -p build-fuzz/findings
# Reports name functions and lines.
[ -x /usr/bin/llvm-symbolizer-14 ] && export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
for target in $targets; do
    # New inputs go to a scratch folder: the committed seeds stay as they are.
    work="build-fuzz/corpus/$target"
    rm -rf "$work"
    mkdir -p "$work"
    dictionary=""
    [ -f "fuzz/$target.dict" ] && dictionary="-dict=fuzz/$target.dict"
    # The editor's read buffer is 64 bytes in this build: twice that holds a line longer
    # than the buffer and the lines around it, and longer inputs only slow it down.
    length=65536
    [ "$target" = inieditor ] && length=128
    echo "== fuzz_$target: $limit"
    # Freed memory waits in a quarantine of 16 MB before it is used again, not 256 MB:
    # the in-memory targets free a few kilobytes an input, and memory that is always
    # fresh costs them a page fault or more on each (a third of their speed here). A use
    # after free is still caught while 16 MB of later frees have not reused the block.
    ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:quarantine_size_mb=16 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "build-fuzz/fuzz/fuzz_$target" "$limit" $dictionary -timeout=10 \
        -rss_limit_mb=2048 -max_len=$length -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$target-" "$work" "fuzz/corpus/$target"
done
echo "== fuzzing: no finding"
