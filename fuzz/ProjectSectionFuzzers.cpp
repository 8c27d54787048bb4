/*
 * Feeds single sections of a project file to the readers of one long-lived main window. Where a
 * version byte is part of the input, SectionInput takes it, sets the global loadingVersionNumber
 * and offers the remaining bytes as a stream. After a read the event loop gets a few turns, then
 * views are closed, task tabs removed, and trees or the dock layout put back from a record made on
 * the harness's first call. The harnesses share that window and that global, so they must run one
 * after another. The plug-in, variogram and dock harnesses also abort on conditions of their own.
 */
#include "ProjectSectionFuzzers.h"

#include "FuzzController.h"
#include "FuzzInput.h"
#include "FuzzProject.h"
#include "HeadlessProjectHeader.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "base/MSerial.h"
#include "frames/MFrameWindow.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodsInterface.h"
#include "shell/Controller.h"
#include "frames/DockLayoutCheck.h"
#include "dataview/MDataView.h"
#include "variogram/MVariogramModelsView.h"
#include "weightsview/MSpatialWeightsView.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
// The input past its first byte as a stream of the file version that byte chooses (see
// FuzzInput::TakeVersion), with that version the one being loaded while it lives; between inputs
// it is the current one.
class SectionInput
{
public:
    // Members are initialised in declaration order, and the order matters: mBytes must be filled
    // before TakeVersion reads from it, and mDevice keeps a pointer to mBytes, so it must be
    // destroyed first.
    SectionInput(const uint8_t* data, size_t size)
        : mBytes(FuzzInput::Bytes(data, size)), mVersion(FuzzInput::TakeVersion(mBytes)), mDevice(&mBytes)
    {
        // Tree readers such as Restore and ReadItems are handed only a stream, so the version
        // reaches them through this global, if at all.
        loadingVersionNumber = mVersion;
        mDevice.open(QIODevice::ReadOnly);
        mStream.setDevice(&mDevice);
        // Qt lays out its own types by stream version, so this has to follow the file version and
        // not the Qt the harness is built with.
        mStream.setVersion(HeadlessProjectHeader::StreamVersionFor(mVersion));
    }
    ~SectionInput() { loadingVersionNumber = serializationVersionNumber; }
    SectionInput(const SectionInput&) = delete;
    SectionInput& operator=(const SectionInput&) = delete;

    int Version() const { return mVersion; }
    QBuffer& Device() { return mDevice; }
    QDataStream& Stream() { return mStream; }

private:
    QByteArray mBytes;
    const int mVersion;
    QBuffer mDevice;
    QDataStream mStream;
};

// Gives events posted by a read, and those that they post in turn, a chance to run while the input
// is still at hand. Three rounds are a bound: events that keep posting others cannot hold the
// harness here.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QByteArray Written(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QDataStream out(&device);
    // ReadOwn sets the same stream version, which is what makes a record written here readable
    // there.
    out.setVersion(HeadlessProjectHeader::StreamVersionFor(serializationVersionNumber));
    write(out);
    return bytes;
}

// Reads the record the window wrote into the window's own tree again.
void ReadOwn(const QByteArray& record, const std::function<void(QDataStream&)>& read)
{
    QBuffer device;
    device.setData(record);
    device.open(QIODevice::ReadOnly);
    QDataStream in(&device);
    in.setVersion(HeadlessProjectHeader::StreamVersionFor(serializationVersionNumber));
    read(in);
}

// The harnesses' window with the project of FuzzProject.
Controller& ProjectWindow()
{
    // Called for its effect on the window; the project it returns is not needed here.
    FuzzProject::Get();
    return FuzzController();
}

// Reads the input into one of the window's trees, then the tree's own record of the project, so
// that nothing of one input reaches the next.
void ReadIntoTree(const uint8_t* data, size_t size, const QByteArray& own,
                  const std::function<void(QDataStream&)>& readInput, const std::function<void(QDataStream&)>& readOwn)
{
    {
        // The braces end this object before ReadOwn runs. The tree's own record is in the current
        // layout, so loadingVersionNumber must be back at the current version by then. Settle
        // stays inside, so that posted work still sees the input's version.
        SectionInput input(data, size);
        readInput(input.Stream());
        Settle();
    }
    ReadOwn(own, readOwn);
    FuzzController().MarkProjectClean();
}

