// Project files through the main window's commands: saving and opening a project with its
// geographies, values and weight sets, the head of the file byte by byte, damaged files refused
// with the open project kept, and saves that fail or are cancelled leaving the previous file as it was.

#include "AdjacencySet.h"
#include "ArtefactPicture.h"
#include "DeepNestingInputs.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ProgressCanceller.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "StandInViews.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "base/ErrorReporting.h"
#include "frames/MLogView.h"
#include "frames/RichTextCost.h"
#include "frames/ViewKindRegistry.h"
#include "geography/MGeoVectorData.h"
#include "layers/MGeoLayer.h"
#include "map/MLayerView.h"
#include "map/MMapStack.h"
#include "map/MMapStackWindow.h"
#include "map/MMapWindow.h"
#include "methods/MTaskManagerView.h"
#include "ParameterList.h"
#include "schemes/ColorSchemeXmlReader.h"
#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "variogram/MVariogramModelsView.h"
#include "variogram/VariogramModelItem.h"
#include "VariogramModel.h"
#include "XmlNesting.h"
#include "shell/KeptProject.h"
#include "shell/ProjectFile.h"
#include "shell/ViewRecordTypes.h"

#include <QColor>
#include <QElapsedTimer>
#include <QDataStream>
#include <QDockWidget>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <functional>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "QtWaitsFailTests.h"

namespace {
// Set by a test: fsync reports the write-back error a disk gives only when the data must reach it.
std::atomic<bool> failingSync { false };
} // namespace

// Every fsync of this test program passes here (the program's own definition comes first).
extern "C" int fsync(int fd)
{
    if (failingSync) {
        errno = EIO;
        return -1;
    }
    using Sync = int (*)(int);
    static const Sync next = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
    return next(fd);
}

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

const QString corrupted = QStringLiteral("This project appears to be corrupted and could not be read.");

class ProjectFiles : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The program's own box, as it was before any test put its recorder in its place.
        static const Controller::WarningBox programBox = Controller::warningBox;
        programWarningBox = programBox;
        Controller::warningBox = [this](const QString& title, const QString& text) {
            warnings.append(title + QStringLiteral(": ") + text);
        };
        Controller::fileChooser = [this](const QString&, const QString&, const QString&, bool) { return chosen; };
    }

    void TearDown() override
    {
        ShellFixture::TearDown();
        Controller::warningBox = [](const QString&, const QString&) {};
    }

    // Three polygons with a decimal series dataset (1.5, 2.5, 3.5 over [0, 50]) and the default
    // queen weight set.
    int AddProjectContents()
    {
        const int id = geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("parcels"));
        auto* geography = controller->GetVectorGeography(id);
        MVectorDataSource* source = geography->GetVectorDataSource();
        datasetId = source->NewVectorDataset(QStringLiteral("yield"), 1, MVectorDataset::TimeSeries, 1, QString());
        for (int i = 0; i < 3; ++i) {
            QMap<TimeStamp, double> series;
            series.insert(TimeStamp(0, 50, true, true), 1.5 + i);
            source->GetVectorDataset(datasetId)->SetTimeSeriesData(i, 0, series, false);
        }
        // Its values counted, as every command that makes a dataset counts them.
        source->GetVectorDataset(datasetId)->RecalculateFrequencies();
        // Announced as every command that makes a dataset announces it, so the project tree shows it.
        source->AnnounceNewDataset(DataId(datasetId), false);
        geography->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(geography, false));
        controller->MarkProjectDirty();
        return id;
    }

    // The contents of AddProjectContents, as read back under the geography id.
    void ExpectProjectContents(int id)
    {
        ASSERT_EQ(controller->GetGeoData().size(), 1);
        auto* geography = controller->GetVectorGeography(id);
        ASSERT_NE(geography, nullptr);
        EXPECT_EQ(geography->GetName(), QStringLiteral("parcels"));
        EXPECT_EQ(geography->GetObjectCount(), 3u);
        const MVectorDataset* dataset = geography->GetVectorDataSource()->GetVectorDataset(datasetId);
        ASSERT_NE(dataset, nullptr);
        QVector<double> values;
        QSet<int> missing;
        ASSERT_TRUE(dataset->GetValues(0, 25, values, missing, false));
        EXPECT_EQ(values, QVector<double>({ 1.5, 2.5, 3.5 }));
        EXPECT_EQ(geography->GetSpatialWeightsNames(), QList<QString> { QStringLiteral("Queen neighbors") });
    }

    // A change not saved: a dataset "unsaved" of 7, 8, 9 over [0, 50] on the geography, announced as
    // the commands announce one, and the project marked modified. Its id.
    int AddUnsavedDataset(int geographyId)
    {
        MVectorDataSource* source = controller->GetVectorGeography(geographyId)->GetVectorDataSource();
        const int id = source->NewVectorDataset(QStringLiteral("unsaved"), 1, MVectorDataset::TimeSeries, 1, QString());
        for (int i = 0; i < 3; ++i) {
            QMap<TimeStamp, double> series;
            series.insert(TimeStamp(0, 50, true, true), 7.0 + i);
            source->GetVectorDataset(id)->SetTimeSeriesData(i, 0, series, false);
        }
        source->AnnounceNewDataset(DataId(id), false);
        controller->MarkProjectDirty();
        return id;
    }

    // The dataset of AddUnsavedDataset, as it was made.
    void ExpectUnsavedDataset(int geographyId, int id)
    {
        const MGeoVectorData* geography = controller->GetVectorGeography(geographyId);
        ASSERT_NE(geography, nullptr);
        const MVectorDataset* unsaved = geography->GetVectorDataSource()->GetVectorDataset(id);
        ASSERT_NE(unsaved, nullptr);
        EXPECT_EQ(unsaved->GetDisplayName(), QStringLiteral("unsaved"));
        QVector<double> values;
        QSet<int> missing;
        ASSERT_TRUE(unsaved->GetValues(0, 25, values, missing, false));
        EXPECT_EQ(values, QVector<double>({ 7, 8, 9 }));
    }

    // Answers the save question No and every other message box OK, noting each as "title: text"
    // (other dialogs by their class, closed); shown sees those other boxes before they are answered.
    static std::unique_ptr<ModalAnswerer> AnswerSaveQuestionNo(QStringList& boxes,
                                                               std::function<void(QMessageBox*)> shown = {})
    {
        return std::make_unique<ModalAnswerer>([&boxes, shown](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                boxes.append(QString::fromLatin1(modal->metaObject()->className()));
                modal->close();
                return;
            }
            boxes.append(box->windowTitle() + QStringLiteral(": ") + box->text());
            if (box->text() == QStringLiteral("Save project?")) {
                box->button(QMessageBox::No)->click();
                return;
            }
            if (shown)
                shown(box);
            box->button(QMessageBox::Ok)->click();
        });
    }

    // Starts the window with the project of AddProjectContents saved as the named file; its bytes.
    QByteArray StartWithSavedProject(const char* name)
    {
        Start();
        AddProjectContents();
        chosen = folder.filePath(QString::fromLatin1(name));
        Trigger("Save as");
        return Bytes(chosen);
    }

    void Trigger(const char* text)
    {
        QAction* action = Action(text);
        ASSERT_TRUE(action->isEnabled()) << text;
        action->trigger();
    }

    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A warning as recorded: the box's title, ": ", the reason and, below it, the refused file.
    static QString Refusal(const QString& text, const QString& path, const QString& title = applicationName)
    {
        return title + QStringLiteral(": ") + text + QStringLiteral("\n\n") + QFileInfo(path).absoluteFilePath();
    }

    ProgramGeographies geographies;
    QTemporaryDir folder;
    QString chosen;
    QStringList warnings;
    int datasetId = -1;
    Controller::WarningBox programWarningBox;
};

TEST_F(ProjectFiles, SaveAsNewAndOpenBringTheProjectBack)
{
    Start();
    const int id = AddProjectContents();
    EXPECT_TRUE(controller->IsProjectDirty());

    // A name without the extension gets it; so does one that ends in it in capitals.
    chosen = folder.filePath(QStringLiteral("harvest.QZP"));
    Trigger("Save as");
    const QString path = chosen + QStringLiteral(".qzp");
    ASSERT_TRUE(QFileInfo::exists(path)) << qPrintable(warnings.join('\n'));
    const QString savedLog = controller->GetLogView()->toHtml();
    EXPECT_EQ(controller->GetProjectPath(), path);
    EXPECT_EQ(controller->windowTitle(), QStringLiteral("harvest.QZP[*]"));
    EXPECT_FALSE(controller->IsProjectDirty());
    EXPECT_EQ(OwnSettings().value(QStringLiteral("Recent projects")).toStringList(), QStringList { path });

    Trigger("New");
    EXPECT_TRUE(controller->GetGeoData().isEmpty());
    EXPECT_TRUE(controller->GetProjectPath().isEmpty());
    EXPECT_TRUE(controller->GetLogView()->toPlainText().contains(QStringLiteral("New project created on ")));

    chosen = path;
    Trigger("Open project");
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    ExpectProjectContents(id);
    EXPECT_EQ(controller->GetProjectPath(), path);
    EXPECT_FALSE(controller->IsProjectDirty());
    EXPECT_TRUE(Action("Save")->isEnabled());

    // Saving again writes the same bytes: nothing is lost or added on the way round but the line
    // the open wrote to the log, whose HTML the file holds in two bytes a character.
    const QByteArray first = Bytes(path);
    const int logGrowth = controller->GetLogView()->toHtml().size() - savedLog.size();
    EXPECT_GT(logGrowth, 0);
    controller->MarkProjectDirty();
    Trigger("Save");
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    EXPECT_FALSE(controller->IsProjectDirty());
    EXPECT_EQ(Bytes(path).size(), first.size() + 2 * logGrowth);
}

