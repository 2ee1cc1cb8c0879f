#!/usr/bin/env bash
# Peak memory (GNU time's maximum resident set size) and wall time of big
# results written by varnolix-cli in every kind of format, to show that the
# sheet driver writes in memory that does not grow with the sheets. Give a
# second program (--before PATH, e.g. a build of an earlier revision) to print
# both side by side.
#
#   bash bench/sink_memory.sh [--cli PATH] [--before PATH] [--threads N]
#
# Scratch files go to a temporary directory (some hundred MB), removed at the end.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cli=$here/build/bin/varnolix-cli
before=
threads=
while [ $# -gt 0 ]; do
  case $1 in
    --cli) cli=$2; shift 2 ;;
    --before) before=$2; shift 2 ;;
    --threads) threads="--threads $2"; shift 2 ;;
    -h | --help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "sink_memory.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x /usr/bin/time ] || { echo "sink_memory.sh: /usr/bin/time is missing (apt-get install time)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/varnolix-sink-XXXXXX")
trap 'rm -rf "$work"' EXIT

# name | arguments (the output file is added)
jobs=(
  "sheets 1:5000, 1,032,192 sheets|sheets --scale 1:5000 --lower-left 108,24 --upper-right 132,52 --central-meridian 117"
  "sheets 1:5000, 331,776 sheets|sheets --scale 1:5000 --lower-left 108,28 --upper-right 126,40 --central-meridian 117"
  "grid --step, 1,000,000 sheets|grid --step 1,1 --range 0,0,1000,1000"
  "grid --step, 250,000 sheets|grid --step 2,2 --range 0,0,1000,1000"
  "convert, 294,912 sheets|convert --to new --scale 1:5000 J-49 J-50 J-51 J-52 J-53 J-54 J-55 J-56 --central-meridian 117"
)
formats_of() {
  case $1 in
    *"1,032,192"* | *"1,000,000"*) echo "csv xlsx dxf-plane mif-plane svg" ;;
    *) echo "shp gpkg" ;;
  esac
}
measure() {  # program format args... -> "seconds KiB" or "failed"
  local program=$1 format=$2; shift 2
  local ext=${format%-plane}
  rm -rf "$work"/out.*
  if /usr/bin/time -f "%e %M" -o "$work/time" "$program" "$@" $threads --format "$format" -o "$work/out.$ext" \
      > /dev/null 2> "$work/err"; then
    read -r s k < "$work/time"
    echo "$s s $((k / 1024)) MiB"
  else
    echo "failed: $(head -c 80 "$work/err")"
  fi
}
printf '| job | format | %s |%s\n' "this build" "${before:+ before |}"
printf '|---|---|---|%s\n' "${before:+---|}"
for job in "${jobs[@]}"; do
  name=${job%%|*}
  read -r -a args <<< "${job#*|}"
  for f in $(formats_of "$name"); do
    now=$(measure "$cli" "$f" "${args[@]}")
    if [ -n "$before" ]; then
      was=$(measure "$before" "$f" "${args[@]}")
      printf '| %s | %s | %s | %s |\n' "$name" "$f" "$now" "$was"
    else
      printf '| %s | %s | %s |\n' "$name" "$f" "$now"
    fi
  done
done
