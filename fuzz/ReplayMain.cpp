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
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

namespace {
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
    { "loghtml", &FuzzLogHtml },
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

// The limits each input is held to: the fuzzing runs' memory limit (libFuzzer's -rss_limit_mb in
// scripts/fuzz.sh), and six times their time limit, since the replay runs in the sanitized build
// beside the whole test suite, where a large project of the corpus takes a few times as long.
constexpr qint64 kSlowestMilliseconds = 60000;
constexpr long kLargestMegabytes = 2048;

long PeakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

int Feed(Harness harness, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "%s\n", qPrintable(path));
    QElapsedTimer clock;
    clock.start();
    harness(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    const qint64 took = clock.elapsed();
    if (took > kSlowestMilliseconds) {
        std::fprintf(stderr, "%s took %lld ms, more than the %lld ms an input may take\n", qPrintable(path), took,
                     kSlowestMilliseconds);
        std::abort();
    }
    if (PeakMegabytes() > kLargestMegabytes) {
        std::fprintf(stderr, "%s took the process to %ld MB, more than the %ld MB it may use\n", qPrintable(path),
                     PeakMegabytes(), kLargestMegabytes);
        std::abort();
    }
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
