#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs one of them:
#   scripts/fuzz.sh archive_fuzz [libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh clang libclang-rt-14-dev
vl_install_deps
target=${1:?name of a fuzz target, e.g. archive_fuzz}
shift
build=build/fuzz
CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVL_SANITIZE=ON -DVL_LIBFUZZER=ON -DVL_BUILD_BENCH=OFF
cmake --build "$build" --target "$target" -j "$(nproc)"
mkdir -p "$build/corpus/$target"
export QT_QPA_PLATFORM=offscreen
"$build/fuzz/$target" "$build/corpus/$target" "fuzz/corpus/$target" "$@"
