// One import per process, so that GNU time's peak resident memory is the import's alone (the
// benchmarks' own counters include the writing of their files): bench/import_peak_memory.sh writes
// the files once, runs each import and ogr2ogr on the same file under /usr/bin/time -v and prints
// the peaks.
//
//   ImportPeakMemory write-geoeas FOLDER ROWS       rows.dat (GEO-EAS) and rows.csv, the same rows
//   ImportPeakMemory import-geoeas FILE             a new static point geography of every column
//   ImportPeakMemory write-shapefile FOLDER POLYGONS grid.shp of unit squares, 400 a row
//   ImportPeakMemory import-shapefile FILE          a new static geography with the table's datasets

#include "GeoEasRows.h"
#include "GridShapefile.h"
#include "HarnessServices.h"
#include "base/WindowlessServices.h"
#include "geography/MGeoVectorData.h"
#include "importers/GeoEasImporter.h"
#include "importers/ShapefileImporter.h"

#include <QDir>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// The import as the import dialog runs it for a new geography with every field as a dataset.
int Import(VectorFileImporter& importer, ImportOptions options, unsigned objects)
{
    HarnessServices();
    QString message;
    QList<DatasetGroup> groups;
    QList<DataId> made;
    MGeoVectorData* geography = nullptr;
    options.geographyName = QStringLiteral("imported");
    options.writeReport = false;
    if (!importer.Open(message) || !importer.Import(options, groups, message, made, geography)) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(message));
        return 1;
    }
    if (objects > 0 && geography->GetObjectCount() != objects) {
        std::fprintf(stderr, "imported %u objects, not %u\n", geography->GetObjectCount(), objects);
        return 1;
    }
    std::printf("%u objects, %d datasets\n", geography->GetObjectCount(), int(made.size()));
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: ImportPeakMemory write-geoeas FOLDER ROWS | import-geoeas FILE [ROWS]\n"
                         "       | write-shapefile FOLDER POLYGONS | import-shapefile FILE [POLYGONS]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string command = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    const int count = argc > 3 ? std::atoi(argv[3]) : 0;
    if (command == "write-geoeas" && count > 0) {
        const QDir folder(path);
        WriteGeoEasRows(folder.filePath(QStringLiteral("rows.dat")), folder.filePath(QStringLiteral("rows.csv")),
                        count);
        return 0;
    }
    if (command == "write-shapefile" && count > 0 && count % 400 == 0) {
        std::printf("%s\n", WriteGrid(path, 400, count / 400).c_str());
        return 0;
    }
    if (command == "import-geoeas") {
        GeoEasImporter importer(path);
        ImportOptions options;
        options.xColumn = 0;
        options.yColumn = 1;
        return Import(importer, options, unsigned(count));
    }
    if (command == "import-shapefile") {
        ShapefileImporter importer(path);
        return Import(importer, ImportOptions(), unsigned(count));
    }
    return Usage();
}
