#!/usr/bin/env bash
# Installs what is missing, builds the editor in release and starts it with
# the arguments given (a design to open):
#   scripts/run.sh [design.QSSCH]
# Without a display (neither DISPLAY nor WAYLAND_DISPLAY set) it runs on a
# virtual X server under xvfb-run. VL_JOBS limits the parallel compile jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=1
  source scripts/deps.sh xvfb xauth
else
  source scripts/deps.sh
fi
vl_install_deps

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVL_BUILD_TESTS=OFF \
  -DVL_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" --target vorlant vl_shipped_libraries -j "${VL_JOBS:-$(nproc)}"

if [ "$headless" -eq 1 ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running Vorlant under xvfb-run." >&2
  exec xvfb-run -a "$build/vorlant" "$@"
fi
exec "$build/vorlant" "$@"
