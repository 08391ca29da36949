#!/bin/sh
# Fails when a C++ file of the project differs from what clang-format makes of it
# (.clang-format at the root). `clang-format -i FILE` formats one.
set -eu
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "formatting: clean"
