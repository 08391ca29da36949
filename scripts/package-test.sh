#!/bin/sh
# Builds the Debian package, checks it with lintian, installs it into a throw-away root
# with dpkg, starts the program from its menu entry on an X server of its own, removes
# the package and checks that nothing of it is left. Any failure stops it with an error.
set -eu
cd "$(dirname "$0")/.."
# MORPHO_DEB names a package already built, to check it alone.
deb=${MORPHO_DEB:-build-deb/morphocalcule_1.1-1_amd64.deb}
[ -n "${MORPHO_DEB:-}" ] || ./scripts/package.sh
[ -f "$deb" ] || { echo "$deb is missing" >&2; exit 1; }

echo "== lintian"
lintian --fail-on error --display-info "$deb" | tee build-deb/lintian.txt
# Each warning is named and justified in the packaging notes.
for tag in $(sed -n 's/^W: [^:]*: \([^ ]*\).*/\1/p' build-deb/lintian.txt | sort -u); do
    grep -q -- "$tag" debian/README.packaging ||
        { echo "lintian warning $tag is not explained in debian/README.packaging" >&2; exit 1; }
done

root=$(mktemp -d /tmp/morpho-root.XXXXXX)
home=$(mktemp -d /tmp/morpho-home.XXXXXX)
maps=$(mktemp /tmp/morpho-maps.XXXXXX)
trap 'rm -rf "$root" "$home" "$maps"' EXIT INT TERM
chmod 0755 "$root" "$home"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
listing() { (cd "$root" && find . ! -path './var/lib/dpkg*' | sort); }
before=$(listing)

echo "== dpkg --root $root --install $deb"
# The libraries come from this machine: only the package's own files go to the root,
# and the maintainer scripts run from here, told the root by DPKG_ROOT.
dpkg() { command dpkg --root="$root" --log=/dev/null --force-script-chrootless "$@"; }
dpkg --force-depends -i "$deb"
for file in usr/bin/morphocalcule usr/share/morphocalcule/Corpidex.hlp \
    usr/share/applications/fr.morphocalcule.Morphocalcule.desktop \
    usr/share/metainfo/fr.morphocalcule.Morphocalcule.metainfo.xml \
    usr/share/icons/hicolor/48x48/apps/morphocalcule.png \
    usr/share/doc/morphocalcule/copyright usr/share/man/man1/morphocalcule.1.gz; do
    [ -f "$root/$file" ] || { echo "missing after the install: $file" >&2; exit 1; }
done

echo "== the menu entry starts the program"
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/usr/share/applications/fr.morphocalcule.Morphocalcule.desktop")
program="$root/usr/bin/$command"
[ -x "$program" ] || { echo "the menu entry's command $command is not installed" >&2; exit 1; }
# As an ordinary user when this runs as root: the settings go to that user's home.
run_as=""
if [ "$(id -u)" -eq 0 ] && getent passwd nobody >/dev/null; then
    chown nobody "$home"
    run_as="setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups"
fi
HOME="$home" tests/with-xvfb sh -c '
    '"$run_as"' "$1" & pid=$!
    i=0
    until xdotool search --onlyvisible --class "^TPrincipale\$" >/dev/null 2>&1; do
        i=$((i + 1))
        [ $i -le 300 ] && kill -0 $pid 2>/dev/null || { echo "no main window" >&2; kill $pid; exit 1; }
        sleep 0.1
    done
    # What the program has loaded once its window shows, its platform plug-in among them.
    cat /proc/$pid/maps >"$2"
    kill -TERM $pid
    wait $pid' sh "$program" "$maps"
[ -f "$home/.config/morphocalcule/morphocalcule.INI" ] || [ -z "$run_as" ] ||
    { echo "the settings did not go to the user's configuration folder" >&2; exit 1; }

echo "== its dependencies, without Recommends, bring what it needs"
# The README installs the package with --no-install-recommends, so its Depends (and theirs)
# alone must bring the libraries of the program and of the platform plug-in that it loaded
# (Qt's xcb), and the fonts that its windows are designed with. Qt loads a few more when it
# finds them (libXcursor for themed pointers) and does without them. Packages that every
# Debian system has need no naming.
plugin=$(awk '$6 ~ /\/platforms\/libqxcb\.so$/ { print $6; exit }' "$maps")
[ -n "$plugin" ] || { echo "the program did not load Qt's xcb platform plug-in" >&2; exit 1; }
needed="$plugin $(ldd "$program" "$plugin" | sed -n 's/.*=> \(\/[^ ]*\) .*/\1/p' | sort -u)"
for family in "Liberation Sans Narrow" "Liberation Serif"; do
    font=$(fc-list "$family:style=Regular" file | sed -n '1s/: *$//p')
    [ -n "$font" ] || { echo "the font $family is not installed" >&2; exit 1; }
    needed="$needed $font"
done
# What apt installs for the package when nothing is there yet: its Depends and theirs, the
# first choice of each set of alternatives (or the installed package that provides it);
# and the essential packages that every Debian system has.
depends=$(dpkg-deb -f "$deb" Pre-Depends Depends | sed 's/^[A-Za-z-]*: //' | paste -sd, -)
brought=$({
    dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
        awk -F '\t' -v start="$depends" '
        function bare(text) {
            sub(/[(].*/, "", text); gsub(/[ \t]/, "", text); sub(/:.*/, "", text)
            return text
        }
        function choose(group,    alternatives, first) {
            split(group, alternatives, "|")
            first = bare(alternatives[1])
            return (first in installed || !(first in provider)) ? first : provider[first]
        }
        function want(list,    groups, count, i, chosen) {
            count = split(list, groups, ",")
            for (i = 1; i <= count; i++) {
                chosen = choose(groups[i])
                if (chosen != "" && !(chosen in seen)) { seen[chosen] = 1; queue[++last] = chosen }
            }
        }
        $1 ~ /^ii/ {
            installed[$2] = 1; depends[$2] = $4
            count = split($3, provided, ",")
            for (i = 1; i <= count; i++)
                if (!(bare(provided[i]) in provider)) provider[bare(provided[i])] = $2
        }
        END {
            want(start)
            for (taken = 1; taken <= last; taken++) { print queue[taken]; want(depends[queue[taken]]) }
        }'
    dpkg-query -W -f='${Package} ${Essential}\n' | awk '$2 == "yes" { print $1 }'
} | sort -u)
# The package that holds a file, also where /lib is a link to /usr/lib.
owner() {
    for path in "$1" "${1#/usr}" "$(readlink -f "$1")"; do
        found=$(dpkg-query -S "$path" 2>/dev/null | grep -v '^diversion ' | sed -n '1s/[:,].*//p')
        [ -z "$found" ] || { echo "$found"; return; }
    done
}
missing=""
for file in $needed; do
    package=$(owner "$file")
    [ -n "$package" ] || { echo "no package holds $file" >&2; exit 1; }
    printf '%s\n' "$brought" | grep -qxF "$package" || missing="$missing\n  $package ($file)"
done
if [ -n "$missing" ]; then
    printf "the package's dependencies do not bring:$missing\n" >&2
    exit 1
fi
echo "its dependencies bring the $(printf '%s\n' $needed | wc -l) files it needs"

echo "== dpkg --purge"
# A file that root's own run would have left beside the program is the package's to purge.
touch "$root/usr/bin/morphocalcule.INI"
dpkg --purge morphocalcule
after=$(listing)
if [ "$before" != "$after" ]; then
    echo "left behind after the purge:" >&2
    printf '%s\n' "$after" | grep -vxF "$before" >&2
    exit 1
fi
echo "== package checked: $deb"
