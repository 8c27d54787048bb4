#pragma once
// The rows of the GEO-EAS import benchmarks: x, y, an id, integers, decimals and a name, or rows all
// at one place, written as a GEO-EAS text file and as CSV with a header line, so that ogr2ogr reads
// the same rows.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

// Write them before the application object exists, which would set the user's locale for printf.
inline void WriteGeoEasRows(const QString& geoEas, const QString& csv, int rows)
{
    QFile text(geoEas);
    QFile table(csv);
    if (!text.open(QIODevice::WriteOnly) || !table.open(QIODevice::WriteOnly))
        std::abort();
    const char* names[] = { "x", "y", "id", "count", "depth", "value", "rate", "year", "level", "name" };
    text.write("Generated rows\n10\n");
    QByteArray header;
    for (const char* name : names) {
        text.write(name);
        text.write("\n");
        header += QByteArray(name) + (name == names[9] ? "\n" : ",");
    }
    table.write(header);
    char line[256];
    for (int i = 0; i < rows; ++i) {
        const int n = std::snprintf(line, sizeof line, "%.4f,%.4f,%d,%d,%.3f,%.6f,%.2f,%d,%d,site %d\n",
                                    (i % 1000) * 0.5, (i / 1000) * 0.5, i + 1, (i * 7) % 1000, i * 0.001,
                                    (i % 97) / 7.0, (i % 13) * 1.25, 1990 + i % 30, i % 5, i % 211);
        text.write(line, n);
        table.write(line, n);
    }
}

// Rows geocoded to one address: every row at (5, 5), with its number as a value.
inline void WriteGeoEasRowsAtOnePlace(const QString& geoEas, const QString& csv, int rows)
{
    QFile text(geoEas);
    QFile table(csv);
    if (!text.open(QIODevice::WriteOnly) || !table.open(QIODevice::WriteOnly))
        std::abort();
    text.write("Rows at one place\n3\nx\ny\nv\n");
    table.write("x,y,v\n");
    for (int i = 0; i < rows; ++i) {
        const QByteArray line = "5,5," + QByteArray::number(i) + "\n";
        text.write(line);
        table.write(line);
    }
}

// ogr2ogr's conversion of the CSV rows into a GeoPackage, points from the x and y columns.
inline std::string Ogr2OgrCsvCommand(const std::string& csv, const std::string& gpkg)
{
    return "ogr2ogr -f GPKG '" + gpkg + "' '" + csv
           + "' -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y -oo AUTODETECT_TYPE=YES";
}
