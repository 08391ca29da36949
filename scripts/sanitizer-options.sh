# The sanitizer settings that the sanitized programs are run with, read by
# scripts/sanitizers.sh and scripts/monkey.sh; the programs that the tests start
# inherit them.
ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1
# The leak suppressions of scripts/lsan.supp are built into every sanitized program.
LSAN_OPTIONS=print_suppressions=0
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
# Reports name functions and lines.
if [ -x /usr/bin/llvm-symbolizer-14 ]; then
    ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
    export ASAN_SYMBOLIZER_PATH
fi