TEST_F(ProjectFiles, TheProjectNamedOnTheCommandLineOpensAndRecentEntriesOpenIt)
{
    Start();
    const int id = AddProjectContents();
    chosen = folder.filePath(QStringLiteral("start.qzp"));
    Trigger("Save as");
    controller.reset();

    Start({ chosen });
    ExpectProjectContents(id);
    EXPECT_EQ(controller->windowTitle(), QStringLiteral("start[*]"));

    Trigger("New");
    QMenu* recent = controller->menuBar()->findChild<QMenu*>(QStringLiteral("Recent projects"));
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_TRUE(recent->isEnabled());
    recent->actions().first()->trigger();
    ExpectProjectContents(id);

    // An entry whose file is gone is dropped from the menu and the setting.
    Trigger("New");
    QFile::remove(chosen);
    recent->actions().first()->trigger();
    EXPECT_EQ(warnings, QStringList { QStringLiteral("Quorvanta: The project has been moved or deleted") });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(recent->actions().isEmpty());
    EXPECT_TRUE(OwnSettings().value(QStringLiteral("Recent projects")).toStringList().isEmpty());
}

// Opening a saved project writes one line to the log, after the log the project brings, as a new
// project writes its own: from Open project, from a recent project's entry and from the command
// line alike. The project opens unmodified.
TEST_F(ProjectFiles, OpeningAProjectWritesOneLogLine)
{
    Start();
    AddProjectContents();
    chosen = folder.filePath(QStringLiteral("survey.qzp"));
    Trigger("Save as");
    ASSERT_TRUE(QFileInfo::exists(chosen));
    const QString saved = controller->GetLogView()->toPlainText();
    const QRegularExpression line(
        QStringLiteral("^Project survey\\.qzp opened on \\d{1,2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2}$"));
    auto expectOpened = [&](const char* way) {
        SCOPED_TRACE(way);
        EXPECT_EQ(controller->GetProjectPath(), chosen);
        EXPECT_FALSE(controller->IsProjectDirty());
        const QString log = controller->GetLogView()->toPlainText();
        ASSERT_TRUE(log.startsWith(saved)) << qPrintable(log);
        const QString added = log.mid(saved.size()).trimmed();
        EXPECT_TRUE(line.match(added).hasMatch()) << qPrintable(added);
    };

    Trigger("New");
    Trigger("Open project");
    expectOpened("Open project");

    Trigger("New");
    QMenu* recent = controller->menuBar()->findChild<QMenu*>(QStringLiteral("Recent projects"));
    ASSERT_TRUE(recent && !recent->actions().isEmpty());
    recent->actions().first()->trigger();
    expectOpened("Recent projects");

    controller.reset();
    Start({ chosen });
    expectOpened("command line");
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
}

TEST_F(ProjectFiles, TheHeadOfTheFileIsWrittenAsTheFormatSays)
{
    Start();
    chosen = folder.filePath(QStringLiteral("empty.qzp"));
    Trigger("Save as");
    const QByteArray bytes = Bytes(chosen);

    // By hand: QString as a big-endian byte count and UTF-16BE code units; QColor as its spec
    // byte (1, RGB), alpha, red, green, blue as 16-bit values repeated in both bytes, and padding.
    QByteArray expected;
    auto text = [&expected](const char* latin) {
        const int n = int(strlen(latin));
        expected.append(char(0)).append(char(0)).append(char(0)).append(char(2 * n));
        for (int i = 0; i < n; ++i)
            expected.append(char(0)).append(latin[i]);
    };
    text("4.0.21");
    text("Quorvanta");
    expected.append(QByteArray::fromHex("01"
                                        "ffff"
                                        "ffff"
                                        "9292"
                                        "0000"
                                        "0000")); // 255, 146, 0 opaque
    expected.append(QByteArray::fromHex("00"
                                        "00"
                                        "00"
                                        "00")); // tabbed, data only, reserved
    expected.append(QByteArray(12, '\0'));      // reserved
    expected.append(QByteArray(4, '\0'));       // no geography
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(bytes.left(expected.size()).toHex(), expected.toHex());
    // The file ends with no view window: the maximized flag and a view count of 0.
    EXPECT_EQ(bytes.right(5).toHex(), QByteArray("0000000000"));
}

// A file made of a version text and, for versions that have one, a header and then nothing.
QByteArray HeadOnly(const QString& version)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << version << QStringLiteral("Quorvanta");
    return bytes;
}

TEST_F(ProjectFiles, AHighlightColourOfAKindQtDoesNotKnowIsADamagedFile)
{
    Start();
    const int id = AddProjectContents();
    MMapWindow* map = nullptr;
    controller->NewMapWindow(QStringLiteral("parcels"), 0, controller->GetGeography(id), map, QStringLiteral("Map"),
                             DataId());
    ASSERT_NE(map, nullptr);
    chosen = folder.filePath(QStringLiteral("kept.qzp"));
    Trigger("Save as");
    QByteArray bytes = Bytes(chosen);
    // The colour follows the version text and the application name; its first byte is its kind,
    // 1 (RGB). 0x6e is no kind of QColor::Spec.
    const int at = HeadOnly(QStringLiteral("4.0.21")).size();
    ASSERT_EQ(bytes.at(at), char(1));
    bytes[at] = char(0x6e);
    const QString damaged = folder.filePath(QStringLiteral("damaged.qzp"));
    Write(damaged, bytes);
    warnings.clear();
    EXPECT_FALSE(controller->OpenProjectFile(damaged));
    EXPECT_EQ(warnings, QStringList { Refusal(corrupted, damaged) });
    ExpectProjectContents(id);
    EXPECT_EQ(controller->GetProjectPath(), chosen);
    EXPECT_EQ(ProcessValues::highlightColor, QColor(255, 146, 0));
}

TEST_F(ProjectFiles, AGeographyRecordTheLibraryRefusesEndsTheOpenThroughTheHooksAsADamagedFile)
{
    Start();
    const int id = AddProjectContents();
    chosen = folder.filePath(QStringLiteral("kept.qzp"));
    Trigger("Save as");
    const QString kept = chosen;
    const QByteArray saved = Bytes(kept);
    // The geography's store begins with the length of its version text, 5 as a little-endian
    // 32-bit value, and "1.4.4"; the library refuses a length of 10 with "Incorrect string length".
    const QByteArray versionText = QByteArray::fromHex("05000000") + "1.4.4";
    ASSERT_EQ(saved.count(versionText), 1);
    QByteArray bytes = saved;
    bytes[bytes.indexOf(versionText)] = char(10);
    const QString damaged = folder.filePath(QStringLiteral("damaged.qzp"));
    Write(damaged, bytes);

    QStringList reports;
    const ErrorReporting::ExceptionDialog own = ErrorReporting::exceptionDialog;
    ErrorReporting::exceptionDialog = [&reports](const QString& message, const QString& error, const QString&) {
        reports.append(message + QLatin1Char('|') + error);
    };
    QStringList boxes;
    ModalAnswerer answerer([&boxes](QWidget* modal) {
        boxes.append(modal->windowTitle());
        modal->close();
    });
    warnings.clear();
    chosen = damaged;
    Trigger("Open project");
    ErrorReporting::exceptionDialog = own;
    QCoreApplication::processEvents();
    EXPECT_EQ(answerer.Count(), 0) << qPrintable(boxes.join('\n'));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Quorvanta encountered an illegal internal condition opening the "
                                                     "project.  We apologize for any inconvenience.|\"Incorrect "
                                                     "string length\"")))
        << qPrintable(reports[0]);
    EXPECT_EQ(warnings, QStringList { Refusal(corrupted, damaged) });
    // The damaged file was refused before the open project was closed.
    ExpectProjectContents(id);
    EXPECT_EQ(controller->GetProjectPath(), kept);
}

TEST_F(ProjectFiles, VersionTextsDecideWhetherAFileIsRead)
{
    Start();
    const int id = AddProjectContents();
    chosen = folder.filePath(QStringLiteral("kept.qzp"));
    Trigger("Save as");

    const char* const notOurs = "Sorry, this project file was not created by Pendlecott software";
    const char* const newer = "Sorry, this project file was created by a more recent version of Pendlecott software";
    const struct
    {
        const char* version;
        const char* title;
        const char* warning;
    } cases[] = {
        { "10.1.0", "Unrecognized file", notOurs },
        { "4.00.0210", "Unrecognized file", notOurs }, // 9 characters
        { "4.0.210", "Quorvanta", newer },
        { "4-0.21", "Unrecognized file", notOurs },
        { "4.0.22", "Quorvanta", newer },
        { "4.0.21", "Quorvanta", "This project appears to be corrupted and could not be read." },
        { "1.6.9", "Quorvanta", "This project appears to be corrupted and could not be read." },
    };
    for (const auto& c : cases) {
        warnings.clear();
        const QString path = folder.filePath(QStringLiteral("v.qzp"));
        Write(path, HeadOnly(QString::fromLatin1(c.version)));
        EXPECT_FALSE(controller->OpenProjectFile(path)) << c.version;
        EXPECT_EQ(warnings.value(0), Refusal(QString::fromLatin1(c.warning), path, QString::fromLatin1(c.title)))
            << c.version;
        ExpectProjectContents(id);
        EXPECT_EQ(controller->GetProjectPath(), chosen);
        // The version of the open project's file still rules the readers.
        EXPECT_EQ(loadingVersionNumber, serializationVersionNumber) << c.version;
    }
}

