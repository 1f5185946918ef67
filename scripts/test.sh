#!/usr/bin/env bash
# Installs what the build needs, builds with the given preset (default: default) and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
