#!/usr/bin/env bash
# Sets up, builds and starts Varnolix: the window when there is a display to
# show it on, otherwise the command-line tool's help and how to start the
# window. Builds only the programs it starts (no tests, no benchmarks) into
# build/, reusing what an earlier build left there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Qt needs an X or Wayland display (or a platform named in QT_QPA_PLATFORM);
# without one the window would abort at its start.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
  cmake --build build -j "$jobs" --target varnolix varnolix-cli
  exec build/bin/varnolix "$@"
fi

cmake --build build -j "$jobs" --target varnolix-cli
build/bin/varnolix-cli --help
echo >&2
echo "run.sh: 没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都没有设置），所以只构建了命令行工具" \
     "build/bin/varnolix-cli；在图形桌面的终端里（或用 ssh -X 登录后）再运行 bash scripts/run.sh 即打开窗口。" >&2
echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so only the command-line tool" \
     "build/bin/varnolix-cli was built; run bash scripts/run.sh again in a terminal of a graphical desktop" \
     "(or after ssh -X) to open the window." >&2
