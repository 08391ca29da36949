#!/bin/sh
# Installs what building and running need, builds, and starts Morphocalcule.
set -eu
cd "$(dirname "$0")"
# Without a display there is nothing to start: say so before installing anything.
if [ -z "${DISPLAY:-}" ]; then
    echo "Morphocalcule a besoin d'un affichage graphique X11 : la variable DISPLAY n'est pas définie." >&2
    echo "Lancez cette commande depuis une session graphique." >&2
    exit 1
fi
./scripts/setup.sh run
exec ./build/startup/morphocalcule
