#!/bin/sh
# Installs what a fresh Debian 12 machine lacks for one use of the project, then
# configures and builds it in ./build (except for packaging). Safe to run again: it installs only what is
# missing and rebuilds only what changed.
# Usage: scripts/setup.sh [run|test|ci|package] [PACKAGE...]
#   run      building and running the program (./run.sh)
#   test     that, and what the tests use (./test.sh; the default)
#   ci       that, and the fuzzing compiler and the sanitizer runtimes (.ci/run)
#   package  building the program, the Debian package and checking it (scripts/package-test.sh)
# Further arguments name more packages: the benchmark adds its own.
set -eu
cd "$(dirname "$0")/.."

profile=test
case "${1:-}" in
run | test | ci | package) profile=$1 && shift ;;
esac

# The compiler, Qt, fontconfig (to find the dialog font's file) and the fonts that the
# windows are designed with; the X client libraries that the program and the tests'
# configuration ask for (the build folder is always configured with the tests).
RUN_PACKAGES="build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
libxcb1-dev libx11-dev libxcb-xfixes0-dev libxcb-xtest0-dev libsm-dev libfontconfig-dev
fonts-liberation fonts-dejavu-core"
# An X server of the tests' own and the tools that drive and inspect it; window managers;
# setpriv (util-linux) runs a test's program as another user.
TEST_PACKAGES="fonts-liberation2 locales xvfb xauth xdotool x11-utils
imagemagick openbox appstream desktop-file-utils util-linux"
# Real desktops for the tests: a Wayland session (Weston with Xwayland, and Qt's Wayland
# plug-in, which the program must not pick), and metacity under a D-Bus session bus.
TEST_PACKAGES="$TEST_PACKAGES weston xwayland qt6-wayland metacity dbus dbus-bin"
# A session manager that checkpoints and shuts down the session (xsm), and the iceauth
# that it writes its clients' authority with.
TEST_PACKAGES="$TEST_PACKAGES x11-session-utils x11-xserver-utils"
# clang's runtime: its FuzzedDataProvider header lets the tests replay the fuzz seeds.
TEST_PACKAGES="$TEST_PACKAGES libclang-rt-14-dev"
# clang, whose runtime above holds libFuzzer and the sanitizers, and llvm's symbolizer;
# the formatting and Qt checkers.
CI_PACKAGES="clang llvm-14 clang-format clazy"
# The Debian package's build and checks, an X server to start what it installed, and
# fontconfig's fc-list to find the files of the fonts it needs.
PACKAGE_PACKAGES="debhelper dpkg-dev lintian xvfb xauth xdotool util-linux fontconfig"

case $profile in
run) PACKAGES=$RUN_PACKAGES ;;
test) PACKAGES="$RUN_PACKAGES $TEST_PACKAGES" ;;
ci) PACKAGES="$RUN_PACKAGES $TEST_PACKAGES $CI_PACKAGES" ;;
package) PACKAGES="$RUN_PACKAGES $PACKAGE_PACKAGES" ;;
esac
PACKAGES="$PACKAGES $*"

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    echo "Installation des paquets manquants :$missing"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi

# The tests run the program under a French and an English locale.
case $profile in
test | ci)
    for wanted in fr_FR.UTF-8 en_US.UTF-8; do
        if ! locale -a 2>/dev/null | grep -qi "^$(echo "$wanted" | sed 's/UTF-8/utf8/')$"; then
            $SUDO sed -i "s/^# *\($wanted UTF-8\)/\1/" /etc/locale.gen
            grep -q "^$wanted UTF-8" /etc/locale.gen || echo "$wanted UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
            $SUDO locale-gen
        fi
    done
    ;;
esac

# The package is built from a copy of its own (scripts/package.sh). The build folder is
# always configured with its tests, so that ctest finds them after ./run.sh too; running
# builds the program alone.
case $profile in
package) exit 0 ;;
run) targets="--target morphocalcule" ;;
*) targets="" ;;
esac
# MORPHO_WERROR=ON (CI) turns every compiler warning into an error.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORPHO_TESTS=ON \
    -DCMAKE_COMPILE_WARNING_AS_ERROR="${MORPHO_WERROR:-OFF}"
cmake --build build -j2 $targets