// One tab's record as the task manager keeps it in a project file: count, key, method and length.
QByteArray TaskTabSection(const StatsMethodInfo& method, const QByteArray& payload, int version)
{
    return Written([&](QDataStream& out) {
        out << qint32(2) << qint32(1) << qint32(1) << qint32(method.id);
        // The identifier exists from version 150000 on. A 10-byte payload at an older version
        // gives 16 bytes of numbers, 4 of length and the payload, 30 in all; a newer one has the
        // identifier before the length.
        if (version >= 150000)
            out << method.Identifier();
        // The length is taken from the payload itself, so the frame around it agrees with its
        // contents and only the payload varies. writeRawData adds no length of its own.
        out << qint32(payload.size());
        out.writeRawData(payload.constData(), payload.size());
    });
}
} // namespace

int FuzzViewRecords(const uint8_t* data, size_t size)
{
    Controller& controller = FuzzController();
    FuzzProject::Get();
    SectionInput input(data, size);
    QDataStream& in = input.Stream();
    // The views' readers report to the progress the project reader opens.
    VELT_Progress progress("Loading", "Loading project...", "Cancel");
    // As the project reader does: views read before a damaged record stay.
    for (int i = 0; i < 8 && in.status() == QDataStream::Ok && !in.atEnd(); ++i) {
        qint32 viewNumber = 0;
        // Null to begin with, so that the delete after a failed read does no harm when no object
        // was made.
        MSerial* record = nullptr;
        in >> viewNumber >> record;
        if (in.status() != QDataStream::Ok) {
            delete record;
            break;
        }
        // A view passes to the controller and is not deleted here. A record that reads well but is
        // no window is dropped, and the loop goes on to the next.
        if (auto* view = dynamic_cast<MFrameWindow*>(record))
            controller.AddRestoredView(viewNumber, view, false);
        else
            delete record;
    }
    controller.FinishRestoringViews();
    Settle();
    FuzzProject::CloseViews(controller);
    return 0;
}

int FuzzPluginStates(const uint8_t* data, size_t size)
{
    Controller& controller = FuzzController();
    SectionInput input(data, size);
    controller.GetMethodsInterface()->RestoreDLLStates(input.Stream(), input.Version());
    // Whether the section is taken or refused does not matter here, only that the reader has not
    // moved the device beyond the input's end.
    if (input.Device().pos() > input.Device().size())
        std::abort();
    return 0;
}

int FuzzMethodParameters(const uint8_t* data, size_t size)
{
    Controller& controller = FuzzController();
    FuzzProject::Get();
    const QList<StatsMethodInfo> methods = controller.GetMethodsInterface()->GetMethods().values();
    if (methods.isEmpty() || size == 0)
        return 0;
    // The remainder lets any byte choose a method: with 5 methods, 7 picks index 2. The size test
    // above must come first, as data may hold no byte at all.
    const StatsMethodInfo& method = methods[data[0] % methods.size()];
    const QString xml = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1));
    const QByteArray record =
        TaskTabSection(method, Written([&](QDataStream& out) { out << xml; }), serializationVersionNumber);
    QBuffer device;
    device.setData(record);
    device.open(QIODevice::ReadOnly);
    QDataStream in(&device);
    MTaskManagerView* tasks = controller.GetTaskManager();
    tasks->RestoreFromStream(in, serializationVersionNumber);
    Settle();
    tasks->RemoveAllTaskTabs();
    return 0;
}

