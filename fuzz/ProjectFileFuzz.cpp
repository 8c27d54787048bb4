#include "ProjectFileFuzz.h"

#include "ApplicationNames.h"
#include "FuzzController.h"
#include "TimeStamp.h"
#include "map/MMapStack.h"
#include "map/MMapStackWindow.h"
#include "shell/Controller.h"

#include <QFile>
#include <QRectF>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

int FuzzProjectFile(const uint8_t* data, size_t size)
{
    Controller& controller = FuzzController();
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("input.qzp"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const bool opened = controller.OpenProjectFile(path);
    if (!controller.IsProjectOpen())
        std::abort();
    // A project that opened saves, and what was saved opens again.
    if (opened) {
        const QString again = folder.filePath(QStringLiteral("again.qzp"));
        if (!controller.WriteProjectFile(again)) {
            std::fprintf(stderr, "A project that opened could not be saved\n");
            std::abort();
        }
        controller.MarkProjectClean();
        if (!controller.OpenProjectFile(again)) {
            std::fprintf(stderr, "A project saved from one that opened does not open\n");
            std::abort();
        }
    }
    // Nothing of one input may reach the next: every input starts from an empty project.
    controller.MarkProjectClean();
    controller.commandNew();
    return 0;
}

QByteArray FuzzProjectSeed()
{
    Controller& controller = FuzzController();
    const int grid = controller.AddNewRasterGeography(QStringLiteral("grid"), 3, 2, QRectF(0, 0, 30, 20),
                                                      TimeStamp(0, 100, true, true), DateOnly, QStringLiteral("Grid"),
                                                      QString());
    // A map of the older kind, so that its record is varied too.
    auto* map = new MMapStackWindow;
    map->GetMapStack()->CreateLayer(controller.GetGeography(grid), QStringLiteral("grid"), DataId(-1), 0);
    controller.AddView(map);
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("seed.qzp"));
    QByteArray bytes;
    if (controller.WriteProjectFile(path)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    controller.MarkProjectClean();
    controller.commandNew();
    return bytes;
}
