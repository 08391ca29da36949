#!/bin/sh
# Installs what is missing, builds, and runs every test.
set -eu
cd "$(dirname "$0")"
./scripts/setup.sh test
ctest --test-dir build --output-on-failure --no-tests=error -j2
