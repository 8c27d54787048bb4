/*
 * Feeds raw bytes to the open command as a project file and checks what the window holds
 * afterwards. One harness takes any input and demands that a project which opened can be saved and
 * opened again. The other keeps a changed project open and demands that a refused file leaves its
 * fingerprint as it was, so it relies on nothing else replacing the project between its calls. The
 * last function writes a starting file for such inputs.
 */
#include "ProjectFileFuzz.h"

#include "ApplicationNames.h"
#include "FuzzController.h"
#include "FuzzProject.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "frames/MLogView.h"
#include "map/MMapWindow.h"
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
        // The inner block closes the file, and so flushes it, before the controller opens it by
        // path.
        QFile file(path);
        // The same path serves every input, and truncating keeps the tail of a longer earlier one
        // out of a shorter one.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const bool opened = controller.OpenProjectFile(path);
    // Holds for refused files too: whatever the bytes are, the window must be left with a project.
    if (!controller.IsProjectOpen())
        std::abort();
    // A project that opened saves, and what was saved opens again.
    if (opened) {
        // A second path, so the reopened file is the one the program wrote and not the input.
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

namespace {

// Everything of the open project that a refused file must leave as it was, as text.
QString Fingerprint(Controller& controller)
{
    // Each fact takes a line of its own, so the two texts printed on a failure can be compared
    // line by line. A dataset 12 shown as rate gives "  dataset 12 rate".
    QStringList lines;
    for (MGeoData* geography : controller.GetGeoData()) {
        lines << QStringLiteral("geography %1 %2 objects %3")
                     .arg(geography->GetId())
                     .arg(geography->GetName())
                     .arg(geography->GetObjectCount());
        // A geography without a data source adds its own line only.
        if (const MDataSource* source = geography->GetDataSource())
            for (const DataId& id : source->GetDatasetIds())
                lines << QStringLiteral("  dataset %1 %2").arg(int(id)).arg(source->GetDisplayName(id));
    }
    for (auto it = controller.GetViews().cbegin(); it != controller.GetViews().cend(); ++it)
        lines << QStringLiteral("view %1 %2").arg(it.key()).arg(it.value()->windowTitle());
    // The modified mark and the log are included because a refused open could clear the one or
    // write to the other without touching any data.
    lines << QStringLiteral("title ") + controller.windowTitle()
          << QStringLiteral("modified %1").arg(controller.IsProjectDirty())
          << QStringLiteral("path ") + controller.GetProjectPath()
          << QStringLiteral("log ") + controller.GetLogView()->toPlainText();
    return lines.join(QLatin1Char('\n'));
}

// The held project: the harnesses' project with a map, saved, then changed without a save.
void HoldChangedProject(Controller& controller, const QString& saved)
{
    // The first call builds the project and saves it; later calls reopen that file, which brings
    // back the same starting point without building the data again.
    static bool made = false;
    if (!made) {
        const FuzzProject& project = FuzzProject::Get();
        MMapWindow* map = nullptr;
        controller.NewMapWindow(QStringLiteral("parcels"), 0, controller.GetGeography(project.polygons), map,
                                QStringLiteral("Map: parcels"), project.decimals);
        // Saved before the log line below is added, so the file lacks that line and each reopening
        // adds it just once.
        if (!controller.WriteProjectFile(saved))
            std::abort();
        made = true;
    } else {
        controller.MarkProjectClean();
        if (!controller.OpenProjectFile(saved))
            std::abort();
    }
    // Exists only in memory: if a refused file made the window fall back to the saved project,
    // this line would be gone and the fingerprints would differ.
    controller.AddToLog(QStringLiteral("A change not saved yet."), true);
    controller.MarkProjectDirty();
}

} // namespace

int FuzzRefusedProjectFile(const uint8_t* data, size_t size)
{
    Controller& controller = FuzzController();
    static QTemporaryDir folder;
    const QString held = folder.filePath(QStringLiteral("held.qzp"));
    // Stays true across refused inputs, so the held project is set up once and not reopened for
    // each of them.
    static bool holding = false;
    if (!holding) {
        HoldChangedProject(controller, held);
        holding = true;
    }
    // Taken anew for each input, once the held project is in place and before the input is opened.
    const QString before = Fingerprint(controller);
    const QString path = folder.filePath(QStringLiteral("input.qzp"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // An accepted file is no finding here, and there is nothing to compare, since the project was
    // meant to be replaced.
    if (controller.OpenProjectFile(path)) {
        // The input replaced the project: the held one comes back for the next input.
        holding = false;
        HoldChangedProject(controller, held);
        holding = true;
        return 0;
    }
    const QString after = Fingerprint(controller);
    if (after != before) {
        std::fprintf(stderr, "A refused file changed the open project.\nBefore:\n%s\nAfter:\n%s\n", qPrintable(before),
                     qPrintable(after));
        std::abort();
    }
    return 0;
}

QByteArray FuzzProjectSeed()
{
    Controller& controller = FuzzController();
    const int grid =
        controller.AddNewRasterGeography(QStringLiteral("grid"), 3, 2, QRectF(0, 0, 30, 20),
                                         TimeStamp(0, 100, true, true), DateOnly, QStringLiteral("Grid"), QString());
    // A map of the older kind, so that its record is varied too.
    auto* map = new MMapStackWindow;
    map->GetMapStack()->CreateLayer(controller.GetGeography(grid), QStringLiteral("grid"), DataId(-1), 0);
    controller.AddView(map);
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("seed.qzp"));
    // Stays empty when the save or the reading back fails; the caller gets no other sign of it.
    QByteArray bytes;
    if (controller.WriteProjectFile(path)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    // Leaves the window with a new project, so the grid and the map made for the seed do not stay
    // in it.
    controller.MarkProjectClean();
    controller.commandNew();
    return bytes;
}
