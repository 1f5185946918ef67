#!/usr/bin/env bash
# The signal test of in-place rewrites at full size: 32 signals (INT, HUP, TERM, KILL) sent to
# the saver's process group during rewrites in place of a 20 MB hard-linked form, each of
# which must leave the old or the new form and nothing beside it. ctest runs the same test
# on a 2 MB form; this is the slow run.
#   bench/signal_rewrites.sh [MEGABYTES]   (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build build --target rtl_test_safefile
QEV_SIGNAL_FORM_MB="${1:-20}" build/tests/rtl_test_safefile \
  --gtest_filter='SafeFile.GroupSignalsDuringRewritesLeaveTheOldOrTheNewFormAndNothingElse'
