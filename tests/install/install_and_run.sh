#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and runs the programs from there, as a person
# who installed them would: the command line finds its package, the designer its example, and
# the desktop entry, icon, form file types, man page and completion are where desktops and
# shells look for them.
set -euo pipefail
build="$1" packagedir="$2" examplesdir="$3"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
fail() { echo "$*" >&2; exit 1; }
for file in bin/qevplan bin/qevplan-designer "$packagedir/iw14qevplandedXE2.bpl" "$examplesdir/planner.dfm" \
    "$examplesdir/planner.db" share/applications/qevplan-designer.desktop \
    share/icons/hicolor/scalable/apps/qevplan-designer.svg share/mime/packages/qevplan.xml \
    share/man/man1/qevplan.1 share/bash-completion/completions/qevplan; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
[ "$("$prefix/bin/qevplan" --version)" = "qevplan 1.0.0" ] || fail "qevplan --version"
# The package installed with it, not the one in the build tree.
[ "$("$prefix/bin/qevplan" registrations | wc -l)" = 15 ] || fail "qevplan registrations"
grep -q '^Exec=qevplan-designer %f$' "$prefix/share/applications/qevplan-designer.desktop" || fail "desktop entry"
for type in text/x-delphi-form text/x-lazarus-form; do
  grep -q "^MimeType=.*$type;" "$prefix/share/applications/qevplan-designer.desktop" || fail "MimeType $type"
  grep -q "<mime-type type=\"$type\">" "$prefix/share/mime/packages/qevplan.xml" || fail "mime type $type"
done
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$prefix/share/applications/qevplan-designer.desktop" || fail "desktop-file-validate"
fi
# Without a form the installed designer opens its installed example, and draws it.
(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/qevplan-designer" --screenshot shot.png > /dev/null)
[ "$(head -c 4 "$scratch/shot.png" | tail -c 3)" = PNG ] || fail "designer --screenshot"
