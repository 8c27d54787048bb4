// Feeds stored files to one harness, as libFuzzer would: the harness name, then files or folders
// (every file in a folder). Exits non-zero when nothing was fed; a finding aborts.

#include "DragDropFuzz.h"
#include "ProblemImportFuzz.h"
#include "ProjectFileFuzz.h"
#include "ProjectSectionFuzzers.h"
#include "TableImportFuzz.h"
#include "TextFileFuzzers.h"
#include "WeightFileFuzzers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace
{
using Harness = int (*)(const uint8_t*, size_t);

struct Named
{
    const char* name;
    Harness harness;
};

// Every harness that links the program's shell, under the name of its folder.
const Named harnesses[] = {
    { "gal", &FuzzGalWeights },
    { "gwt", &FuzzGwtWeights },
    { "fmt", &FuzzFmtWeights },
    { "weightsimport", &FuzzWeightsImport },
    { "projectfile", &FuzzProjectFile },
    { "refusedfile", &FuzzRefusedProjectFile },
    { "viewrecords", &FuzzViewRecords },
    { "pluginstates", &FuzzPluginStates },
    { "parameters", &FuzzMethodParameters },
    { "tasktabs", &FuzzTaskTabRecords },
    { "projecttree", &FuzzProjectTree },
    { "weightsettree", &FuzzWeightSetTree },
    { "variogramtree", &FuzzVariogramModelTree },
    { "docklayout", &FuzzDockLayout },
    { "geoeas", &FuzzGeoEasImport },
    { "dbase", &FuzzDbfImport },
    { "gauss", &FuzzGaussImport },
    { "xls", &FuzzXlsImport },
    { "shapefileimport", &FuzzShapefileImport },
    { "geodatabaseimport", &FuzzGeodatabaseImport },
    { "expression", &FuzzExpression },
    { "schemexml", &FuzzSchemeXml },
    { "problemfile", &FuzzProblemFile },
    { "problemimport", &FuzzProblemImport },
    { "updatefile", &FuzzUpdateFile },
    { "dragdrop", &FuzzDropPayload },
};

Harness Find(const char* name)
{
    for (const Named& named : harnesses)
        if (std::strcmp(name, named.name) == 0)
            return named.harness;
    return nullptr;
}

int Feed(Harness harness, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "%s\n", qPrintable(path));
    harness(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return 1;
}
}

int main(int argc, char** argv)
{
    const Harness harness = argc > 1 ? Find(argv[1]) : nullptr;
    if (!harness) {
        std::fprintf(stderr, "usage: %s harness file-or-folder...; harnesses:", argv[0]);
        for (const Named& named : harnesses)
            std::fprintf(stderr, " %s", named.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    int fed = 0;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            for (const QFileInfo& entry : QDir(path).entryInfoList(QDir::Files, QDir::Name))
                fed += Feed(harness, entry.filePath());
        } else {
            fed += Feed(harness, path);
        }
    }
    std::printf("%d files fed\n", fed);
    return fed > 0 ? 0 : 1;
}
