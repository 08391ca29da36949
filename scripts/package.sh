#!/bin/sh
# Builds the Debian package build-deb/morphocalcule_1.1-1_amd64.deb with debhelper, from
# a copy of these sources, so that nothing of the build lands in the source folder.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh package

version=$(dpkg-parsechangelog -S Version)
out=build-deb
work=$out/src/morphocalcule-${version%-*}
rm -rf "$out"
mkdir -p "$work"
tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$work"
(cd "$work" && dpkg-buildpackage -b -us -uc)
mv "$out"/src/*.deb "$out"/src/*.changes "$out"/src/*.buildinfo "$out"/
rm -rf "$out/src"
ls "$out"/*.deb