TEST_F(ProjectFiles, EveryTruncationIsRefusedAndTheOpenProjectStays)
{
    Start();
    const int id = AddProjectContents();
    chosen = folder.filePath(QStringLiteral("whole.qzp"));
    Trigger("Save as");
    const QByteArray whole = Bytes(chosen);
    ASSERT_GT(whole.size(), 100);

    // Every cut inside the head, then cuts through the records at a stride that lands in every
    // section and at random places; each is refused before the open project is closed.
    std::mt19937 random(23);
    std::set<int> sizes;
    for (int size = 0; size < 160; ++size)
        sizes.insert(size);
    for (int size = 160; size < whole.size(); size += 37)
        sizes.insert(size);
    for (int i = 0; i < 30; ++i)
        sizes.insert(int(random() % unsigned(whole.size())));
    for (int size = whole.size() - 12; size < whole.size(); ++size)
        sizes.insert(size);
    const QString cutPath = folder.filePath(QStringLiteral("cut.qzp"));
    for (int size : sizes) {
        warnings.clear();
        Write(cutPath, whole.left(size));
        ASSERT_FALSE(controller->OpenProjectFile(cutPath)) << size;
        ASSERT_EQ(warnings.size(), 1) << size;
        ExpectProjectContents(id);
        ASSERT_EQ(controller->GetProjectPath(), chosen) << size;
        ASSERT_FALSE(controller->IsProjectDirty()) << size;
    }

    // Hostile counts: 2^31 - 1 geographies, and a name longer than the file.
    QByteArray hostile = HeadOnly(QStringLiteral("4.0.21"));
    {
        QDataStream out(&hostile, QIODevice::Append);
        out << QColor(1, 2, 3) << qint8(0) << qint8(0) << qint8(0) << qint8(0) << qint32(0) << qint32(0) << qint32(0);
        QByteArray manyNames = hostile, longName = hostile;
        QDataStream many(&manyNames, QIODevice::Append), longOne(&longName, QIODevice::Append);
        many << qint32(0x7fffffff);
        longOne << qint32(1) << quint32(0x7ffffffe);
        for (const QByteArray& bytes : { manyNames, longName }) {
            warnings.clear();
            Write(cutPath, bytes);
            EXPECT_FALSE(controller->OpenProjectFile(cutPath));
            EXPECT_EQ(warnings, QStringList { Refusal(corrupted, cutPath) });
            ExpectProjectContents(id);
        }
    }

    // Flipped bytes: whatever a flip does, the program survives it and keeps a project open. A flip
    // that the readers take for an internal failure is reported in a box, which is closed here.
    ModalAnswerer closer([](QWidget* box) { box->close(); });
    for (int i = 0; i < 30; ++i) {
        QByteArray flipped = whole;
        const int at = int(random() % unsigned(flipped.size()));
        flipped[at] = char(flipped[at] ^ char(1 << (random() % 8)));
        Write(cutPath, flipped);
        controller->OpenProjectFile(cutPath);
        EXPECT_TRUE(controller->IsProjectOpen()) << at;
    }
}

// A damaged file is refused before anything of the open project is given up: an untitled project
// and a saved one, each with a change not saved, stay as they were, modified, without the save
// question; the warning names the file. A sound file then asks the question as before.
TEST_F(ProjectFiles, ADamagedFileLeavesTheOpenProjectAndItsUnsavedChanges)
{
    Start();
    Controller::warningBox = programWarningBox;
    AddProjectContents();
    chosen = folder.filePath(QStringLiteral("whole.qzp"));
    Trigger("Save as");
    const QString whole = chosen;
    const QByteArray bytes = Bytes(whole);
    ASSERT_GT(bytes.size(), 100);
    const int savedDatasetId = datasetId;

    QStringList boxes;
    QString shownWarning;
    const auto answerer = AnswerSaveQuestionNo(boxes, [&shownWarning](QMessageBox* box) {
        if (shownWarning.isEmpty())
            shownWarning = KeepArtefactPicture(box->grab().toImage(), QStringLiteral("project"),
                                               QStringLiteral("damaged-project-refused"));
    });

    const struct
    {
        const char* project;
        bool untitled;
        int cut; // bytes of the file left
    } cases[] = {
        { "untitled, cut in the middle", true, bytes.size() / 2 },
        { "untitled, cut in the views", true, bytes.size() - 3 },
        { "saved, cut in the middle", false, bytes.size() / 2 },
        { "saved, cut in the views", false, bytes.size() - 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.project);
        // The project: the saved one opened again, or a new one with the same contents; then a
        // dataset added and not saved.
        controller->MarkProjectClean();
        if (c.untitled) {
            Trigger("New");
            AddProjectContents();
        } else {
            ASSERT_TRUE(controller->OpenProjectFile(whole));
            datasetId = savedDatasetId;
        }
        auto* geography = controller->GetVectorGeographies().first();
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int unsavedId = AddUnsavedDataset(geography->GetId());
        const QString path = controller->GetProjectPath();
        const QString title = controller->windowTitle();
        const QString log = controller->GetLogView()->toPlainText();
        const qint32 nextWeightSetId = AdjacencySet::NextId();
        const int version = loadingVersionNumber;

        const QString damaged = folder.filePath(QStringLiteral("damaged.qzp"));
        Write(damaged, bytes.left(c.cut));
        boxes.clear();
        chosen = damaged;
        Trigger("Open project");
        QCoreApplication::processEvents();

        EXPECT_EQ(
            boxes.join(QLatin1Char('|')).toStdString(),
            (QStringLiteral("Quorvanta: ") + corrupted + QStringLiteral("\n\n") + QFileInfo(damaged).absoluteFilePath())
                .toStdString());
        EXPECT_EQ(controller->GetGeoData().size(), 1);
        EXPECT_EQ(controller->GetVectorGeographies().value(geography->GetId()), geography);
        ExpectUnsavedDataset(geography->GetId(), unsavedId);
        QVector<double> values;
        QSet<int> missing;
        ASSERT_TRUE(source->GetVectorDataset(datasetId)->GetValues(0, 25, values, missing, false));
        EXPECT_EQ(values, QVector<double>({ 1.5, 2.5, 3.5 }));
        EXPECT_TRUE(controller->IsProjectDirty());
        EXPECT_EQ(controller->GetProjectPath(), c.untitled ? QString() : whole);
        EXPECT_EQ(controller->GetProjectPath(), path);
        EXPECT_EQ(controller->windowTitle(), title);
        EXPECT_EQ(controller->GetLogView()->toPlainText(), log);
        EXPECT_EQ(AdjacencySet::NextId(), nextWeightSetId);
        EXPECT_EQ(loadingVersionNumber, version);
    }
    EXPECT_FALSE(shownWarning.isEmpty());

    // The sound file: the modified project asks first, and No lets the file replace it.
    boxes.clear();
    chosen = whole;
    Trigger("Open project");
    EXPECT_EQ(boxes.join(QLatin1Char('|')).toStdString(), "Quorvanta: Save project?");
    EXPECT_EQ(controller->GetProjectPath(), whole);
    EXPECT_FALSE(controller->IsProjectDirty());
    ExpectProjectContents(controller->GetGeoData().firstKey());
}

TEST_F(ProjectFiles, ASaveThatCannotFinishKeepsThePreviousFile)
{
    const QByteArray old = StartWithSavedProject("old.qzp");

    // More geographies make the new file larger than the size the process may write.
    for (int i = 0; i < 6; ++i)
        ASSERT_GE(geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("more %1").arg(i)), 0);
    controller->MarkProjectDirty();

    rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = rlim_t(old.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    warnings.clear();
    Trigger("Save");
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(Bytes(chosen), old);
    ASSERT_EQ(warnings.size(), 1) << old.size() << " " << Bytes(chosen).size();
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("Quorvanta: The project could not be saved.\n")))
        << qPrintable(warnings.first());
    EXPECT_EQ(Bytes(chosen), old);
    EXPECT_TRUE(controller->IsProjectDirty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { QStringLiteral("old.qzp") })
        << "no partial file is left beside it";
}

TEST_F(ProjectFiles, ASaveCutShortInItsLastBytesKeepsThePreviousFile)
{
    const QByteArray old = StartWithSavedProject("old.qzp");
    for (int i = 0; i < 6; ++i)
        ASSERT_GE(geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("more %1").arg(i)), 0);

    // The size the new project takes, written once elsewhere.
    const QString probe = folder.filePath(QStringLiteral("probe.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(probe));
    const qint64 size = QFileInfo(probe).size();
    ASSERT_GT(size, old.size());
    ASSERT_TRUE(QFile::remove(probe));
    controller->MarkProjectDirty();

    // One byte short: every section goes out whole, and only the last buffered bytes, written when
    // the file is finished, are cut.
    rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = rlim_t(size - 1);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    warnings.clear();
    Trigger("Save");
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(warnings, QStringList { QStringLiteral("Quorvanta: The project could not be saved.\n"
                                                     "The file could not be written completely.") });
    EXPECT_EQ(Bytes(chosen), old);
    EXPECT_TRUE(controller->IsProjectDirty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { QStringLiteral("old.qzp") })
        << "no partial file is left beside it";

    // Without the limit the same save goes through.
    warnings.clear();
    Trigger("Save");
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    EXPECT_EQ(QFileInfo(chosen).size(), size);
    EXPECT_FALSE(controller->IsProjectDirty());
}

TEST_F(ProjectFiles, ASaveWhoseDataCannotReachTheDiskKeepsThePreviousFile)
{
    const QByteArray old = StartWithSavedProject("old.qzp");
    ASSERT_GE(geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("more")), 0);
    controller->MarkProjectDirty();

    warnings.clear();
    failingSync = true;
    Trigger("Save");
    failingSync = false;

    EXPECT_EQ(warnings, QStringList { QStringLiteral("Quorvanta: The project could not be saved.\n"
                                                     "The file could not be written completely.") });
    EXPECT_EQ(Bytes(chosen), old);
    EXPECT_TRUE(controller->IsProjectDirty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { QStringLiteral("old.qzp") });
}

