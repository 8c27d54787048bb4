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

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace
{
// The input past its first byte as a stream of the file version that byte chooses (see
// FuzzInput::TakeVersion), with that version the one being loaded while it lives; between inputs
// it is the current one.
class SectionInput
{
public:
    SectionInput(const uint8_t* data, size_t size)
        : mBytes(FuzzInput::Bytes(data, size)), mVersion(FuzzInput::TakeVersion(mBytes)), mDevice(&mBytes)
    {
        loadingVersionNumber = mVersion;
        mDevice.open(QIODevice::ReadOnly);
        mStream.setDevice(&mDevice);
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

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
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
        MSerial* record = nullptr;
        in >> viewNumber >> record;
        if (in.status() != QDataStream::Ok) {
            delete record;
            break;
        }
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
    const StatsMethodInfo& method = methods[data[0] % methods.size()];
    const QString xml = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1));
    // The task manager's record of one tab, as a project file holds it.
    QByteArray record;
    {
        QBuffer device(&record);
        device.open(QIODevice::WriteOnly);
        QDataStream out(&device);
        QByteArray payload;
        {
            QDataStream text(&payload, QIODevice::WriteOnly);
            text << xml;
        }
        out << qint32(2) << qint32(1) << qint32(1) << qint32(method.id) << method.Identifier()
            << qint32(payload.size());
        out.writeRawData(payload.constData(), payload.size());
    }
    QBuffer device(&record);
    device.open(QIODevice::ReadOnly);
    QDataStream in(&device);
    MTaskManagerView* tasks = controller.GetTaskManager();
    tasks->RestoreFromStream(in, serializationVersionNumber);
    Settle();
    tasks->RemoveAllTaskTabs();
    return 0;
}

int FuzzDockLayout(const uint8_t* data, size_t size)
{
    Controller& controller = FuzzController();
    static const QByteArray own = controller.saveState(0);
    const QByteArray layout(reinterpret_cast<const char*>(data), int(size));
    // A check that runs into its time limit holds the project's open for as long: a finding.
    QElapsedTimer checking;
    checking.start();
    const bool safe = !layout.isEmpty() && DockLayoutCheck::IsSafe(layout, controller);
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
