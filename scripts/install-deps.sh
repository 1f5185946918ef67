#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking and running qevplan
# needs. The one place that lists them; safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3
  libturbojpeg0-dev libgif-dev libpng-dev zlib1g-dev
  libfreetype-dev libfontconfig-dev
  libharfbuzz-dev libfribidi-dev   # complex scripts shaped, right-to-left text ordered
  # The faces text is drawn with (platform/vcl/FontRenderer.cpp maps the Windows faces
  # that forms name onto them): 7 MB in all, where a full CJK family alone takes 56.
  fonts-dejavu-core fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea
  fonts-wine fonts-inconsolata fonts-droid-fallback fonts-freefont-ttf
  qt6-base-dev
  clang libclang-rt-14-dev   # the clang build and the libFuzzer targets
  python3                    # bench/report.py, fuzz/make_picture_seeds.py, the --json tests
  groff-base                 # the man page test renders it
  desktop-file-utils         # the install test validates the desktop entry
  dpkg-dev file              # cpack: dpkg-shlibdeps finds what the .deb depends on, file finds the binaries
  git                        # the tests of the diff and merge drivers run it
  xvfb xauth                 # the designer's tests under a virtual display
  fpc                        # the Free Pascal peer of the form file benchmark
  lcl-qt5 lcl-utils          # the LCL peer of the component-loading benchmark (forms read into an LCL form)
  lcl-units                  # the LCL's form conversions, the tests' reference for a currency's text
  qt6-tools-dev libqt6opengl6-dev  # QUiLoader, the Qt peer of the component-loading benchmark (its CMake package needs OpenGL's)
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
