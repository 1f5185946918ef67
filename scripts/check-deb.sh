#!/usr/bin/env bash
# Builds the Debian package (cpack), installs it as a user would, and runs the installed
# programs from their installed paths: `qevplan --version`, the package's registrations and a
# designer --screenshot; checks that the desktop knows the designer for .dfm and .lfm files.
# The package is built from a copy of the tree that is gone before the programs run, so that
# nothing installed can lean on the source tree. Needs root (apt-get); made to run on a
# brand-new system through ../shared/tools/fresh-check "bash scripts/check-deb.sh".
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -a . "$work/source"
rm -rf "$work/source"/build*
cmake -S "$work/source" -B "$work/source/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQEV_BUILD_TESTS=OFF -DQEV_BUILD_BENCH=OFF > /dev/null
cmake --build "$work/source/build"
(cd "$work/source/build" && cpack -G DEB > /dev/null)
deb=$(ls "$work"/source/build/qevplan_*.deb)
mv "$deb" "$work/"
deb="$work/$(basename "$deb")"
rm -rf "$work/source"
echo "check-deb: $(basename "$deb") built; what it depends on:"
dpkg-deb -f "$deb" Depends
export DEBIAN_FRONTEND=noninteractive
# The desktop's databases of types and applications, which a desktop system has.
apt-get install -y -q --no-install-recommends shared-mime-info desktop-file-utils > /dev/null
apt-get install -y -q --no-install-recommends "$deb" > /dev/null

fail() { echo "check-deb: $*" >&2; exit 1; }
cd "$work"
[ "$(command -v qevplan)" = /usr/bin/qevplan ] || fail "qevplan is not on the path"
qevplan --version
[ "$(qevplan registrations | wc -l)" = 15 ] || fail "qevplan registrations"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen qevplan-designer --screenshot "$work/shot.png"
[ "$(head -c 4 "$work/shot.png" | tail -c 3)" = PNG ] || fail "the designer drew no picture"
[ -f /usr/share/man/man1/qevplan.1 ] && [ -f /usr/share/bash-completion/completions/qevplan ] || fail "no man page or completion"
for type in text/x-delphi-form text/x-lazarus-form; do
  [ -f "/usr/share/mime/$type.xml" ] || fail "the MIME database has no $type"
  grep -q "^$type=.*qevplan-designer.desktop" /usr/share/applications/mimeinfo.cache || fail "no application for $type"
done
echo "check-deb: the package installs, and its programs run from /usr/bin"
