#!/usr/bin/env bash
# The web edition: sets up what it needs (Debian's Emscripten, Chromium for the
# browser tests, the npm packages of web/package-lock.json, GeographicLib's
# sources as Debian ships them), builds the page into build/web/ and serves it
# on 127.0.0.1 for a look.
#
#   bash scripts/web.sh          set up, build, serve on http://127.0.0.1:8765/
#   bash scripts/web.sh build    set up and build only
#   bash scripts/web.sh test     set up, build and run the browser tests
#   bash scripts/web.sh bench    the core's speed natively and in WebAssembly
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
action=${1:-serve}

SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
packages=(emscripten node-acorn chromium curl ca-certificates libeigen3-dev)
# Node.js and npm from Debian unless the machine has its own.
command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then missing+=("$p"); fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  "${SUDO[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
# Emscripten's optimiser needs acorn, which Debian installs for Node.js here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# GeographicLib's sources as Debian 12 ships them (the library of Debian's
# libgeographiclib-dev), checked against the checksum of Debian's source
# package before they are unpacked.
deps=$root/build-wasm/_deps
gl_tar=geographiclib_2.1.2.orig.tar.gz
gl_sha256=b062b472dae3d371b3005f4ea2fc59af687b8ea76eb23df732ec11c500fba959
gl_dir=$deps/GeographicLib-2.1.2
if [ ! -f "$gl_dir/src/TransverseMercator.cpp" ]; then
  mkdir -p "$deps"
  if [ ! -f "$deps/$gl_tar" ]; then
    curl -fsSL -o "$deps/$gl_tar.part" "http://deb.debian.org/debian/pool/main/g/geographiclib/$gl_tar"
    mv "$deps/$gl_tar.part" "$deps/$gl_tar"
  fi
  if ! echo "$gl_sha256  $deps/$gl_tar" | sha256sum -c --quiet -; then
    echo "web: $gl_tar does not match Debian's checksum; removed" >&2
    rm -f "$deps/$gl_tar"
    exit 1
  fi
  tar -xzf "$deps/$gl_tar" -C "$deps"
fi

# GBK as glibc converts it: the tables of the browser's converter.
mkdir -p build-wasm/generated
cc -O2 -o build-wasm/make_gbk_tables web/wasm/make_gbk_tables.c
build-wasm/make_gbk_tables build-wasm/generated/gbk_tables.inc

jobs=$(nproc 2>/dev/null || echo 2)
emcmake cmake -S . -B build-wasm -DVARNOLIX_WEB=ON -DCMAKE_BUILD_TYPE=Release \
  -DVARNOLIX_GEOGRAPHICLIB_SOURCE="$gl_dir" -DVARNOLIX_GBK_TABLES="$root/build-wasm/generated/gbk_tables.inc" >/dev/null
cmake --build build-wasm -j "$jobs"

(cd web && npm ci --no-audit --no-fund --loglevel=error)
node web/build.mjs "$root/build-wasm/web/varnolix-web.js" "$root/build/web"

case "$action" in
  build) ;;
  test)
    # Against the desktop tool of the normal build (bash scripts/test.sh builds it first).
    cli=${VARNOLIX_CLI:-$root/build/bin/varnolix-cli}
    node web/tests/same_as_native.mjs "$root/build-wasm/web/varnolix-web.js" "$cli"
    node web/tests/browser.test.mjs "$root/build/web" "$cli" ${VARNOLIX_SCREENSHOTS:+"$VARNOLIX_SCREENSHOTS"} ;;
  bench) node web/bench/compare.mjs "$root" ;;
  serve)
    echo "web: http://127.0.0.1:8765/  (Ctrl-C ends)"
    exec node web/serve.mjs "$root/build/web" 8765 ;;
  *) echo "web: unknown action $action (build, test, bench or nothing)" >&2; exit 2 ;;
esac