TEST_F(ProjectFiles, ASaveCancelledByTheUserKeepsThePreviousFileWithoutAWarning)
{
    const QByteArray old = StartWithSavedProject("old.qzp");
    for (int i = 0; i < 6; ++i)
        ASSERT_GE(geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("more %1").arg(i)),
                  0);
    controller->MarkProjectDirty();

    ProgressCanceller cancel;
    warnings.clear();
    Trigger("Save");
    cancel.Stop();

    ASSERT_GT(cancel.Presses(), 0) << "the save never let the user press Cancel";
    EXPECT_EQ(Bytes(chosen), old);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    EXPECT_TRUE(controller->IsProjectDirty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { QStringLiteral("old.qzp") });
    // The next save, not cancelled, writes the whole project.
    Trigger("Save");
    EXPECT_NE(Bytes(chosen), old);
    EXPECT_FALSE(controller->IsProjectDirty());
}

TEST_F(ProjectFiles, ASaveIntoAReadOnlyFolderKeepsThePreviousFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    const QByteArray old = StartWithSavedProject("old.qzp");
    geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("more"));
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
    warnings.clear();
    Trigger("Save");
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(warnings, QStringList { QStringLiteral(
                            "Quorvanta: The project file can't be created in this location or overwritten") });
    EXPECT_EQ(Bytes(chosen), old);
}

} // namespace

namespace {

// The recent list: newest first, at most five, a known path moved to the top, the menu in step.
TEST_F(ProjectFiles, TheRecentListKeepsFiveNewestFirst)
{
    Start();
    QMenu* recent = controller->menuBar()->findChild<QMenu*>(QStringLiteral("Recent projects"));
    ASSERT_NE(recent, nullptr);
    QStringList paths;
    for (int i = 1; i <= 6; ++i) {
        paths.append(folder.filePath(QStringLiteral("p%1.qzp").arg(i)));
        Write(paths.last(), QByteArray("x"));
    }
    auto menuPaths = [recent] {
        QStringList result;
        for (QAction* action : recent->actions())
            result.append(action->data().toString());
        return result;
    };
    auto setting = [this] { return OwnSettings().value(QStringLiteral("Recent projects")).toStringList(); };

    for (int i = 0; i < 5; ++i)
        controller->AddRecentProject(paths[i]);
    const QStringList five { paths[4], paths[3], paths[2], paths[1], paths[0] };
    EXPECT_EQ(setting(), five);
    EXPECT_EQ(menuPaths(), five);
    EXPECT_EQ(recent->actions().first()->text(), QStringLiteral("p5.qzp"));

    controller->AddRecentProject(paths[4]); // already first: nothing changes
    EXPECT_EQ(setting(), five);
    controller->AddRecentProject(paths[2]); // third: moves to the top
    const QStringList moved { paths[2], paths[4], paths[3], paths[1], paths[0] };
    EXPECT_EQ(setting(), moved);
    EXPECT_EQ(menuPaths(), moved);

    controller->AddRecentProject(paths[5]); // a sixth: the oldest leaves setting and menu
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList six { paths[5], paths[2], paths[4], paths[3], paths[1] };
    EXPECT_EQ(setting(), six);
    EXPECT_EQ(menuPaths(), six);
}

} // namespace

namespace {

// A child process saving over the project file is killed at random instants: every time the file
// is the whole old project or the whole new one.
TEST_F(ProjectFiles, ASaveKilledAtAnyInstantLeavesTheOldOrTheNewFile)
{
    const QByteArray old = StartWithSavedProject("target.qzp");

    // A long log makes the new file several megabytes, so that a save takes a while.
    controller->AddToLog(QString(1 << 20, QLatin1Char('w')), true);
    const QString reference = folder.filePath(QStringLiteral("reference.qzp"));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(controller->WriteProjectFile(reference));
    const qint64 saveMicroseconds = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
    const QByteArray fresh = Bytes(reference);
    ASSERT_NE(fresh, old);

    std::mt19937 random(20);
    int sawOld = 0, sawNew = 0;
    for (int run = 0; run < 20; ++run) {
        Write(chosen, old);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            controller->WriteProjectFile(chosen);
            _exit(0);
        }
        usleep(useconds_t(random() % (2 * saveMicroseconds)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const QByteArray now = Bytes(chosen);
        ASSERT_TRUE(now == old || now == fresh) << "run " << run << ": " << now.size() << " bytes";
        (now == old ? sawOld : sawNew) += 1;
    }
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
}

} // namespace

// Views: each goes in as its record under its view number and comes back into the workspace
// under that number, maximized when one was, and is finished once the project is loaded.
class ProjectViews : public ProjectFiles
{
protected:
    template <class View>
    View* AddStandIn(const QString& title, qint64 time)
    {
        auto* view = new View;
        view->time = time;
        view->text = title;
        controller->AddView(view);
        view->parentWidget()->setWindowTitle(title);
        return view;
    }

    // The stand-in views of the workspace by view id.
    template <class View>
    QMap<int, View*> StandIns() const
    {
        QMap<int, View*> views;
        for (auto it = controller->GetViews().cbegin(); it != controller->GetViews().cend(); ++it)
            if (auto* view = dynamic_cast<View*>(it.value()))
                views.insert(it.key(), view);
        return views;
    }

    void Reopen()
    {
        controller->MarkProjectClean();
        Trigger("New");
        ASSERT_TRUE(controller->GetViews().isEmpty());
        ASSERT_TRUE(controller->OpenProjectFile(chosen)) << qPrintable(warnings.join('\n'));
    }

    // A project of the deeply nested ones: the section, how deep, and whether the check before the
    // close refuses it.
    struct DeepCase
    {
        const char* what;
        DeepNestingInputs::Section section;
        int levels;
        bool refusedByTheCheck;
    };

    // Starts the window with the base of the deeply nested projects saved and a new project open.
    void StartWithDeepNestingBase()
    {
        Start();
        ASSERT_TRUE(deep.SaveBase(*controller));
    }

    // The user's project that a refused file must leave as it was: untitled, three polygons with a
    // dataset, a map, and a dataset not saved.
    struct ChangedProject
    {
        int geographyId = -1;
        int unsavedId = -1;
        QString title;
        QString log;
        QList<int> viewIds;
    };

    void HoldChangedProject(ChangedProject& held)
    {
        AddProjectContents();
        AddStandIn<StandInMap>(QStringLiteral("Map: parcels"), 86400);
        held.geographyId = controller->GetGeoData().firstKey();
        held.unsavedId = AddUnsavedDataset(held.geographyId);
        held.title = controller->windowTitle();
        held.log = controller->GetLogView()->toPlainText();
        held.viewIds = StandIns<StandInMap>().keys();
        ASSERT_EQ(held.viewIds.size(), 1);
    }

    // Opens the file through the open command, the save question going through the program's
    // prompt hook (answered No) and no box of the program's own allowed: the file is refused as
    // damaged, the question asked only when the check before the close let the file through, and
    // the changed project stays, its datasets, views, title, log and modified mark with it. The
    // milliseconds the open took.
    qint64 OpenRefusedKeeping(const QString& path, bool refusedByTheCheck, const ChangedProject& held)
    {
        QStringList questions;
        const Controller::QuestionBox programQuestion = Controller::questionBox;
        Controller::questionBox =
            [&questions](const QString& title, const QString& text, QMessageBox::StandardButtons) {
            questions.append(title + QStringLiteral(": ") + text);
            return QMessageBox::No;
        };
        struct QuestionBack
        {
            Controller::QuestionBox box;
            ~QuestionBack() { Controller::questionBox = box; }
        } questionBack { programQuestion };
        QStringList boxes;
        const auto answerer = AnswerSaveQuestionNo(boxes);
        warnings.clear();
        chosen = path;
        QElapsedTimer open;
        open.start();
        Trigger("Open project");
        QCoreApplication::processEvents();
        const qint64 took = open.elapsed();

        EXPECT_EQ(boxes, QStringList());
        EXPECT_EQ(questions,
                  refusedByTheCheck ? QStringList() : QStringList { QStringLiteral("Quorvanta: Save project?") });
        EXPECT_EQ(warnings, QStringList { Refusal(corrupted, path) });
        EXPECT_EQ(controller->GetGeoData().keys(), QList<int> { held.geographyId });
        if (controller->GetGeoData().keys() == QList<int> { held.geographyId }) {
            ExpectProjectContents(held.geographyId);
            ExpectUnsavedDataset(held.geographyId, held.unsavedId);
        }
        EXPECT_TRUE(controller->IsProjectDirty());
        EXPECT_TRUE(controller->isWindowModified());
        EXPECT_EQ(controller->GetProjectPath(), QString());
        EXPECT_EQ(controller->windowTitle(), held.title);
        EXPECT_EQ(StandIns<StandInMap>().keys(), held.viewIds);
        if (StandIns<StandInMap>().keys() == held.viewIds) {
            EXPECT_EQ(StandIns<StandInMap>().first()->time, 86400);
        }
        EXPECT_EQ(controller->GetLogView()->toPlainText(), held.log);
        return took;
    }

    StandInViewKinds kinds;
    DeepNestingInputs deep;
};

TEST_F(ProjectViews, ViewsComeBackUnderTheirNumbersAndAreFinished)
{
    Start();
    AddProjectContents();
    auto* map = AddStandIn<StandInMap>(QStringLiteral("Map: parcels"), 86400);
    auto* table = AddStandIn<StandInTable>(QStringLiteral("Table: parcels"), 172800);
    AddStandIn<StandInGraph>(QStringLiteral("Graph"), 0);
    const int mapId = map->GetViewId();
    const int tableId = table->GetViewId();
    map->parentWidget()->showMaximized();
    chosen = folder.filePath(QStringLiteral("views.qzp"));
    Trigger("Save as");
    ASSERT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));

    Reopen();
    const QMap<int, StandInMap*> maps = StandIns<StandInMap>();
    const QMap<int, StandInTable*> tables = StandIns<StandInTable>();
    ASSERT_EQ(maps.keys(), QList<int> { mapId });
    ASSERT_EQ(tables.keys(), QList<int> { tableId });
    EXPECT_EQ(StandIns<StandInGraph>().size(), 1);
    EXPECT_EQ(maps[mapId]->time, 86400);
    EXPECT_EQ(maps[mapId]->text, QStringLiteral("Map: parcels"));
    EXPECT_EQ(tables[tableId]->time, 172800);
    EXPECT_EQ(maps[mapId]->GetViewId(), mapId);
    EXPECT_EQ(controller->GetWorkspace()->subWindowList().size(), 3);
    // One view was maximized: the views come back maximized.
    EXPECT_TRUE(maps[mapId]->parentWidget()->isMaximized());
    EXPECT_EQ(maps[mapId]->finished, 1);
    EXPECT_EQ(tables[tableId]->finished, 1);
    EXPECT_FALSE(controller->IsProjectDirty());

    // A view made after the load takes a new number.
    auto* later = AddStandIn<StandInMap>(QStringLiteral("Map: later"), 0);
    EXPECT_GT(later->GetViewId(), qMax(mapId, tableId));
}

