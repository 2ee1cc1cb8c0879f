#!/usr/bin/env bash
# Whole-tool jobs of varnolix-cli side by side with the general tools that do
# the same work: PROJ's proj/invproj, GDAL's ogr2ogr, and dd writing the same
# bytes. Each pair runs alternately several times; the table gives the median
# wall time and CPU time (user + system) of each side, their ratio, and the
# peak memory (GNU time's maximum resident set size).
#
#   bash bench/compare.sh [--cli PATH] [--runs N] [--cores LIST] [--quick]
#
#   --cli PATH    varnolix-cli to measure (default build/bin/varnolix-cli)
#   --runs N      alternations of each pair (default 3)
#   --cores LIST  run every command under taskset -c LIST (e.g. 0,1)
#   --quick       leave out the slowest rows (5e7 and 1e8 sheets, 5M points, xlsx)
#
# Needs: GNU time (/usr/bin/time), proj-bin (proj, invproj), gdal-bin
# (ogr2ogr), python3. Scratch files go to a temporary directory beside
# $TMPDIR (several GB for the CSV rows), removed at the end.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cli=$here/build/bin/varnolix-cli
runs=3
cores=
quick=0
while [ $# -gt 0 ]; do
  case $1 in
    --cli) cli=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --quick) quick=1; shift ;;
    -h | --help) sed -n '2,18p' "$0"; exit 0 ;;
    *) echo "compare.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
for tool in /usr/bin/time proj invproj ogr2ogr python3 dd; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing (apt-get install time proj-bin gdal-bin python3)" >&2; exit 2; }
done
[ -x "$cli" ] || { echo "compare.sh: $cli not built" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/varnolix-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=()
[ -n "$cores" ] && prefix=(taskset -c "$cores")

# One run: prints "wall cpu peakKiB" of the command (a shell snippet).
measure() {
  /usr/bin/time -o "$work/time" -f "%e %U %S %M" "${prefix[@]}" bash -c "$1" >/dev/null 2>"$work/err" ||
    { echo "compare.sh: failed: $1" >&2; cat "$work/err" >&2; exit 1; }
  awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}' "$work/time"
}

calc() { awk "BEGIN {printf \"%.9g\", $1}"; }

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# pair NAME VARNOLIX_CMD OTHER_CMD [TARGET]: alternates the two commands $runs
# times; TARGET is the ratio asked for, printed beside the one measured.
pair() {
  local name=$1 a=$2 b=$3 target=${4:-} i
  : >"$work/a"
  : >"$work/b"
  for ((i = 0; i < runs; i++)); do
    measure "$a" >>"$work/a"
    [ -n "$b" ] && measure "$b" >>"$work/b"
  done
  local aw ac am bw bc bm
  aw=$(cut -d' ' -f1 "$work/a" | median)
  ac=$(cut -d' ' -f2 "$work/a" | median)
  am=$(cut -d' ' -f3 "$work/a" | sort -n | tail -1)
  if [ -n "$b" ]; then
    bw=$(cut -d' ' -f1 "$work/b" | median)
    bc=$(cut -d' ' -f2 "$work/b" | median)
    bm=$(cut -d' ' -f3 "$work/b" | sort -n | tail -1)
    printf '| %s | %.2f s (cpu %.2f s), %.1f MiB | %.2f s (cpu %.2f s), %.1f MiB | %.2f× (cpu %.2f×) | %s |\n' \
      "$name" "$aw" "$ac" "$(calc "$am / 1024")" "$bw" "$bc" "$(calc "$bm / 1024")" \
      "$(calc "$bw / ($aw + 0.005)")" "$(calc "$bc / ($ac + 0.005)")" "$target"
  else
    printf '| %s | %.2f s (cpu %.2f s), %.1f MiB | | | %s |\n' "$name" "$aw" "$ac" "$(calc "$am / 1024")" "$target"
  fi
}

echo "Inputs in $work ..." >&2
python3 - "$work" <<'EOF'
import random, sys
work = sys.argv[1]
random.seed(7)
# 1M points of China's east, as "lon,lat" and as PROJ reads them.
with open(f"{work}/points.csv", "w") as c, open(f"{work}/points.txt", "w") as p:
    for _ in range(1_000_000):
        lon, lat = 115.5 + random.random() * 3, 25 + random.random() * 20
        c.write(f"{lon:.6f},{lat:.6f}\n")
        p.write(f"{lon:.6f} {lat:.6f}\n")
