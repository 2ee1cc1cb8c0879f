#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Varnolix needs.
# Idempotent: asks apt only for what is missing, and runs `apt-get update` first
# only when it has something to install. Works as root or through sudo; as a
# user without sudo it says what is missing and stops.
set -euo pipefail

PACKAGES=(
  # build
  cmake g++ make pkg-config
  # core and io tests, benchmarks, reference projection
  libgtest-dev libgmock-dev libbenchmark-dev libproj-dev proj-data
  # bench/compare.sh: PROJ's proj and invproj, GNU time
  proj-bin time
  # io: .xlsx writer
  libxlsxwriter-dev
  # independent readers of exported files
  gdal-bin libfreexl-dev python3 python3-openpyxl python3-xlrd
  # a locale with a decimal comma for the io tests
  locales
  # the window
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  fonts-arphic-uming qt6-translations-l10n
  # the README's screenshot command: xvfb-run and the X authority it sets up;
  # real keystrokes into the window under it
  xvfb xauth xdotool
  # core: CGCS2000 projection and geocentric coordinates, least squares
  libgeographiclib-dev libeigen3-dev
  # io: GIS datasets through GDAL/OGR, checking finished .xlsx packages
  libgdal-dev libzip-dev
  # fuzzing (libFuzzer with ASan/UBSan)
  clang libclang-rt-14-dev
  # readers in tests: DXF audit; Debian package building and manual pages
  python3-ezdxf dpkg-dev file groff-base desktop-file-utils lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# de_DE.UTF-8 is used by the io tests to prove that numbers never take a decimal comma.
need_locale=false
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  need_locale=true
fi

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null 2>&1 && { [ ${#missing[@]} -gt 0 ] || $need_locale; }; then
    msg="setup:"
    [ ${#missing[@]} -eq 0 ] || msg+=" the Debian packages ${missing[*]} are missing"
    [ ${#missing[@]} -eq 0 ] || ! $need_locale || msg+=" and"
    ! $need_locale || msg+=" the locale de_DE.UTF-8 is not generated"
    echo "$msg; installing them needs root or sudo: run this script as root, or install sudo first." >&2
    exit 1
  fi
  SUDO=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${SUDO[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

if $need_locale; then
  echo "setup: generating de_DE.UTF-8"
  if [ -f /etc/locale.gen ] && grep -q 'de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    "${SUDO[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  else
    echo 'de_DE.UTF-8 UTF-8' | "${SUDO[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${SUDO[@]}" locale-gen
fi
