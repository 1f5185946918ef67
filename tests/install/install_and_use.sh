#!/usr/bin/env bash
# Installs the build tree into a scratch prefix and builds and runs a project that finds
# the libraries with find_package(qevplan).
set -euo pipefail
build="$1" source="$2" cxxflags="$3" ldflags="$4"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" > /dev/null
cmake -S "$source" -B "$scratch/build" -G Ninja -DCMAKE_PREFIX_PATH="$scratch/prefix" \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" > /dev/null
cmake --build "$scratch/build" > /dev/null
output="$("$scratch/build/consumer")"
[ "$output" = "clWebAliceBlue TStringProperty TForm1" ] || { echo "unexpected output: $output"; exit 1; }
