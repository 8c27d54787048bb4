#include "shell/ProjectFile.h"

#include "ApplicationNames.h"
#include "shell/Controller.h"
#include "DetachedReading.h"
#include "frames/DockLayoutCheck.h"
#include "variogram/MVariogramModelsView.h"
#include "base/ErrorReporting.h"
#include "frames/MFrameWindow.h"
#include "dataview/MDataView.h"
#include "geography/MGeoRasterData.h"
#include "geography/MGeoVectorData.h"
#include "frames/MLogView.h"
#include "weightsview/MSpatialWeightsView.h"
#include "base/MSerial.h"
#include "methods/MTaskManagerView.h"
#include "methods/LegacyMethodRecords.h"
#include "methods/MethodsInterface.h"
#include "ParameterList.h"
#include "schemes/ColorSchemeXmlReader.h"
#include "XmlNesting.h"
#include "MVectorDataSource.h"
#include "NonConVariogramModelManager.h"
#include "base/ProcessValues.h"
#include "ProjectDataStore.h"
#include "base/ProgressSection.h"
#include "project/ProjectVersion.h"
#include "StreamColor.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "WaitCursor.h"
#include "velt_error.h"

#include <QColor>
#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QStringList>

#include <exception>
#include <memory>

namespace {

const char* const notCreatedText = "Sorry, this project file was not created by Pendlecott software";
const char* const newerText = "Sorry, this project file was created by a more recent version of Pendlecott software";
const char* const corruptedText = "This project appears to be corrupted and could not be read.";

ProjectFile::Problem Corrupted() { return { QString(), QString::fromLatin1(corruptedText) }; }

// The fields before the geography records.
struct Head
{
    int version = 0;
    QColor highlight;
    bool tabbed = false;
    bool dataOnly = false;
    QStringList names;
};

bool Sound(const QDataStream& in) { return in.status() == QDataStream::Ok; }

// A count of items that each take at least itemBytes must fit in what is left of the file.
bool Plausible(QDataStream& in, qint32 count, qint64 itemBytes)
{
    return Sound(in) && count >= 0 && count <= in.device()->bytesAvailable() / itemBytes;
}

bool ReadHead(QDataStream& in, Head& head, ProjectFile::Problem& problem)
{
    QString versionText;
    in >> versionText;
    head.version = Sound(in) ? ProjectVersion::Announce(versionText) : -1;
    if (head.version < 0) {
        problem = { QStringLiteral("Unrecognized file"), QString::fromLatin1(notCreatedText) };
        return false;
    }
    if (head.version > serializationVersionNumber) {
        problem = { QString(), QString::fromLatin1(newerText) };
        return false;
    }
    const int v = head.version;
    in.setVersion(ProjectVersion::StreamVersionFor(v));
    if (v >= 107000) {
        QString header; // the application name; never checked
        in >> header;
    }
    qint8 tabbed = 0, dataOnly = 0, reserved8 = 0;
    qint32 reserved32 = 0;
    StreamColor::Read(in, head.highlight);
    in >> tabbed >> dataOnly >> reserved8 >> reserved8;
    for (int i = v < 103000 ? 4 : 3; i > 0; --i)
        in >> reserved32;
    qint32 count = 0;
    in >> count;
    // Each name takes at least its 4-byte length.
    if (!Plausible(in, count, 4)) {
        problem = Corrupted();
        return false;
    }
    for (qint32 i = 0; i < count; ++i) {
        QString name;
        in >> name;
        head.names.append(name);
    }
    if (!Sound(in)) {
        problem = Corrupted();
        return false;
    }
    head.tabbed = v >= 180067 && tabbed != 0;
    head.dataOnly = dataOnly != 0;
    return true;
}

// The visibility byte that files of 120000 to 129999 keep after some sections.
void SkipVisibility(QDataStream& in, int v)
{
    if (v >= 120000 && v < 130000) {
        qint8 visible = 0;
        in >> visible;
    }
}

// The dock record that files of 103000 to 119999 keep before some sections. Docks keep their
// current place: the old layout is read over.
bool SkipDockRecord(QDataStream& in, int v)
{
    if (v < 103000 || v >= 120000)
        return true;
    qint8 visible = 0, ignored8 = 0;
    qint32 position = 0, ignored32 = 0;
    in >> visible >> position >> ignored32 >> ignored8 >> ignored32;
    if (position == 1) {
        QPoint point;
        QSize size;
        in >> point >> size;
    }
    return Sound(in) && position >= 1 && position <= 5;
}

// Reads the view windows into the workspace. A record of a kind the program does not have is
// skipped; a view that fails to read ends the views, keeping those read before it, as does Cancel.
// False when the file is damaged.
bool ReadViews(QDataStream& in, Controller& controller, bool maximized)
{
    WaitCursor wait;
    qint32 count = 0;
    in >> count;
    if (!Plausible(in, count, 12))
        return false;
    int skipped = 0;
    ProgressSection section;
    for (qint32 i = 0; i < count; ++i) {
        ProgressSection::Item(i, count);
        qint32 viewNumber = 0;
        MSerial* record = nullptr;
        in >> viewNumber;
        try {
            in >> record;
        } catch (...) {
            ErrorReporting::Report(std::current_exception(),
                                   ErrorReporting::CommandFailureText(QStringLiteral("loading the project file")));
            break;
        }
        if (!Sound(in)) {
            delete record;
            return false;
        }
        auto* view = dynamic_cast<MFrameWindow*>(record);
        if (!view) {
            delete record;
            ++skipped;
            continue;
        }
        if (VELT_Progress::ProgressBarCanceled()) {
            delete view;
            break;
        }
        controller.AddRestoredView(viewNumber, view, maximized);
    }
    if (skipped > 0)
        controller.AddToLog(QStringLiteral("<b>Note:</b> %1 of the project's views were left out of the opened "
                                           "project: the file holds them as a kind of view this program does not "
                                           "have. The project's data and its other views are open.")
                                .arg(skipped),
                            true);
    controller.FinishRestoringViews();
    return true;
}

// The dock and tool-bar layout, when Qt can take it safely; then no floating dock stays out of
// sight of the primary screen.
void ApplyDockLayout(const QByteArray& layout, Controller& controller)
{
    if (layout.isEmpty())
        DockLayoutCheck::KeepDocksInSight(controller);
    else if (!DockLayoutCheck::Apply(layout, controller))
        controller.AddToLog(QStringLiteral("<b>Note:</b> the project's arrangement of docks and tool bars is "
                                           "damaged; the current arrangement was kept."),
                            true);
}

// What the sections after the data model are read into: the main window's own trees and views,
// or, for a check, trees of the check's own, with the records that carry their lengths passed
// over by them and nothing applied to the window.
class WorkspaceTarget
{
public:
    virtual ~WorkspaceTarget() = default;
    virtual void Progress(const QString& text) = 0;
    virtual void Note(const QString& html) = 0;
    virtual void RestoreMethodStates(QDataStream& in, int v) = 0;
    virtual MDataView& Tree() = 0;
    virtual MSpatialWeightsView& Weights() = 0;
    // Older files kept no weight-set tree.
    virtual void BuildWeightsTree() = 0;
    // False when the record is damaged.
    virtual bool ReadModelsTree(QDataStream& in) = 0;
    // Older files kept no variogram-model tree.
    virtual void BuildModelsTree() = 0;
    virtual void RestoreTaskTabs(QDataStream& in, int v) = 0;
    // The sections read so far applied, then the views read. False when the file is damaged.
    virtual bool Finish(QDataStream& in, int v, const QString& log, qint32 page, const QByteArray& state,
                        bool maximized) = 0;
};

// The sections after the data model. False when the file is damaged.
bool ReadWorkspace(QDataStream& in, int v, WorkspaceTarget& target)
{
    target.RestoreMethodStates(in, v);
    if (!Sound(in) || !SkipDockRecord(in, v))
        return false;
    if (!target.Tree().Restore(in))
        return false;
    SkipVisibility(in, v);
    if (!SkipDockRecord(in, v))
        return false;
    target.Progress(QStringLiteral("Restoring log..."));
    QString log;
    in >> log;
    if (!Sound(in))
        return false;
    SkipVisibility(in, v);
    if (v >= 105000) {
        if (!SkipDockRecord(in, v))
            return false;
        if (!target.Weights().ReadItems(in) || !Sound(in))
            return false;
        SkipVisibility(in, v);
    } else {
        target.BuildWeightsTree();
    }
    qint32 page = 0;
    if (v >= 130000) {
        if (!target.ReadModelsTree(in) || !Sound(in))
            return false;
        in >> page;
    } else {
        target.BuildModelsTree();
    }
    target.Progress(QStringLiteral("Restoring methods..."));
    QByteArray state;
    if (v >= 120000) {
        target.RestoreTaskTabs(in, v);
        if (!Sound(in))
            return false;
        if (v < 130000) {
            qint8 ignored = 0;
            in >> ignored;
        }
        in >> state;
    }
    qint8 maximized = 0;
    if (v >= 180024)
        in >> maximized;
    if (v < 150000) {
        qint8 ignored = 0;
        in >> ignored;
    }
    return Sound(in) && target.Finish(in, v, log, page, state, maximized != 0);
}

// The main window takes the sections in.
class LoadedWorkspace : public WorkspaceTarget
{
public:
    explicit LoadedWorkspace(Controller& controller) : mController(controller) {}