TEST_F(ProjectViews, AKindThisVersionCannotOpenIsSkippedAndTheRestLoad)
{
    Start();
    AddProjectContents();
    AddStandIn<StandInGraph>(QStringLiteral("Graph"), 0);
    AddStandIn<StandInMap>(QStringLiteral("Map: parcels"), 5);
    chosen = folder.filePath(QStringLiteral("unknown.qzp"));
    Trigger("Save as");
    serialCreators().remove(MSerial::Tag("tsgr"));

    Reopen();
    EXPECT_EQ(StandIns<StandInGraph>().size(), 0);
    ASSERT_EQ(StandIns<StandInMap>().size(), 1);
    EXPECT_EQ(StandIns<StandInMap>().first()->time, 5);
    const QString log = controller->GetLogView()->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("Note: 1 of the project's views were left out of the opened project: the "
                                            "file holds them as a kind of view this program does not have. The "
                                            "project's data and its other views are open.")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("version"))) << log.toStdString();
}

namespace {

// A graph window of a kind the program does not have; its records carry the tag it is given.
class RidgePlot : public StandInView<MFrameWindow>
{
public:
    int GetSerialId() const override { return writtenTag; }
    static MSerial* Create()
    {
        ++made;
        return new RidgePlot;
    }

    int writtenTag = MSerial::Tag("rdgp");
    static int made;
};

int RidgePlot::made = 0;

} // namespace

TEST_F(ProjectViews, TheProgramsViewKindsKeepTheirTagsAndTheTagsOfEarlierVersions)
{
    Start();
    const QStringList program { "map window",
                                "table",
                                "map stack",
                                "layer canvas",
                                "map layer",
                                "graph window",
                                "animated graph window",
                                "scatterplot",
                                "two-time scatterplot",
                                "histogram",
                                "2D histogram",
                                "time plot",
                                "PC plot",
                                "box plot",
                                "variogram cloud" };
    const auto names = [] {
        QStringList names;
        for (const ViewKindRegistry::Kind& kind : ViewKindRegistry::Kinds())
            names << kind.name;
        return names;
    };
    EXPECT_EQ(names(), program);
    const struct
    {
        const char tag[5];
        const char* kind;
    } tags[] = { { "mapw", "map window" },
                 { "mapv", "map window" },
                 { "tabl", "table" },
                 { "mpsk", "map stack" },
                 { "lcnv", "layer canvas" },
                 { "mplr", "map layer" },
                 { "tmgw", "graph window" },
                 { "tmgf", "graph window" },
                 { "hswd", "histogram" },
                 { "hsvw", "histogram" },
                 { "angw", "animated graph window" },
                 { "grph", "animated graph window" },
                 { "spwd", "scatterplot" },
                 { "spvw", "scatterplot" },
                 { "h2wd", "2D histogram" },
                 { "h2vw", "2D histogram" },
                 { "bpwd", "box plot" },
                 { "bxpv", "box plot" },
                 { "tspw", "two-time scatterplot" },
                 { "tspv", "two-time scatterplot" },
                 { "tpwd", "time plot" },
                 { "tpvw", "time plot" },
                 { "pcwd", "PC plot" },
                 { "pcvw", "PC plot" },
                 { "vcwd", "variogram cloud" },
                 { "vcvw", "variogram cloud" } };
    for (const auto& t : tags) {
        const ViewKindRegistry::Kind* kind = ViewKindRegistry::KindOf(MSerial::Tag(t.tag));
        ASSERT_TRUE(kind) << t.tag;
        EXPECT_EQ(kind->name, QString::fromLatin1(t.kind)) << t.tag;
        EXPECT_EQ(serialCreators().value(MSerial::Tag(t.tag)), kind->create) << t.tag;
    }
    EXPECT_EQ(ViewKindRegistry::KindOf(MSerial::Tag("mapv"))->tag, MSerial::Tag("mapw"));
    EXPECT_EQ(ViewKindRegistry::KindOf(MSerial::Tag("tmgf"))->tag, MSerial::Tag("tmgw"));
    EXPECT_FALSE(ViewKindRegistry::KindOf(MSerial::Tag("rdgp")));
    // The main window registered them at start-up: once more changes nothing.
    ViewRecordTypes::Register();
    EXPECT_EQ(names(), program);
}

// A kind registered here alone comes back through its own creator, from records under its tag and
// under the tag of an earlier version, until it leaves the registry and its windows are skipped.
TEST_F(ProjectViews, AViewKindRegisteredAloneOpensAgainFromItsTagsUntilItLeaves)
{
    Start();
    AddProjectContents();
    ViewKindRegistry::Register(
        { QStringLiteral("ridge plot"), MSerial::Tag("rdgp"), { MSerial::Tag("rdg0") }, &RidgePlot::Create });
    AddStandIn<RidgePlot>(QStringLiteral("Ridges of yield"), 0);
    AddStandIn<RidgePlot>(QStringLiteral("Older ridges"), 0)->writtenTag = MSerial::Tag("rdg0");
    chosen = folder.filePath(QStringLiteral("ridges.qzp"));
    Trigger("Save as");
    ASSERT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));

    RidgePlot::made = 0;
    Reopen();
    EXPECT_EQ(RidgePlot::made, 2);
    QStringList texts;
    for (RidgePlot* plot : StandIns<RidgePlot>())
        texts << plot->text;
    texts.sort();
    EXPECT_EQ(texts, QStringList({ "Older ridges", "Ridges of yield" }));
    EXPECT_EQ(controller->GetWorkspace()->subWindowList().size(), 2);

    ViewKindRegistry::Unregister(MSerial::Tag("rdgp"));
    EXPECT_FALSE(serialCreators().contains(MSerial::Tag("rdgp")));
    EXPECT_FALSE(serialCreators().contains(MSerial::Tag("rdg0")));
    RidgePlot::made = 0;
    Reopen();
    EXPECT_EQ(RidgePlot::made, 0);
    EXPECT_TRUE(StandIns<RidgePlot>().isEmpty());
    EXPECT_TRUE(controller->GetLogView()->toPlainText().contains(QStringLiteral("2 of the project's views")));
}

