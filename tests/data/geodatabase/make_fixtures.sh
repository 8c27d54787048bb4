#!/usr/bin/env bash
# Writes the File Geodatabase fixtures from the CSV files beside this script with GDAL's own
# OpenFileGDB writer (Debian gdal-bin 3.6.2):
#   sample.gdb     points, multipoints, lines, polygons (holes, several parts), curves, a table
#                  without geometry, and "nested" inside the feature dataset "fd"
#   tableonly.gdb  only a table without geometry
#   multipatch.gdb only a multipatch feature class (GDAL writes a GEOMETRYCOLLECTIONZ layer so)
#   onevertex.gdb  only polygons whose parts, or some of them, hold a single vertex
# The expected values of the tests come from ogrinfo on these folders.
set -euo pipefail
cd "$(dirname "$0")"
# The writer draws the catalogue's GUIDs from the clock unless told to count them, so only then do
# the folders come out the same byte for byte on every run.
export OPENFILEGDB_REPRODUCIBLE_UUID=YES
rm -rf sample.gdb tableonly.gdb multipatch.gdb onevertex.gdb

common=(-oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO -oo EMPTY_STRING_AS_NULL=YES
        -lco GEOMETRY_NAME=SHAPE -a_srs EPSG:32617)
ogr2ogr -f OpenFileGDB sample.gdb points.csv -nln points -nlt POINT "${common[@]}" \
  -lco COLUMN_TYPES=guid=esriFieldTypeGUID,xml=esriFieldTypeXML
ogr2ogr -update sample.gdb multipoints.csv -nln multipoints -nlt MULTIPOINT "${common[@]}"
ogr2ogr -update sample.gdb lines.csv -nln lines -nlt MULTILINESTRING "${common[@]}"
ogr2ogr -update sample.gdb polygons.csv -nln polygons -nlt MULTIPOLYGON "${common[@]}"
ogr2ogr -update sample.gdb curves.csv -nln curves -nlt MULTISURFACE "${common[@]}"
ogr2ogr -update sample.gdb nested.csv -nln nested -nlt POINT "${common[@]}" -lco FEATURE_DATASET=fd
ogr2ogr -update sample.gdb table.csv -nln attributes -oo EMPTY_STRING_AS_NULL=YES
ogr2ogr -f OpenFileGDB tableonly.gdb table.csv -nln attributes -oo EMPTY_STRING_AS_NULL=YES
ogr2ogr -f OpenFileGDB multipatch.gdb multipatch.csv -nln patches -nlt GEOMETRYCOLLECTIONZ "${common[@]}"
ogr2ogr -f OpenFileGDB onevertex.gdb onevertex.csv -nln polygons -nlt MULTIPOLYGON "${common[@]}"
