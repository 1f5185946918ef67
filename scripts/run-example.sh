#!/usr/bin/env bash
# Installs what the build needs, builds, and shows the bundled example form: the package's
# identity and registrations, the planner's properties as the inspector sees them, and a
# picture of a colour property's value cell.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
bin=build/bin
"$bin/qevplan" package-info
"$bin/qevplan" registrations
"$bin/qevplan" inspect examples/planner.dfm
