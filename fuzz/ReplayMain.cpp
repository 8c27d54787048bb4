// Feeds stored files to one harness, as libFuzzer would: the harness name, then files or folders
// (every file in a folder). Exits non-zero when nothing was fed; a finding aborts.

#include "ProjectFileFuzz.h"
#include "TableImportFuzz.h"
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

Harness Find(const char* name)
{
    if (std::strcmp(name, "gal") == 0)
        return &FuzzGalWeights;
    if (std::strcmp(name, "gwt") == 0)
        return &FuzzGwtWeights;
    if (std::strcmp(name, "fmt") == 0)
        return &FuzzFmtWeights;
    if (std::strcmp(name, "projectfile") == 0)
        return &FuzzProjectFile;
    if (std::strcmp(name, "geoeas") == 0)
        return &FuzzGeoEasImport;
    if (std::strcmp(name, "dbase") == 0)
        return &FuzzDbfImport;
    if (std::strcmp(name, "gauss") == 0)
        return &FuzzGaussImport;
    return nullptr;
}

int Feed(Harness harness, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    harness(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    return 1;
}
}

int main(int argc, char** argv)
{
    const Harness harness = argc > 1 ? Find(argv[1]) : nullptr;
    if (!harness) {
        std::fprintf(stderr, "usage: %s gal|gwt|fmt|projectfile|geoeas|dbase|gauss file-or-folder...\n", argv[0]);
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