EOF
"$cli" project --central-meridian 117 --threads 1 <"$work/points.csv" | tail -n +2 | cut -d, -f3,4 >"$work/plane.csv"
tr , ' ' <"$work/plane.csv" | awk '{printf "%s %s\n", $1 - 39000000, $2}' >"$work/plane.txt"
for i in 1 2 3 4 5; do cat "$work/points.csv"; done >"$work/points5m.csv"
# The MIF job's sheets as CSV with WKT polygons, the form ogr2ogr reads.
mif_rect=(--scale 1:5000 --lower-left 100,36 --upper-right 125,40)
"$cli" sheets "${mif_rect[@]}" --threads 1 | awk -F, 'NR == 1 {print "name,WKT"; next}
  {printf "%s,\"POLYGON ((%s %s,%s %s,%s %s,%s %s,%s %s))\"\n", $1, $2, $5, $4, $5, $4, $3, $2, $3, $2, $5}' >"$work/mif.csv"
china=(--scale 1:5000 --lower-left 73,18 --upper-right 135,54)
"$cli" sheets "${china[@]}" -o "$work/china-ref.csv"
# The Shapefile job's 331,776 sheets as GeoJSON, the form ogr2ogr reads.
shp_rect=(--scale 1:5000 --lower-left 100,30 --upper-right 118,42)
"$cli" sheets "${shp_rect[@]}" --format geojson -o "$work/shp.geojson"

proj_fwd="+proj=tmerc +lat_0=0 +lon_0=117 +k=1 +x_0=500000 +ellps=krass"
proj_cgcs="+proj=tmerc +lat_0=0 +lon_0=117 +k=1 +x_0=500000 +ellps=GRS80"
cpus=$("${prefix[@]}" nproc)
echo "## varnolix-cli $("$cli" --version 2>/dev/null | head -1), $(date -u '+%Y-%m-%d %H:%M UTC'), ${cores:+taskset -c $cores, }$cpus cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
# The start-up, averaged over 100 runs (GNU time counts in hundredths of a second).
read -r basewall basecpu base < <(measure "for r in \$(seq 100); do $cli --help; done")
basewall=$(calc "$basewall / 100")
basecpu=$(calc "$basecpu / 100")
echo
echo "Peak memory includes the resident part of the program and its shared libraries:"
echo "\`varnolix-cli --help\` alone takes $(calc "$base / 1024" | xargs printf '%.1f') MiB and $(calc "$basewall * 1000" | xargs printf '%.1f') ms (cpu $(calc "$basecpu * 1000" | xargs printf '%.1f') ms)."
echo
echo "| job | Varnolix | alternative | alternative ÷ Varnolix | asked |"
echo "|---|---|---|---|---|"
# Both sides of a file-writing pair make a new file: ogr2ogr refuses to
# write over one, and replacing a file costs more than making one (ext4 starts
# the old name's data on its way to disk at the rename).
for t in 1 0; do
  th=(--threads "$t")
  label="1 thread"
  want() { echo "$1"; }
  [ "$t" = 0 ] && th=() && label="all $cpus cores" && want() { echo "$2"; }
  pair "project 1M points (bj54), $label" "$cli project --central-meridian 117 ${th[*]} <$work/points.csv" \
    "proj $proj_fwd -f %.10f <$work/points.txt" "$(want '≥ 5×, ≤ 16 MiB' '≥ 20×')"
  pair "project 1M points (cgcs2000), $label" \
    "$cli project --datum cgcs2000 --central-meridian 117 ${th[*]} <$work/points.csv" \
    "proj $proj_cgcs -f %.10f <$work/points.txt" "$(want '≥ 5×, ≤ 16 MiB' '≥ 20×')"
  pair "unproject 1M points, $label" "$cli unproject --central-meridian 117 ${th[*]} <$work/plane.csv" \
    "invproj $proj_fwd -f %.10f <$work/plane.txt" "$(want '≥ 4×, ≤ 16 MiB' '≥ 15×')"
  pair "MIF of 153,600 sheets, $label" "rm -f $work/a.mi?; $cli sheets ${mif_rect[*]} --format mif ${th[*]} -o $work/a.mif" \
    "rm -f $work/b.*; ogr2ogr -f 'MapInfo File' $work/b.mif $work/mif.csv" "$(want '≥ 10×, ≤ 16 MiB' '≥ 20×')"
  pair "CSV of China at 1:5,000 (3.4M rows) to a file, $label" \
    "rm -f $work/china.csv; $cli sheets ${china[*]} ${th[*]} -o $work/china.csv" \
    "rm -f $work/dd.csv; dd if=$work/china-ref.csv of=$work/dd.csv bs=1M status=none" "$(want 'dd ÷ Varnolix ≥ 1/6, ≤ 32 MiB' '≥ 1/1.5')"
done
pair "Shapefile of 331,776 sheets (ogr2ogr from our GeoJSON)" \
  "rm -f $work/a.*; $cli sheets ${shp_rect[*]} -o $work/a.shp" \
  "rm -f $work/b.*; ogr2ogr -f 'ESRI Shapefile' $work/b.shp $work/shp.geojson" "≤ 2 s, ≥ 1×, ≤ 64 MiB"