TEST_F(ProjectViews, CancelWhileViewsAreReadKeepsTheViewsReadBefore)
{
    Start();
    AddProjectContents();
    AddStandIn<StandInMap>(QStringLiteral("first"), 1);
    AddStandIn<StandInMap>(QStringLiteral("second"), 2)->cancelWhenRead = true;
    AddStandIn<StandInMap>(QStringLiteral("third"), 3);
    // Stacking order decides the order of the records: the first made is lowest.
    chosen = folder.filePath(QStringLiteral("cancel.qzp"));
    Trigger("Save as");

    Reopen();
    const QList<StandInMap*> maps = StandIns<StandInMap>().values();
    ASSERT_EQ(maps.size(), 1);
    EXPECT_EQ(maps.first()->text, QStringLiteral("first"));
    EXPECT_EQ(controller->GetGeoData().size(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
}

TEST_F(ProjectViews, ClosingAViewTakesItOutOfTheOtherViewsSynchronisation)
{
    Start();
    AddProjectContents();
    auto* first = AddStandIn<StandInMap>(QStringLiteral("first"), 1);
    auto* second = AddStandIn<StandInTable>(QStringLiteral("second"), 2);
    first->SetTimeSyncWindows({ second->GetViewId() }, 7);
    const int secondId = second->GetViewId();
    second->parentWidget()->close();
    QTRY_VERIFY_WITH_TIMEOUT(!controller->GetViews().contains(secondId), 5000);
    EXPECT_TRUE(first->GetTimeSyncWindows().isEmpty());
    EXPECT_EQ(first->time, 7);
}

// The dock layout is part of the file: a floating dock comes back where it floated; a layout that
// Qt could not take is not applied, and a dock floating out of sight comes back into the window.
TEST_F(ProjectViews, TheDockLayoutIsRestoredWhenItIsSoundAndDocksStayInSight)
{
    Start();
    AddProjectContents();
    auto* log = qobject_cast<QDockWidget*>(controller->GetLogView()->parentWidget());
    ASSERT_NE(log, nullptr);
    log->setFloating(true);
    log->setGeometry(120, 130, 300, 200);
    chosen = folder.filePath(QStringLiteral("layout.qzp"));
    Trigger("Save as");
    const QByteArray saved = Bytes(chosen);
    const QByteArray layout = controller->saveState(0);
    const int at = saved.indexOf(layout);
    ASSERT_GT(at, 0);

    log->setFloating(false);
    Reopen();
    EXPECT_TRUE(log->isFloating());
    EXPECT_EQ(log->geometry().topLeft(), QPoint(120, 130));

    // Damaged layouts: bytes flipped inside the layout. None may crash the program; each file
    // either opens or is refused, and a layout refused leaves a note.
    std::mt19937 random(23);
    for (int n = 0; n < 12; ++n) {
        QByteArray damaged = saved;
        const int offset = at + 4 + int(random() % unsigned(layout.size() - 4));
        damaged[offset] = char(damaged[offset] ^ char(1 << (random() % 8)));
        Write(chosen, damaged);
        controller->MarkProjectClean();
        controller->OpenProjectFile(chosen);
        EXPECT_TRUE(controller->IsProjectOpen()) << offset;
    }

    // A dock that floated off every screen comes back into sight (Qt itself may already pull a
    // floating dock onto the screen; otherwise it is docked).
    Write(chosen, saved);
    controller->MarkProjectClean();
    ASSERT_TRUE(controller->OpenProjectFile(chosen));
    log->setFloating(true);
    log->setGeometry(-30000, -30000, 300, 200);
    Trigger("Save");
    log->setFloating(false);
    Reopen();
    EXPECT_TRUE(!log->isFloating()
                || log->frameGeometry().intersects(QGuiApplication::primaryScreen()->availableGeometry()));
}

TEST_F(ProjectViews, AFileOfDataAloneAnnouncesItsGeographiesAsNew)
{
    Start();
    const int id = AddProjectContents();
    chosen = folder.filePath(QStringLiteral("data.qzp"));
    Trigger("Save as");
    QByteArray bytes = Bytes(chosen);
    // By hand: "4.0.21" (4 + 12 bytes), "Quorvanta" (4 + 18), the colour (1 + 5 x 2), the tabbed
    // byte, then the data-only byte at 16 + 22 + 11 + 1 = 50.
    ASSERT_EQ(bytes[50], '\0');
    bytes[50] = 1;
    Write(chosen, bytes);
    Trigger("New");
    QList<int> announced;
    QObject::connect(&controller->Notices(), &GeographyNotices::NewGeographyCreated,
                     [&announced](MGeoData* geography) { announced.append(geography->GetId()); });
    ASSERT_TRUE(controller->OpenProjectFile(chosen)) << qPrintable(warnings.join('\n'));
    EXPECT_EQ(announced, QList<int> { id });
    ExpectProjectContents(id);
}

// A map stack (the "mpsk" record of the older drawing surface) comes back as its window, with its
// layers on their geographies, drawn once the project is open.
TEST_F(ProjectViews, AMapStackOpensWithItsLayersDrawn)
{
    Start();
    const int id = geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("parcels"));
    ASSERT_GE(id, 0);
    auto* window = new MMapStackWindow;
    MGeoLayer* layer =
        window->GetMapStack()->CreateLayer(controller->GetGeography(id), QStringLiteral("parcels"), DataId(-1), 0);
    ASSERT_NE(layer, nullptr);
    const QColor fill(20, 160, 40);
    layer->SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(fill, 1, 1), DataId(-1)));
    controller->AddView(window);
    chosen = folder.filePath(QStringLiteral("stack.qzp"));
    Trigger("Save as");
    ASSERT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));

    Reopen();
    const QMap<int, MMapStackWindow*> stacks = StandIns<MMapStackWindow>();
    ASSERT_EQ(stacks.size(), 1);
    const QList<MGeoLayer*> layers = stacks.first()->GetMapStack()->GetGeoLayers();
    ASSERT_EQ(layers.size(), 1);
    EXPECT_EQ(layers.first()->GetName(), QStringLiteral("parcels"));
    ASSERT_NE(layers.first()->GetGeoData(), nullptr);
    EXPECT_EQ(layers.first()->GetGeoData()->GetName(), QStringLiteral("parcels"));
    // The three polygons lie over (1, 1)-(4, 2): the middle of the first is filled.
    MLayerView* view = stacks.first()->GetMapStack()->GetView();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
        const QPoint inside = view->WorldToPixel(QRectF(), QPointF(1.5, 1.5)).toPoint();
        return view->isVisible() && view->grab().toImage().pixelColor(inside) == fill;
        },
        5000));
    // A geography that goes takes its layers with it.
    controller->RemoveGeography(id);
    EXPECT_TRUE(stacks.first()->GetMapStack()->GetGeoLayers().isEmpty());
    view->repaint();
}

namespace {

// A file of version 2.2.5, whose view records kept no length, made of one this version wrote whose
// last record is its one view, tagged as given: the version text put back and the view's length
// taken out.
QByteArray OlderFile(QByteArray bytes, const char* tag)
{
    QByteArray older;
    QDataStream out(&older, QIODevice::WriteOnly);
    out << QStringLiteral("2.2.5");
    // "4.0.21": a 4-byte count and 6 UTF-16 units.
    bytes.replace(0, 4 + 12, older);
    const int at = bytes.lastIndexOf(tag);
    if (at < 0 || bytes.size() < at + 12)
        return QByteArray();
    // The view record: tag, flags, length, then the payload up to the end of the file.
    QDataStream in(bytes.mid(at + 8, 4));
    quint32 length = 0;
    in >> length;
    if (qint64(length) != bytes.size() - (at + 12))
        return QByteArray();
    return bytes.remove(at + 8, 4);
}

// The files in the folder that this process holds open, as their permission bits ("600"), and,
// below them, the names the folder lists ("name 600"). A temporary file may have no name at all
// (Linux's unnamed temporary files): then only the open one shows.
QStringList FilesAndModes(const QString& folder)
{
    auto mode = [](const QString& path) {
        struct stat status
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? QString::number(status.st_mode & 0777, 8)
                                                                         : QStringLiteral("?");
    };
    QStringList files;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& descriptor : descriptors.entryList(QDir::Files | QDir::System)) {
        const QString link = descriptors.filePath(descriptor);
        if (QFile::symLinkTarget(link).startsWith(folder + QLatin1Char('/')))
            files << mode(link);
    }
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files << name + QStringLiteral(" ") + mode(QDir(folder).filePath(name));
    return files;
}

// Clicks Cancel on the progress dialog of a project's load, as a user would, as soon as it shows
// one; notes for each such dialog whether it had the button.
class LoadCanceller
{
public:
    explicit LoadCanceller(std::function<void()> beforeClick) : mBeforeClick(std::move(beforeClick))
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            QProgressDialog* dialog = VELT_Progress::Dialog();
            if (!dialog || dialog == mLast || dialog->windowTitle() != QStringLiteral("Loading"))
                return;
            mLast = dialog;
            auto* cancel = dialog->findChild<QPushButton*>();
            buttons.append(cancel != nullptr);
            if (cancel) {
                mBeforeClick();
                cancel->click();
            }
        });
        mTimer.start(0);
    }

    QList<bool> buttons;

private:
    std::function<void()> mBeforeClick;
    QTimer mTimer;
    QPointer<QProgressDialog> mLast;
};

} // namespace

