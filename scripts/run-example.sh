#!/usr/bin/env bash
# Installs what the build needs, builds, and runs the command line on the bundled example:
# the package's identity and registrations, the planner as the inspector shows it, the
# field names of the example database, a colour picked in the colour dialog (on a copy of
# the form) and a picture of a colour property's value cell; then starts the Qt designer on
# the example (without a display it writes screenshots instead and prints where).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
qevplan=build/bin/qevplan
out=build/example
rm -rf "$out" && mkdir -p "$out"
cp examples/* "$out/"

set -x
"$qevplan" package-info
"$qevplan" registrations
"$qevplan" inspect "$out/planner.dfm" Planner1
"$qevplan" values "$out/planner.dfm" ItemSource1.SubjectField
"$qevplan" pick "$out/planner.dfm" Planner1.Header.Color hue 120 sat 150 bright 180 add custom 0 0 ok
"$qevplan" get "$out/planner.dfm" Planner1.Header.Color
"$qevplan" draw "$out/planner.dfm" Planner1.Header.Color --rect 0,0,160,16 --png "$out/header-color.png"
diff examples/planner.dfm "$out/planner.dfm" || true
(cd "$out" && ../bin/qevplan-designer planner.dfm)