rm -f "$work"/a.shp "$work"/a.dbf "$work"/a.shx "$work"/b.shp "$work"/b.dbf "$work"/b.shx "$work/shp.geojson"
bench=$(dirname "$cli")/varnolix-bench
if [ -x "$bench" ]; then
  # The grid walk alone (Google Benchmark, one thread, a null sink): the
  # sheets' numbers and corners without any output.
  "${prefix[@]}" "$bench" --benchmark_filter='BM_StreamMillionByDatum/(0|2)$' --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null >"$work/walk.csv" || true
  walk() { awk -F, -v n="\"BM_StreamMillionByDatum/$1_median\"" '$1 == n {print $4}' "$work/walk.csv"; }
  bj=$(walk 0) cg=$(walk 2)
  if [ -n "$bj" ] && [ -n "$cg" ]; then
    printf '| grid walk per sheet, cgcs2000 against bj54 (998,400 sheets, 1 thread, cpu) | %.1f ns | bj54 %.1f ns | %.2f× as long | ≤ 1.3× as long |\n' \
      "$(calc "$cg / 998400 * 1e6")" "$(calc "$bj / 998400 * 1e6")" "$(calc "$cg / $bj")"
  fi
fi
pair "MIF of China at 1:5,000 (3.4M sheets)" "$cli sheets ${china[*]} --format mif -o $work/china.mif" ""
rm -f "$work"/china.mi? "$work/china.csv" "$work/dd.csv"
if [ "$quick" = 0 ]; then
  pair "project 5M points" "$cli project --central-meridian 117 <$work/points5m.csv" ""
  pair ".xlsx of 999,936 rows" "$cli sheets --scale 1:5000 --lower-left 73,18 --upper-right 135,28.5 -o $work/a.xlsx" ""
  pair ".xls of 65,280 rows" "$cli sheets --scale 1:5000 --lower-left 73,18 --upper-right 78.3125,26 -o $work/a.xls" ""
fi

echo
echo "Cost per sheet of sheets --format csv to /dev/null at 1:2000, one thread (whole-degree blocks, 13,824 sheets a square degree):"
echo
echo "| sheets | wall | per sheet | cpu per sheet | cpu per sheet beyond start-up | ÷ that of 10^5 (asked: within ±10 %) | peak memory |"
echo "|---|---|---|---|---|---|---|"
# west:south:width:height in degrees. Every block is whole degrees of
# longitude between 10°E and 100°E and of latitude between 10°N and 88°N, so
# that each holds the same mix of corner values (k/96° and k/144° and the
# same number of whole digits): a narrow band of a few columns has a cost per
# sheet of its own, which is not a matter of the count.
sizes=(73:18:1:1 73:18:7:1 73:18:9:8 73:18:26:28)
[ "$quick" = 0 ] && sizes+=(30:20:60:60 10:10:89:78)
ref=
for size in "${sizes[@]}"; do
  IFS=: read -r west south width height <<<"$size"
  east=$((west + width))
  north=$((south + height))
  n=$((width * height * 13824))
  # Small jobs run several times in one measurement: GNU time counts in
  # hundredths of a second, a tenth of the 10^5 job's time.
  reps=$((3000000 / n))
  [ "$reps" -lt 1 ] && reps=1
  [ "$reps" -gt 100 ] && reps=100
  read -r wall cpu peak < <(measure "for r in \$(seq $reps); do $cli sheets --scale 1:2000 --lower-left $west,$south --upper-right $east,$north --max-sheets 100000000 --threads 1 >/dev/null; done")
  wall=$(calc "$wall / $reps")
  cpu=$(calc "$cpu / $reps")
  beyond=$(calc "($cpu - $basecpu) / $n * 1e9")
  [ "$size" = 73:18:7:1 ] && ref=$beyond
  rel=
  [ -n "$ref" ] && rel=$(calc "$beyond / ($ref + 1e-9)" | xargs printf '%.2f')
  printf '| %d | %.2f s | %.0f ns | %.0f ns | %.0f ns | %s | %.1f MiB |\n' "$n" "$wall" "$(calc "$wall / $n * 1e9")" \
    "$(calc "$cpu / $n * 1e9")" "$beyond" "$rel" "$(calc "$peak / 1024")"
done

bench_ui=$(dirname "$cli")/varnolix-bench-ui
if [ -x "$bench_ui" ]; then
  echo
  echo "The window's million-item list (Google Benchmark, offscreen):"
  echo
  QT_QPA_PLATFORM=offscreen "${prefix[@]}" "$bench_ui" --benchmark_min_time=0.2 2>/dev/null | grep -E '^BM_|^Benchmark' || true
fi