// A load can fail after the check let the file through, once the open project is closed: the
// views of a file older than 2.2.6 only the views themselves can read, and the user may cancel.
// A project its file does not hold as it is then comes back from the copy set aside before the
// close, a private file that is gone afterwards: untitled or saved, with its views, its unsaved
// changes, its title and its modified flag. A project saved as it is comes back from its file.
TEST_F(ProjectViews, ALoadThatFailsAfterTheCheckBringsTheOpenProjectBackAsItWas)
{
    Start();
    // The older file: a graph and nothing else, which this version reads as it stands.
    AddStandIn<StandInGraph>(QStringLiteral("Graph of an older version"), 0);
    chosen = folder.filePath(QStringLiteral("older.qzp"));
    Trigger("Save as");
    const QByteArray olderBytes = OlderFile(Bytes(chosen), "tsgr");
    ASSERT_FALSE(olderBytes.isEmpty());
    Write(chosen, olderBytes);
    controller->MarkProjectClean();
    Trigger("New");
    ASSERT_TRUE(controller->OpenProjectFile(chosen)) << qPrintable(warnings.join('\n'));
    EXPECT_EQ(loadingVersionNumber, 202005);
    ASSERT_EQ(StandIns<StandInGraph>().size(), 1);
    EXPECT_EQ(StandIns<StandInGraph>().first()->text, QStringLiteral("Graph of an older version"));

    // Damaged in its view: a tag no version wrote, which an older file cannot pass over; cut in
    // the view's payload.
    const QString unknownTag = folder.filePath(QStringLiteral("older-unknown-tag.qzp"));
    QByteArray bytes = olderBytes;
    bytes[bytes.lastIndexOf("tsgr") + 3] = 'x';
    Write(unknownTag, bytes);
    const QString cut = folder.filePath(QStringLiteral("older-cut.qzp"));
    Write(cut, olderBytes.left(olderBytes.size() - 3));

    // The project of the user: three polygons with their dataset and a map, saved.
    Trigger("New");
    AddProjectContents();
    AddStandIn<StandInMap>(QStringLiteral("Map: parcels"), 86400);
    chosen = folder.filePath(QStringLiteral("whole.qzp"));
    Trigger("Save as");
    const QString whole = chosen;
    const int savedDatasetId = datasetId;
    // A sound file of this version, whose load the user cancels.
    const QString another = folder.filePath(QStringLiteral("another.qzp"));
    Write(another, Bytes(whole));

    // The temporary folder of the user, here of this test alone.
    const QString temporary = folder.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    const QByteArray userTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.toLocal8Bit());
    struct TemporaryBack
    {
        QByteArray value;
        ~TemporaryBack()
        {
            if (value.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", value);
        }
    } temporaryBack { userTemporary };

    QStringList boxes;
    const auto answerer = AnswerSaveQuestionNo(boxes);
    // What the temporary folder holds while the failure is told or Cancel is pressed.
    QStringList keptWhileFailing;
    Controller::warningBox = [&](const QString& title, const QString& text) {
        warnings.append(title + QStringLiteral(": ") + text);
        keptWhileFailing = FilesAndModes(temporary);
    };

    enum Project { Untitled, SavedModified, SavedClean };
    const struct
    {
        const char* what;
        Project project;
        const QString& file;
        bool cancel;
    } cases[] = {
        { "untitled, an older file with an unknown view tag", Untitled, unknownTag, false },
        { "untitled, an older file cut in its view", Untitled, cut, false },
        { "untitled, a load cancelled", Untitled, another, true },
        { "saved and changed, an older file with an unknown view tag", SavedModified, unknownTag, false },
        { "saved and changed, an older file cut in its view", SavedModified, cut, false },
        { "saved and changed, a load cancelled", SavedModified, another, true },
        { "saved as it is, an older file cut in its view", SavedClean, cut, false },
    };
    // Each case on its own: one that fails leaves the others to run.
    for (const auto& c : cases) {
        [&] {
            SCOPED_TRACE(c.what);
            controller->MarkProjectClean();
            if (c.project == Untitled) {
                Trigger("New");
                AddProjectContents();
                AddStandIn<StandInMap>(QStringLiteral("Map: parcels"), 86400);
            } else {
                ASSERT_TRUE(controller->OpenProjectFile(whole)) << qPrintable(warnings.join('\n'));
                datasetId = savedDatasetId;
            }
            const int geographyId = controller->GetGeoData().firstKey();
            const int unsavedId = c.project == SavedClean ? -1 : AddUnsavedDataset(geographyId);
            const QString path = controller->GetProjectPath();
            const QString title = controller->windowTitle();
            const QString log = controller->GetLogView()->toPlainText();
            const QList<int> viewIds = StandIns<StandInMap>().keys();
            ASSERT_EQ(viewIds.size(), 1);

            boxes.clear();
            warnings.clear();
            keptWhileFailing.clear();
            std::unique_ptr<LoadCanceller> canceller;
            if (c.cancel)
                canceller = std::make_unique<LoadCanceller>([&] { keptWhileFailing = FilesAndModes(temporary); });
            chosen = c.file;
            Trigger("Open project");
            QCoreApplication::processEvents();

            const QStringList question { QStringLiteral("Quorvanta: Save project?") };
            EXPECT_EQ(boxes, c.project == SavedClean ? QStringList() : question);
            EXPECT_EQ(warnings, c.cancel ? QStringList() : QStringList { Refusal(corrupted, c.file) });
            if (c.cancel) {
                // Cancel on the load; the project's coming back has no Cancel to press.
                ASSERT_TRUE(canceller);
                EXPECT_EQ(canceller->buttons, (QList<bool> { true, false }));
            }
            if (c.project == SavedClean) {
                // Nothing set aside: the file holds the project.
                EXPECT_EQ(keptWhileFailing, QStringList());
            } else {
                // One file open, readable by its owner alone, named in the folder or not at all.
                EXPECT_EQ(keptWhileFailing.value(0), QStringLiteral("600")) << qPrintable(keptWhileFailing.join('\n'));
                if (keptWhileFailing.size() > 1) {
                    ASSERT_EQ(keptWhileFailing.size(), 2) << qPrintable(keptWhileFailing.join('\n'));
                    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Quorvanta-open-project-.*\\.qzp 600$"))
                                    .match(keptWhileFailing[1])
                                    .hasMatch())
                        << qPrintable(keptWhileFailing[1]);
                }
            }
            EXPECT_EQ(FilesAndModes(temporary), QStringList());

            ASSERT_EQ(controller->GetGeoData().keys(), QList<int> { geographyId });
            ExpectProjectContents(geographyId);
            if (c.project != SavedClean)
                ExpectUnsavedDataset(geographyId, unsavedId);
            EXPECT_EQ(controller->IsProjectDirty(), c.project != SavedClean);
            EXPECT_EQ(controller->isWindowModified(), c.project != SavedClean);
            EXPECT_EQ(controller->GetProjectPath(), path);
            EXPECT_EQ(controller->GetProjectPath(), c.project == Untitled ? QString() : whole);
            EXPECT_EQ(controller->windowTitle(), title);
            ASSERT_EQ(StandIns<StandInMap>().keys(), viewIds);
            EXPECT_EQ(StandIns<StandInMap>().first()->time, 86400);
            if (c.project == SavedClean)
                EXPECT_TRUE(
                    controller->GetLogView()->toPlainText().contains(QStringLiteral("whole.qzp was opened again")));
            else
                EXPECT_EQ(controller->GetLogView()->toPlainText(), log);
            // The recent list names only the files the user opened.
            for (const QString& recent : OwnSettings().value(QStringLiteral("Recent projects")).toStringList())
                EXPECT_FALSE(recent.startsWith(temporary)) << qPrintable(recent);
            }();
    }
}

// Sections nested far deeper than the program writes them, as the hand-made inputs that overflowed
// the readers' stacks (the variogram-model tree, a task tab's parameter XML, a dataset's colour
// scheme) or made each map window's layer a whole map window: each is refused through the open
// command as a damaged file, and the changed project that was open stays as it was. The first three
// the check refuses before anything is asked; the map's record only the views can read, so the
// project set aside comes back.
TEST_F(ProjectViews, SectionsNestedFarDeeperThanTheProgramWritesAreRefusedAndTheChangedProjectStays)
{
    StartWithDeepNestingBase();
    const DeepCase cases[] = {
        { "variogram-model tree 60,000 entries deep", DeepNestingInputs::VariogramTree, 60000, true },
        { "task tab parameter XML 30,000 elements deep", DeepNestingInputs::TaskTabXml, 30000, true },
        { "dataset colour scheme 300,000 elements deep", DeepNestingInputs::ColorSchemeXml, 300000, true },
        { "map windows as layers, 2,000 deep", DeepNestingInputs::MapInMap, 2000, false },
        { "variogram-model tree one entry past the limit", DeepNestingInputs::VariogramTree, 9, true },
        { "task tab parameter XML one element past the limit", DeepNestingInputs::TaskTabXml, 17, true },
        { "dataset colour scheme one element past the limit", DeepNestingInputs::ColorSchemeXml, 17, true },
        { "a map window as a map window's layer", DeepNestingInputs::MapInMap, 2, false },
    };
    ChangedProject held;
    ASSERT_NO_FATAL_FAILURE(HoldChangedProject(held));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = deep.Nested(c.section, c.levels);
        ASSERT_FALSE(bytes.isEmpty());
        const QString path = folder.filePath(QStringLiteral("deep.qzp"));
        Write(path, bytes);
        OpenRefusedKeeping(path, c.refusedByTheCheck, held);
    }
}

// Logs that the view could not show at once are refused through the open command within a second,
// before the changed project that was open is closed: tables and divisions one past the measure's
// limits, the logs whose nesting or size hides in character references or single quotes, each
// form Qt reads, then the plain ones 20 to 100,000 deep. A log the check let through would be
// shown, and the later ones take the view's time or its whole stack: the cases run from the
// cheapest to show on and stop at the first that is not refused, so that with the check gone the
// test fails here, by name, in about a second.
TEST_F(ProjectViews, LogsTheViewCouldNotShowAtOnceAreRefusedBeforeTheOpenProjectIsClosed)
{
    StartWithDeepNestingBase();
    struct Case
    {
        QString what;
        QByteArray bytes;
    };
    QList<Case> cases;
    const auto plain = [this, &cases](const char* what, DeepNestingInputs::Section section, int levels) {
        cases.append({ QString::fromLatin1(what), deep.Nested(section, levels) });
    };
    plain("tables one past the limit", DeepNestingInputs::LogTables, RichTextCost::kDeepestTables + 1);
    plain("divisions one past the limit", DeepNestingInputs::LogDivs, RichTextCost::kDeepestElements - 1);
    for (const DeepNestingInputs::Log& log : DeepNestingInputs::HiddenLogs())
        cases.append({ QString::fromLatin1(log.name), deep.WithLog(log.html) });
    plain("tables 20 deep", DeepNestingInputs::LogTables, 20);
    plain("tables 6,000 deep", DeepNestingInputs::LogTables, 6000);
    plain("tables 100,000 deep", DeepNestingInputs::LogTables, 100000);
    plain("divisions 6,000 deep", DeepNestingInputs::LogDivs, 6000);
    plain("divisions 100,000 deep", DeepNestingInputs::LogDivs, 100000);

    ChangedProject held;
    ASSERT_NO_FATAL_FAILURE(HoldChangedProject(held));
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.what));
        ASSERT_FALSE(c.bytes.isEmpty());
        const QString path = folder.filePath(QStringLiteral("log.qzp"));
        Write(path, c.bytes);
        EXPECT_LT(OpenRefusedKeeping(path, true, held), 1000);
        if (HasFailure())
            break;
    }
}

// A log that shows at once but that the view would write back past the measure's limits is refused
// as the others are, since the project saved with it would not open again (3,000 cells in a
// table's cell: the measure's 18,000 units of the 20,000 allowed, each cell written back as its
// tag, a paragraph and a line, 27,000 and more). What opens, saves, and the saved file opens again
// with the same log.
TEST_F(ProjectViews, ALogTheViewWouldWriteBackPastTheLimitsIsRefusedAndWhatOpensSavesAndOpensAgain)
{
    StartWithDeepNestingBase();
    ChangedProject held;
    ASSERT_NO_FATAL_FAILURE(HoldChangedProject(held));
    for (const DeepNestingInputs::Log& log : DeepNestingInputs::LogsWrittenBackPastTheLimits()) {
        SCOPED_TRACE(log.name);
        ASSERT_EQ(RichTextCost::Measure(log.html), RichTextCost::Quick);
        const QString path = folder.filePath(QStringLiteral("log.qzp"));
        Write(path, deep.WithLog(log.html));
        OpenRefusedKeeping(path, true, held);
    }

    const QString opened[] = {
        QStringLiteral("<table><tr><td><table>") + QStringLiteral("<tr><td>x</td></tr>").repeated(500)
            + QStringLiteral("</table></td></tr></table>"),
        QStringLiteral("<ul><li>a").repeated(20) + QStringLiteral("<a href=\"x\">y"),
    };
    for (const QString& html : opened) {
        SCOPED_TRACE(qPrintable(html.left(60)));
        const QString path = folder.filePath(QStringLiteral("log.qzp"));
        Write(path, deep.WithLog(html));
        controller->MarkProjectClean();
        ASSERT_TRUE(controller->OpenProjectFile(path)) << qPrintable(warnings.join('\n'));
        const QString log = controller->GetLogView()->toPlainText();
        chosen = folder.filePath(QStringLiteral("saved.qzp"));
        Trigger("Save as");
        warnings.clear();
        Reopen();
        EXPECT_EQ(warnings, QStringList());
        EXPECT_TRUE(controller->GetLogView()->toPlainText().startsWith(log));
    }
}