    void Progress(const QString& text) override { ProgressSection::Text(text); }
    void Note(const QString& html) override { mController.AddToLog(html, true); }
    void RestoreMethodStates(QDataStream& in, int v) override
    {
        mController.GetMethodsInterface()->RestoreDLLStates(in, v);
    }
    MDataView& Tree() override { return *mController.GetDataView(); }
    MSpatialWeightsView& Weights() override { return *mController.GetWeightsView(); }
    void BuildWeightsTree() override
    {
        for (MGeoData* geography : mController.GetGeoData())
            mController.GetWeightsView()->NewGeographyCreatedSlot(geography);
    }
    bool ReadModelsTree(QDataStream& in) override { return mController.GetVariogramModelsView()->Rebuild(in); }
    void BuildModelsTree() override
    {
        for (MGeoData* geography : mController.GetGeoData())
            mController.GetVariogramModelsView()->NewGeographyCreatedSlot(geography);
    }
    void RestoreTaskTabs(QDataStream& in, int v) override { mController.GetTaskManager()->RestoreFromStream(in, v); }
    bool Finish(QDataStream& in, int, const QString& log, qint32 page, const QByteArray& state, bool maximized) override
    {
        // The log replaces the one of the new project only once the file is known to be whole so far.
        mController.GetLogView()->SetLogHtml(log);
        mController.SetWeightsPage(page);
        mController.GetTaskManager()->AddDataListeners();
        ApplyDockLayout(state, mController);
        ProgressSection::Text(QStringLiteral("Restoring views..."));
        QCoreApplication::processEvents();
        return ReadViews(in, mController, maximized);
    }

private:
    Controller& mController;
};

// Passes over a record of the given length; false when the file does not hold it.
bool SkipRecord(QDataStream& in, qint64 length)
{
    QIODevice* device = in.device();
    return Sound(in) && length >= 0 && device->seek(device->pos() + length) && device->pos() <= device->size();
}

// A check reads the trees into trees of its own, which know no project, and passes over the
// plug-in states, task tabs and views by their lengths, marking the stream where the reading
// would find the file damaged.
class CheckedWorkspace : public WorkspaceTarget
{
public:
    void Progress(const QString&) override {}
    void Note(const QString&) override {}
    void RestoreMethodStates(QDataStream& in, int v) override
    {
        if (v < 107000) {
            LegacyMethodRecords::Skip(in, v);
            return;
        }
        if (v < 120000)
            return;
        qint32 count = 0;
        in >> count;
        for (qint32 i = 0; i < count && Sound(in); ++i) {
            QString baseName;
            qint32 length = 0;
            in >> baseName >> length;
            SkipOrMark(in, length);
        }
    }
    MDataView& Tree() override { return mTree; }
    MSpatialWeightsView& Weights() override { return mWeights; }
    void BuildWeightsTree() override {}
    bool ReadModelsTree(QDataStream& in) override { return MVariogramModelsView::SkipTree(in); }
    void BuildModelsTree() override {}
    void RestoreTaskTabs(QDataStream& in, int v) override
    {
        qint32 nextKey = 0, count = 0;
        in >> nextKey >> count;
        for (qint32 i = 0; i < count && Sound(in); ++i) {
            qint32 key = 0, declaredId = 0, length = 0;
            QString identifier;
            in >> key >> declaredId;
            if (v >= 150000)
                in >> identifier;
            in >> length;
            if (!TabRecordWithinLimits(in, length) && Sound(in))
                in.setStatus(QDataStream::ReadCorruptData);
        }
    }
    // The log, which the view must show at once, then the views from the version that gives each
    // record its length: number, tag, flags, length. Older records only the views themselves can read.
    bool Finish(QDataStream& in, int v, const QString& log, qint32, const QByteArray&, bool) override
    {
        if (!MLogView::MayShow(log))
            return false;
        if (v < MSerial::kLengthFieldVersion)
            return true;
        qint32 count = 0;
        in >> count;
        if (!Plausible(in, count, 12))
            return false;
        for (qint32 i = 0; i < count; ++i) {
            qint32 viewNumber = 0, tag = 0, flags = 0;
            quint32 length = 0;
            in >> viewNumber >> tag >> flags >> length;
            if (!SkipRecord(in, qint64(length)))
                return false;
        }
        return true;
    }

private:
    // The record's layout is its plug-in's own, so the texts in it are measured wherever they lie:
    // parameter XML nested deeper than the list writes it would be refused by the tab's reader.
    static bool TabRecordWithinLimits(QDataStream& in, qint64 length)
    {
        QIODevice* device = in.device();
        if (!Sound(in) || length < 0 || length > device->bytesAvailable())
            return false;
        const QByteArray record = device->read(length);
        return record.size() == length && XmlNesting::RecordTextsWithin(record, ParameterList::kDeepestXml);
    }

