#!/usr/bin/env bash
# Peak resident memory (GNU time's "Maximum resident set size") of the program's GEO-EAS and
# shapefile imports and of GDAL's ogr2ogr on the same files, three runs each, alternating, with the
# machine's load. Build first:
#   QV_JOBS=3 QV_BUILD_TARGET=ImportPeakMemory scripts/build.sh release -DQV_BUILD_BENCH=ON
# Usage: bench/import_peak_memory.sh [geoeas|shapefile|both] [rows] [polygons]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${QV_PEAK_PROGRAM:-$root/build/release/bin/ImportPeakMemory}"
which="${1:-both}"
rows="${2:-1000000}"
polygons="${3:-200000}"
runs=3
[ -x "$program" ] || { echo "build $program first (see the head of this script)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "GNU time is missing (apt-get install time)" >&2; exit 2; }
command -v ogr2ogr >/dev/null || { echo "ogr2ogr is missing (apt-get install gdal-bin)" >&2; exit 2; }
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT

# Peak in MiB of one run of the command; the run must succeed.
peak() {
  local log="$folder/time.log"
  if ! /usr/bin/time -v -o "$log" "$@" >"$folder/out.log" 2>&1; then
    echo "failed: $*" >&2
    cat "$folder/out.log" >&2
    exit 1
  fi
  awk -F': ' '/Maximum resident set size/ { printf "%.1f\n", $2 / 1024 }' "$log"
}

# "min median" of the numbers on standard input.
min_median() {
  sort -g | awk '{ v[NR] = $1 } END { printf "%s %s\n", v[1], v[int((NR + 1) / 2)] }'
}

# Alternates our import and ogr2ogr on the same file, then prints both and their ratio.
compare() {
  local name="$1" ours_command="$2" peer_command="$3"
  local ours="" peer=""
  for _ in $(seq "$runs"); do
    rm -f "$folder/peer.gpkg"
    ours+="$(peak bash -c "$ours_command")"$'\n'
    peer+="$(peak bash -c "$peer_command")"$'\n'
  done
  read -r ours_min ours_median < <(printf '%s' "$ours" | min_median)
  read -r peer_min peer_median < <(printf '%s' "$peer" | min_median)
  printf '%-10s ours peak MiB min %s median %s | ogr2ogr min %s median %s | ratio of medians %s (runs: %s / %s)\n' \
    "$name" "$ours_min" "$ours_median" "$peer_min" "$peer_median" \
    "$(awk -v a="$ours_median" -v b="$peer_median" 'BEGIN { printf "%.2f", a / b }')" \
    "$(printf '%s' "$ours" | paste -sd' ')" "$(printf '%s' "$peer" | paste -sd' ')"
}

echo "load before: $(uptime)"
if [ "$which" = geoeas ] || [ "$which" = both ]; then
  "$program" write-geoeas "$folder" "$rows"
  compare "GEO-EAS" "exec '$program' import-geoeas '$folder/rows.dat' $rows" \
    "exec ogr2ogr -f GPKG '$folder/peer.gpkg' '$folder/rows.csv' -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y -oo AUTODETECT_TYPE=YES"
  rm -f "$folder"/rows.*
fi
if [ "$which" = shapefile ] || [ "$which" = both ]; then
  shp="$("$program" write-shapefile "$folder" "$polygons")"
  compare "shapefile" "exec '$program' import-shapefile '$shp' $polygons" \
    "exec ogr2ogr -f GPKG '$folder/peer.gpkg' '$shp'"
fi
echo "load after:  $(uptime)"