// The same sections at the deepest nesting their readers take, and the program's own project with
// each section as deep as the program writes it (a geography, a dataset and a model in the
// variogram-model tree, a categorical colour scheme kept by a dataset, a task tab, a map with a
// layer): all open, and the program's own come back as they were saved.
TEST_F(ProjectViews, TheDeepestNestingTheProgramWritesOpensAgain)
{
    StartWithDeepNestingBase();
    const DeepCase cases[] = {
        { "variogram-model tree", DeepNestingInputs::VariogramTree, VariogramModelItem::kDeepestLevel, false },
        { "task tab parameter XML", DeepNestingInputs::TaskTabXml, ParameterList::kDeepestXml, false },
        { "dataset colour scheme", DeepNestingInputs::ColorSchemeXml, ColorSchemeXmlReader::kDeepestNesting, false },
        { "a map window with its layer, as the program writes it", DeepNestingInputs::MapInMap, 1, false },
        { "log tables", DeepNestingInputs::LogTables, RichTextCost::kDeepestTables, false },
        // Within the html and body elements.
        { "log divisions", DeepNestingInputs::LogDivs, RichTextCost::kDeepestElements - 2, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(QStringLiteral("deepest.qzp"));
        Write(path, deep.Nested(c.section, c.levels));
        warnings.clear();
        controller->MarkProjectClean();
        EXPECT_TRUE(controller->OpenProjectFile(path));
        EXPECT_EQ(warnings, QStringList());
        EXPECT_EQ(controller->GetGeoData().size(), 1);
    }

    // The program's own.
    controller->MarkProjectClean();
    Trigger("New");
    const int geographyId = AddProjectContents();
    MGeoVectorData* geography = controller->GetVectorGeography(geographyId);
    MVectorDataSource* source = geography->GetVectorDataSource();
    VariogramModel model;
    model.name = QStringLiteral("spherical fit");
    model.datasetId = DataId(datasetId);
    source->AddVariogramModel(DataId(datasetId), model);
    // The deepest scheme the program writes: a category's value lies five levels down.
    QList<AttributeCategory> categories;
    for (double value : { 1.5, 2.5 }) {
        AttributeCategory category;
        category.values.insert(MDatum(value));
        category.color = QColor(10, 20, int(value * 10));
        category.label = QString::number(value);
        categories << category;
    }
    const QString scheme = MCategoricalColorScheme(categories, QStringLiteral("k")).WriteXml();
    ASSERT_EQ(XmlNesting::Measure(scheme, 5), XmlNesting::Within);
    ASSERT_EQ(XmlNesting::Measure(scheme, 4), XmlNesting::TooDeep);
    source->SetMetaData(datasetId, QStringLiteral("Color scheme"), scheme);
    DeepNestingInputs::OpenMethodTab(*controller);
    MMapWindow* map = nullptr;
    controller->NewMapWindow(QStringLiteral("parcels"), 0, geography, map, QStringLiteral("Map: parcels"), DataId(-1));
    ASSERT_NE(map, nullptr);
    auto* tree = controller->GetVariogramModelsView();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    ASSERT_EQ(tree->topLevelItem(0)->child(0)->childCount(), 1);
    // Method reports as the methods write them, tables of a row per time or term, many of them:
    // a log long and flat.
    for (int run = 0; run < 300; ++run) {
        QString report =
            QStringLiteral("<b>Univariate Moran's I</b> run %1<p><table border=\"1\"><tr><td><b>Time</b></td>"
                           "<td><b>Moran's I</b></td><td><b>P value</b></td></tr>")
                .arg(run);
        for (int row = 0; row < 20; ++row)
            report += QStringLiteral("<tr><td>[%1, %2)</td><td>0.48</td><td>0.001</td></tr>").arg(row).arg(row + 1);
        controller->AddToLog(report + QStringLiteral("</table>"), true);
    }
    const QString ownLog = controller->GetLogView()->toPlainText();
    ASSERT_EQ(RichTextCost::Measure(controller->GetLogView()->toHtml()), RichTextCost::Quick);
    chosen = folder.filePath(QStringLiteral("own.qzp"));
    Trigger("Save as");
    Reopen();

    EXPECT_EQ(warnings, QStringList());
    EXPECT_TRUE(controller->GetLogView()->toPlainText().startsWith(ownLog));
    geography = controller->GetVectorGeographies().first();
    source = geography->GetVectorDataSource();
    EXPECT_EQ(source->GetMetaData(datasetId, QStringLiteral("Color scheme")).toString(), scheme);
    EXPECT_TRUE(MColorScheme::CreateFromXml(scheme));
    tree = controller->GetVariogramModelsView();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    ASSERT_EQ(tree->topLevelItem(0)->child(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("spherical fit"));
    EXPECT_EQ(controller->GetTaskManager()->tabWidget()->count(), 1);
    EXPECT_EQ(controller->GetMapWindows().size(), 1);
}

// How long an open of a large project keeps the main thread, and the whole-file check within it:
// a grid of unit squares (QV_TIME_PROJECT_OPEN squares a side, 200 when the value is no number)
// with one value each, saved, checked, set aside, and opened over a project saved as it is and
// over one changed, which is set aside first. Run when QV_TIME_PROJECT_OPEN is set; the times in
// milliseconds are the test's properties, the save's beside them.
TEST_F(ProjectFiles, TheOpenOfALargeProjectIsTimedWithItsCheck)
{
    if (qEnvironmentVariableIsEmpty("QV_TIME_PROJECT_OPEN"))
        GTEST_SKIP() << "set QV_TIME_PROJECT_OPEN to time the open of a large project";
    const int side = qEnvironmentVariableIntValue("QV_TIME_PROJECT_OPEN") > 1
                         ? qEnvironmentVariableIntValue("QV_TIME_PROJECT_OPEN")
                         : 200;
    Start();
    VELTBuilder builder(RectInT(Rect2D { 0, double(side), 0, double(side) }, timeRange(0, 100, true, true)), nullptr,
                        nullptr);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            builder.CreateChain({ new KRPolygon(QVector<QPointF> { { double(column), double(row) },
                                                                   { column + 1.0, double(row) },
                                                                   { column + 1.0, row + 1.0 },
                                                                   { double(column), row + 1.0 } }) },
                                { timeRange(0, 100, true, true) }, -1);
    const QString geometry = folder.filePath(QStringLiteral("grid.geo"));
    ASSERT_TRUE(builder.Finish(geometry.toLocal8Bit().constData(), nullptr));
    const int id = controller->AddNewVectorGeography(geometry, QStringLiteral("grid"),
                                                     QStringLiteral("Built by a test"), DateOnly, -1, nullptr);
    ASSERT_GE(id, 0);
    MVectorDataSource* source = controller->GetVectorGeography(id)->GetVectorDataSource();
    const int dataset = source->NewVectorDataset(QStringLiteral("value"), 1, MVectorDataset::TimeSeries, 1, QString());
    for (int i = 0; i < side * side; ++i) {
        QMap<TimeStamp, double> series;
        series.insert(TimeStamp(0, 100, true, true), 0.25 * i);
        source->GetVectorDataset(dataset)->SetTimeSeriesData(i, 0, series, false);
    }
    source->AnnounceNewDataset(DataId(dataset), false);

    const QString path = folder.filePath(QStringLiteral("grid.qzp"));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(controller->WriteProjectFile(path)) << qPrintable(warnings.join('\n'));
    const qint64 save = timer.elapsed();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    timer.restart();
    const ProjectFile::Problem problem = ProjectFile::Check(file);
    const qint64 check = timer.elapsed();
    EXPECT_TRUE(problem.IsEmpty()) << qPrintable(problem.text);

    // Over the project saved as it is: the check, the close and the load.
    const QString copy = folder.filePath(QStringLiteral("grid-copy.qzp"));
    ASSERT_TRUE(QFile::copy(path, copy));
    timer.restart();
    ASSERT_TRUE(controller->OpenProjectFile(copy)) << qPrintable(warnings.join('\n'));
    const qint64 open = timer.elapsed();
    EXPECT_EQ(controller->GetVectorGeographies().first()->GetObjectCount(), unsigned(side * side));

    // Setting the project aside alone, then the open over the project changed, which does it first.
    {
        KeptProject kept;
        QString failure;
        timer.restart();
        ASSERT_TRUE(kept.Keep(*controller, failure)) << qPrintable(failure);
        RecordProperty("set_aside_ms", int(timer.elapsed()));
    }
    QStringList boxes;
    const auto answerer = AnswerSaveQuestionNo(boxes);
    controller->MarkProjectDirty();
    timer.restart();
    ASSERT_TRUE(controller->OpenProjectFile(path)) << qPrintable(warnings.join('\n'));
    const qint64 openOverChanged = timer.elapsed();
    EXPECT_EQ(boxes, QStringList { QStringLiteral("Quorvanta: Save project?") });

    RecordProperty("polygons", side * side);
    RecordProperty("file_bytes", int(QFileInfo(path).size()));
    RecordProperty("save_ms", int(save));
    RecordProperty("check_ms", int(check));
    RecordProperty("open_ms", int(open));
    RecordProperty("open_over_changed_ms", int(openOverChanged));
}