    static void SkipOrMark(QDataStream& in, qint64 length)
    {
        if (!SkipRecord(in, length) && Sound(in))
            in.setStatus(QDataStream::ReadCorruptData);
    }

    MDataView mTree { nullptr, nullptr };
    MSpatialWeightsView mWeights { nullptr };
};

// An empty geography of the record's kind (0: raster), to read the record into.
std::unique_ptr<MGeoData> NewGeography(qint8 kind)
{
    const QString dataPath = ControllerBase::GetVELTDataPath();
    if (kind != 0)
        return std::make_unique<MGeoVectorData>(QString(), DateAndTime, dataPath);
    return std::make_unique<MGeoRasterData>(QString(), TimeStamp(0), DateAndTime, dataPath);
}

// One record per geography into the controller's registry. False when one fails; the problem is
// then emptied if the user cancelled.
bool ReadGeographies(QDataStream& in, int v, const QStringList& names, Controller& controller,
                     ProjectFile::Problem& problem)
{
    ProgressSection section;
    for (int i = 0; i < names.size(); ++i) {
        qint8 kind = 1;
        if (v >= 103000)
            in >> kind;
        if (!Sound(in))
            return false;
        ProgressSection::Item(i, names.size());
        ProgressSection::Text(QStringLiteral("Loading ") + names[i] + QStringLiteral("..."));
        std::unique_ptr<MGeoData> geography = NewGeography(kind);
        const bool restored = geography->RestoreFromStream(in) && Sound(in);
        if (VELT_Progress::ProgressBarCanceled())
            problem = ProjectFile::Problem();
        if (!restored || problem.IsEmpty() || controller.GetGeoData().contains(geography->GetId()))
            return false;
        const int id = geography->GetId();
        controller.GetGeoData().insert(id, geography.release());
    }
    return true;
}

// The colour schemes that the geography's datasets keep, each read when a layer shows its dataset:
// false when one nests deeper than the scheme reader takes.
bool StoredSchemesWithinLimits(MGeoData& geography)
{
    const MDataSource* source = geography.GetDataSource();
    if (!source)
        return true;
    for (const DataId& id : source->GetDatasetIds()) {
        const QString scheme = source->GetMetaData(id, QStringLiteral("Color scheme")).toString();
        if (XmlNesting::Measure(scheme, ColorSchemeXmlReader::kDeepestNesting) == XmlNesting::TooDeep)
            return false;
    }
    return true;
}

// Everything after the head: each geography read into an object of its own and dropped, the
// blocks into the detached reading's store, the models into a list of their own.
bool CheckRecords(QDataStream& in, const Head& head)
{
    const int v = head.version;
    QSet<int> ids;
    for (int i = 0; i < head.names.size(); ++i) {
        qint8 kind = 1;
        if (v >= 103000)
            in >> kind;
        if (!Sound(in))
            return false;
        const std::unique_ptr<MGeoData> geography = NewGeography(kind);
        if (!geography->RestoreFromStream(in) || !Sound(in) || ids.contains(geography->GetId())
            || !StoredSchemesWithinLimits(*geography))
            return false;
        ids.insert(geography->GetId());
    }
    if (v >= 180005 && (!RestoreProjectData(in, v >= 180050) || !Sound(in)))
        return false;
    if (v >= 150000) {
        NonConVariogramModelManager models;
        if (!models.RestoreNonconditionalVariogramModelsFromStream(in) || !Sound(in))
            return false;
    }
    CheckedWorkspace workspace;
    return head.dataOnly || ReadWorkspace(in, v, workspace);
}

} // namespace

