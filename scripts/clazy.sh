#!/bin/sh
# Runs clazy, the Qt-aware checker, with its level-1 checks over the program's sources, as
# ./build compiles them (scripts/setup.sh configures it). Any finding fails the run; a
# finding that is right to keep carries "// clazy:exclude=CHECK" and its reason at its line.
set -eu
cd "$(dirname "$0")/.."
[ -f build/compile_commands.json ] || { echo "build/ is not configured: run scripts/setup.sh" >&2; exit 1; }
# The generated sources and headers (moc) must exist.
cmake --build build -j2 >/dev/null
report=$(mktemp)
trap 'rm -f "$report"' EXIT
git ls-files 'core/*.cpp' 'platform/*.cpp' 'settings/*.cpp' 'application/*.cpp' 'ui/*.cpp' \
    'startup/*.cpp' |
    xargs -P2 -n4 clazy-standalone -p build -checks=level1 >"$report" 2>&1 || true
if grep -q "warning:\|error:" "$report"; then
    cat "$report"
    echo "clazy: findings above" >&2
    exit 1
fi
echo "clazy: clean"