int FuzzTaskTabRecords(const uint8_t* data, size_t size)
{
    Controller& controller = FuzzController();
    FuzzProject::Get();
    const QList<StatsMethodInfo> methods = controller.GetMethodsInterface()->GetMethods().values();
    if (methods.isEmpty() || size == 0)
        return 0;
    const StatsMethodInfo& method = methods[data[0] % methods.size()];
    // The method byte is already used, so the version byte is the second one of the input. This
    // object lives to the end of the function and keeps that version in force during the restore
    // and the tab's removal.
    SectionInput input(data + 1, size - 1);
    QBuffer& payload = input.Device();
    const QByteArray record = TaskTabSection(method, payload.data().mid(int(payload.pos())), input.Version());
    QBuffer device;
    device.setData(record);
    device.open(QIODevice::ReadOnly);
    QDataStream in(&device);
    in.setVersion(input.Stream().version());
    MTaskManagerView* tasks = controller.GetTaskManager();
    tasks->RestoreFromStream(in, input.Version());
    Settle();
    tasks->RemoveAllTaskTabs();
    return 0;
}

int FuzzProjectTree(const uint8_t* data, size_t size)
{
    MDataView* tree = ProjectWindow().GetDataView();
    const auto read = [tree](QDataStream& in) { tree->Restore(in); };
    // Made once, on the first call and before any input has touched the tree, so it holds the
    // project's own tree for all later calls.
    static const QByteArray own = Written([tree](QDataStream& out) { tree->Save(out); });
    ReadIntoTree(data, size, own, read, read);
    return 0;
}

int FuzzWeightSetTree(const uint8_t* data, size_t size)
{
    MSpatialWeightsView* tree = ProjectWindow().GetWeightsView();
    const auto read = [tree](QDataStream& in) { tree->ReadItems(in); };
    static const QByteArray own = Written([tree](QDataStream& out) { tree->WriteItems(out); });
    ReadIntoTree(data, size, own, read, read);
    return 0;
}

int FuzzVariogramModelTree(const uint8_t* data, size_t size)
{
    MVariogramModelsView* tree = ProjectWindow().GetVariogramModelsView();
    static const QByteArray own = Written([tree](QDataStream& out) { tree->SaveTree(out); });
    bool passed = false;
    qint64 passedTo = 0;
    {
        // The check gets a stream of its own, closed before ReadIntoTree opens another, so both
        // passes start at the same byte with the same version.
        SectionInput check(data, size);
        passed = MVariogramModelsView::SkipTree(check.Stream()) && check.Stream().status() == QDataStream::Ok;
        passedTo = check.Device().pos();
    }
    const auto readInput = [&](QDataStream& in) {
        const bool read = tree->Rebuild(in) && in.status() == QDataStream::Ok;
        const qint64 readTo = in.device()->pos();
        // Positions count only when both accept. Accepted at 120 and at 118 aborts; refused at 40
        // and at 52 does not, since a refusal may come at different points.
        if (read != passed || (read && readTo != passedTo)) {
            std::fprintf(stderr,
                         "The check's pass over the variogram-model tree %s it at byte %lld; the tree's reader %s "
                         "it at byte %lld\n",
                         passed ? "accepted" : "refused", passedTo, read ? "accepted" : "refused", readTo);
            std::abort();
        }
    };
    ReadIntoTree(data, size, own, readInput, [tree](QDataStream& in) { tree->Rebuild(in); });
    return 0;
}

int FuzzDockLayout(const uint8_t* data, size_t size)
{
    Controller& controller = FuzzController();
    // Saved before the first layout is applied. The 0 must match the one given to restoreState
    // below, which refuses a state saved under another number.
    static const QByteArray own = controller.saveState(0);
    const QByteArray layout(reinterpret_cast<const char*>(data), int(size));
    // A check that runs into its time limit holds the project's open for as long: a finding.
    QElapsedTimer checking;
    checking.start();
    const bool safe = !layout.isEmpty() && DockLayoutCheck::IsSafe(layout, controller);
    // Tested whatever the verdict, so a layout that is refused only after using up the time aborts
    // too.
    if (checking.elapsed() >= DockLayoutCheck::checkMilliseconds) {
        std::fprintf(stderr, "The layout's check ran into its time limit (%lld ms)\n", qint64(checking.elapsed()));
        std::abort();
    }
    if (safe) {
        // The program's own path: the layout is applied, then its floating windows are kept in sight.
        DockLayoutCheck::Apply(layout, controller);
        Settle();
        controller.restoreState(own, 0);
        Settle();
    }
    return 0;
}