ProjectFile::Problem ProjectFile::Check(QIODevice& device)
{
    QDataStream in(&device);
    Problem problem;
    std::exception_ptr failure;
    {
        WaitCursor wait;
        DetachedReading detached;
        Head head;
        if (!ReadHead(in, head, problem))
            return problem;
        try {
            if (!CheckRecords(in, head))
                problem = Corrupted();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Reported once the reading is no longer detached: the dialog runs events, which must see the
    // open project's own store.
    if (failure) {
        ErrorReporting::Report(failure, ErrorReporting::CommandFailureText(QStringLiteral("opening the project")));
        problem = Corrupted();
    }
    return problem;
}

bool ProjectFile::Write(Controller& controller, QIODevice& device, QString& failedSection, Progress shown)
{
    VELT_Progress progress("Saving", shown.text, shown.button);
    QDataStream out(&device);
    out.setVersion(QDataStream::Qt_5_4);
    out << ProcessValues::VersionText(serializationVersionNumber) << applicationName << ProcessValues::highlightColor;
    out << qint8(controller.IsTabbedWorkspace() ? 1 : 0) << qint8(0) << qint8(0) << qint8(0);
    out << qint32(0) << qint32(0) << qint32(0);

    const QMap<int, MGeoData*> geographies = controller.GetGeoData();
    out << qint32(geographies.size());
    for (MGeoData* geography : geographies)
        out << geography->GetName();
    VELT_Progress::SetProgressBarSubSection(0, 50);
    {
        ProgressSection section;
        int i = 0;
        for (MGeoData* geography : geographies) {
            const bool vector = qobject_cast<MGeoVectorData*>(geography) != nullptr;
            failedSection = QStringLiteral("the geography %1").arg(geography->GetName());
            if (!vector && !qobject_cast<MGeoRasterData*>(geography))
                return false;
            out << qint8(vector ? 1 : 0);
            ProgressSection::Item(i++, geographies.size());
            ProgressSection::Text(QStringLiteral("Saving ") + geography->GetName() + QStringLiteral("..."));
            const bool saved = geography->SaveToStream(out) && Sound(out);
            if (VELT_Progress::ProgressBarCanceled())
                failedSection.clear();
            if (!saved || failedSection.isEmpty())
                return false;
        }
    }
    VELT_Progress::SetProgressBarSubSection(50, 99);
    ProgressSection::Text(QStringLiteral("Saving data..."));
    failedSection = QStringLiteral("the datasets");
    const bool dataSaved = SaveProjectData(out, true) && Sound(out);
    if (VELT_Progress::ProgressBarCanceled())
        failedSection.clear();
    if (!dataSaved || failedSection.isEmpty())
        return false;

    failedSection = QStringLiteral("the project's settings");
    controller.SaveNonconditionalVariogramModelsToStream(out);
    controller.GetMethodsInterface()->SaveDLLStates(out);
    controller.GetDataView()->Save(out);
    out << controller.GetLogView()->toHtml();
    controller.GetWeightsView()->WriteItems(out);
    controller.GetVariogramModelsView()->SaveTree(out);
    out << qint32(controller.WeightsPage());
    controller.GetTaskManager()->SaveToStream(out);
    out << controller.saveState(0);
    failedSection = QStringLiteral("the views");
    QList<MFrameWindow*> views;
    bool maximized = false;
    for (QMdiSubWindow* window : controller.GetWorkspace()->subWindowList(QMdiArea::StackingOrder))
        if (auto* view = qobject_cast<MFrameWindow*>(window->widget())) {
            views.append(view);
            maximized = maximized || window->isMaximized();
        }
    out << qint8(maximized ? 1 : 0) << qint32(views.size());
    for (MFrameWindow* view : views)
        out << qint32(view->GetViewId()) << *view;
    return Sound(out);
}

bool ProjectFile::Read(Controller& controller, QIODevice& device, Problem& problem, Progress shown)
{
    QDataStream in(&device);
    Head head;
    if (!ReadHead(in, head, problem))
        return false;
    const int v = head.version;
    VELT_Progress progress("Loading", shown.text, shown.button);
    ProcessValues::highlightColor = head.highlight;
    controller.SetTabbedWorkspace(head.tabbed);

    problem = Corrupted();
    if (v >= 180005)
        VELT_Progress::SetProgressBarSubSection(0, 50);
    if (!ReadGeographies(in, v, head.names, controller, problem))
        return false;
    if (v >= 180005) {
        VELT_Progress::SetProgressBarSubSection(50, 99);
        ProgressSection::Text(QStringLiteral("Loading datasets..."));
        if (!RestoreProjectData(in, v >= 180050) || !Sound(in))
            return false;
    }
    if (v >= 150000 && (!controller.RestoreNonconditionalVariogramModelsFromStream(in) || !Sound(in)))
        return false;
    if (v < 201044)
        for (MGeoVectorData* geography : controller.GetVectorGeographies())
            if (MVectorDataSource* source = geography->GetVectorDataSource())
                source->CleanPre201044Data();
    // Now that the values are in the block store: datasets saved without their value counts (the
    // problem-file import once stored them so) would read as holding no values, and the tree keeps
    // the icon they were saved with.
    const QList<DataId> counted = controller.CountUncountedValues();
    if (head.dataOnly) {
        // A file of data alone: the geographies come in as if they had just been made.
        for (MGeoData* geography : controller.GetGeoData())
            emit controller.Notices().NewGeographyCreated(geography);
    } else {
        LoadedWorkspace workspace(controller);
        if (!ReadWorkspace(in, v, workspace))
            return false;
        controller.GetDataView()->ShowDatasetIcons(counted);
    }
    problem = Problem();
    return true;
}
