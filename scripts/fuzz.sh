#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs one of them:
#   scripts/fuzz.sh archive_fuzz [libFuzzer options...]
# Every library the target links is instrumented for coverage too; leaks
# are reported (with the suppressions the tests use). VL_JOBS limits the
# build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh clang libclang-rt-14-dev
vl_install_deps
target=${1:?name of a fuzz target, e.g. archive_fuzz}
shift
build=build/fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVL_SANITIZE=ON -DVL_LIBFUZZER=ON -DVL_BUILD_BENCH=OFF "${launcher[@]}"
cmake --build "$build" --target "$target" -j "${VL_JOBS:-$(nproc)}"
mkdir -p "$build/corpus/$target" "$build/run/$target"
root=$PWD
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Run from a folder of the target's own: with -jobs libFuzzer writes its
# fuzz-<n>.log files into the current folder.
cd "$build/run/$target"
"$root/$build/fuzz/$target" "$root/$build/corpus/$target" "$root/fuzz/corpus/$target" "$@"
