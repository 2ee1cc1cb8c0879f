#!/usr/bin/env bash
# scripts/run.sh decides between the window and the command-line tool by the
# display. It runs here in a copy of its folder, with set-up and cmake stood in
# for (cmake records what it was asked to build and "builds" exactly those
# programs), so that each case shows what run.sh builds and starts.
#
# Usage: test_run.sh SOURCE_DIR VARNOLIX_CLI
set -euo pipefail
source_dir=$1
cli=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/tree/scripts" "$work/stubs"
cp "$source_dir/scripts/run.sh" "$work/tree/scripts/"
echo 'echo setup-ran >> "$(dirname "$0")/../calls.log"' > "$work/tree/scripts/setup.sh"
cat > "$work/stubs/cmake" <<STUB
#!/usr/bin/env bash
echo "cmake \$*" >> "$work/tree/calls.log"
targets=()
while [ \$# -gt 0 ]; do
  case \$1 in
    --target) shift; while [ \$# -gt 0 ] && [ "\${1#-}" = "\$1" ]; do targets+=("\$1"); shift; done ;;
    *) shift ;;
  esac
done
mkdir -p "$work/tree/build/bin"
for t in "\${targets[@]}"; do
  case \$t in
    varnolix-cli) ln -sf "$cli" "$work/tree/build/bin/varnolix-cli" ;;
    varnolix) printf '#!/bin/sh\necho "window started: \$*"\n' > "$work/tree/build/bin/varnolix"
              chmod +x "$work/tree/build/bin/varnolix" ;;
  esac
done
STUB
chmod +x "$work/stubs/cmake"

# Runs run.sh with the display variables given (all others unset); prints
# nothing, leaves out/err/status/calls.log in the tree.
run_case() {
  rm -rf "$work/tree/build" "$work/tree/calls.log"
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$work/stubs:$PATH" "$@" \
    bash "$work/tree/scripts/run.sh" --an-argument > "$work/out" 2> "$work/err" || status=$?
  echo "$status" > "$work/status"
}

# No display: the tool alone is built, its help shown with how to start the
# window, and the run succeeds.
run_case
[ "$(cat "$work/status")" = 0 ] || { cat "$work/err" >&2; fail "without a display run.sh ended with status $(cat "$work/status")"; }
grep -q '^setup-ran$' "$work/tree/calls.log" || fail "set-up did not run"
grep -q -- '--build build .*--target varnolix-cli$' "$work/tree/calls.log" ||
  fail "without a display run.sh built: $(grep -- --build "$work/tree/calls.log")"
[ ! -e "$work/tree/build/bin/varnolix" ] || fail "without a display the window was built"
grep -q '^用法：varnolix-cli 命令' "$work/out" || fail "no help on standard output: $(cat "$work/out")"
grep -q 'sheets' "$work/out" || fail "the help lists no commands"
grep -q 'DISPLAY' "$work/err" && grep -q 'bash scripts/run.sh' "$work/err" ||
  fail "no sentence on how to start the window: $(cat "$work/err")"
! grep -q 'window started' "$work/out" || fail "the window was started without a display"

# A display of either kind, or a Qt platform named: the window is built and
# started with run.sh's arguments.
for display in DISPLAY=:99 WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=offscreen; do
  run_case "$display"
  [ "$(cat "$work/status")" = 0 ] || { cat "$work/err" >&2; fail "$display: status $(cat "$work/status")"; }
  grep -q -- '--build build .*--target varnolix varnolix-cli$' "$work/tree/calls.log" ||
    fail "$display: run.sh built: $(grep -- --build "$work/tree/calls.log")"
  [ "$(cat "$work/out")" = "window started: --an-argument" ] || fail "$display: $(cat "$work/out")"
done
echo "run.sh: the tool's help without a display, the window with one"
