#!/usr/bin/env bash
# Sets up, builds and starts Varnolix: the window when it is built, otherwise
# the command-line tool's help.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"
if [ -x build/bin/varnolix ]; then
  exec build/bin/varnolix "$@"
fi
exec build/bin/varnolix-cli --help
