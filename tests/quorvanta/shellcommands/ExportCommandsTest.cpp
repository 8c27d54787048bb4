// The export commands as the user meets them: the File menu's Export actions and the project
// tree's entries open the export dialog (a stand-in installed in its place, answering as a user
// would), the last folder follows an accepted dialog, and the writer of the chosen format runs.

#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "dataview/MDataView.h"
#include "dataview/MGeographyItem.h"
#include "exporters/ExportCommands.h"
#include "geography/MGeoVectorData.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

// Drives the export commands with their dialogs and writers replaced by lambdas. Before the
// program starts, the fixture saves the static hooks of ExportCommands and installs its own. Each
// lambda records what the command passed in and answers from a shared script, so a test fills the
// script, triggers an action or a tree entry, then reads back the records and
// ProcessValues::lastFolder. The replaced writers store the choices and create no file, so the
// paths in the script need not exist. The last test works the other way round: it empties the
// dialog hooks and checks that the started program has dialogs again.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The program's dialogs and writers, put back when a test that replaced them ends.
class ExportHooksKept
{
public:
    // Writes back the values saved at construction, whatever the hooks hold by now, so a test may
    // replace them as often as it likes.
    ~ExportHooksKept()
    {
        ExportCommands::geographyDialog = geographyDialog;
        ExportCommands::shapefileWriter = shapefileWriter;
        ExportCommands::geodatabaseWriter = geodatabaseWriter;
        ExportCommands::datasetDialog = datasetDialog;
    }

private:
    // The default initialisers copy the hooks at the moment the object is built. It must therefore
    // be built before the first replacement, or it would save the replacement and put that back.
    ExportCommands::GeographyDialog geographyDialog = ExportCommands::geographyDialog;
    ExportCommands::GeographyWriter shapefileWriter = ExportCommands::shapefileWriter;
    ExportCommands::GeographyWriter geodatabaseWriter = ExportCommands::geodatabaseWriter;
    ExportCommands::DatasetDialog datasetDialog = ExportCommands::datasetDialog;
};

// What the stand-in dialogs were given and what they answer.
struct DialogScript
{
    // The answers are handed over whether or not the dialog is accepted, so a test can script a
    // cancelled dialog that still filled in a file.
    bool accept = true;
    ExportCommands::GeographyChoices choices;
    QString datasetFile;

    // The fields from here on are written by Record. The count adds up over the whole test, while
    // the others hold the latest call only.
    int runs = 0;
    QList<int> offered;
    // Untyped because the two dialogs pass different pointer types; it is only compared, never
    // dereferenced.
    const void* preselected = nullptr;
    QString folder;
};

class ExportCommandsTest : public ShellFixture
{
protected:
    // The order matters: the hooks are saved, then replaced, then the program starts. The tests
    // rely on the start leaving hooks that are already set as they are.
    void SetUp() override
    {
        ShellFixture::SetUp();
        programHooks = std::make_unique<ExportHooksKept>();
        ExportCommands::geographyDialog = [this](const QMap<int, MGeoVectorData*>& geographies,
                                                 MGeoVectorData* preselected, const QString& folder, QWidget*,
                                                 ExportCommands::GeographyChoices& choices) {
            Record(geographies.keys(), preselected, folder);
            // Copied before the answer is returned, so the command sees filled-in choices even
            // when the dialog is refused.
            choices = script.choices;
            return script.accept;
        };
        ExportCommands::shapefileWriter = [this](const ExportCommands::GeographyChoices& c) { shapefiles.append(c); };
        ExportCommands::geodatabaseWriter = [this](const ExportCommands::GeographyChoices& c) {
            geodatabases.append(c);
        };
        ExportCommands::datasetDialog = [this](const QMap<int, MGeoData*>& geographies, MGeoData* preselected,
                                               const QString& folder, QWidget*, QString& fileName) {
            Record(geographies.keys(), preselected, folder);
            fileName = script.datasetFile;
            return script.accept;
        };
        Start();
        // Set after the start because a first start makes the tutorials the last folder, which
        // would hide what the tests check.
        ProcessValues::lastFolder = start.path();
    }

    // The lambdas hold a pointer to this fixture, so the program's hooks must be back before it is
    // destroyed. They stay replaced while the base class shuts down.
    void TearDown() override
    {
        ShellFixture::TearDown();
        programHooks.reset();
    }

    // Shared by both dialog hooks, so a test that runs both finds a count of two and the arguments
    // of the second.
    void Record(const QList<int>& offered, const void* preselected, const QString& folder)
    {
        ++script.runs;
        script.offered = offered;
        script.preselected = preselected;
        script.folder = folder;
    }

    // The choices a user makes for a geography: two datasets of 2000 to 2010 by the year.
    ExportCommands::GeographyChoices Choices(int geographyId, const QString& format, const QString& path)
    {
        ExportCommands::GeographyChoices choices;
        choices.geography = controller->GetVectorGeography(geographyId);
        choices.format = format;
        choices.missingValueCode = QStringLiteral("-9999");
        // The geography's id sits above the low 16 bits and the dataset's number in them:
        // geography 2 gives 131073 and 131076. The replaced writer only stores these ids, so no
        // such datasets are added to the geography.
        choices.datasets = { DataId((geographyId << 16) | 1), DataId((geographyId << 16) | 4) };
        choices.path = path;
        choices.startTime = 2000;
        choices.endTime = 2010;
        choices.timeStep.numericStep = 1;
        choices.regularIncrements = true;
        return choices;
    }

    // Chooses an entry of the geography's context menu in the project tree.
    void ChooseInTree(int geographyId, const QString& entry)
    {
        // A failed ASSERT or FAIL here leaves this helper only; the calling test goes on and
        // records its own failures.
        MGeographyItem* item = controller->GetDataView()->FindGeographyItem(controller->GetGeography(geographyId));
        ASSERT_TRUE(item);
        // The caller owns the menu. It lives until the helper returns, so the triggered action
        // still exists while its command runs.
        std::unique_ptr<QMenu> menu(item->CreateContextMenu());
        for (QAction* action : menu->actions())
            if (action->text() == entry) {
                ASSERT_TRUE(action->isEnabled());
                action->trigger();
                return;
            }
        // Reached only when no entry has exactly this text, since a match returns from within the
        // loop.
        FAIL() << "no entry " << qPrintable(entry);
    }

    // Held by pointer so that SetUp and TearDown decide when the hooks are saved and put back,
    // rather than the fixture's construction and destruction.
    std::unique_ptr<ExportHooksKept> programHooks;
    // The last folder when a test begins.
    QTemporaryDir start;
    DialogScript script;
    QList<ExportCommands::GeographyChoices> shapefiles;
    QList<ExportCommands::GeographyChoices> geodatabases;
    ProgramGeographies geographies;
};

TEST_F(ExportCommandsTest, GeographyGoesToTheShapefileWriterWithTheChoices)
{
    const int roads = geographies.AddVector(*controller, ProgramGeographies::Lines, QStringLiteral("roads"));
    // The raster is added between the two vector geographies, so leaving it out has to show as a
    // gap in the offered ids.
    const int grid = geographies.AddRaster(*controller, QStringLiteral("grid"), false);
    const int wells = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    script.choices = Choices(wells, QStringLiteral("Shapefile"), QStringLiteral("/data/out/wells.shp"));
    ASSERT_TRUE(Action("Geography")->isEnabled());
    Action("Geography")->trigger();

    EXPECT_EQ(script.runs, 1);
    // The ids come from the keys of a QMap, which are sorted, so the expected list is in ascending
    // id order.
    EXPECT_EQ(script.offered, (QList<int> { roads, wells })) << "raster " << grid << " is not offered";
    EXPECT_EQ(script.preselected, nullptr);
    EXPECT_EQ(script.folder, start.path());
    // The last folder is the folder part of the chosen path: /data/out/wells.shp gives /data/out.
    EXPECT_EQ(ProcessValues::lastFolder, QStringLiteral("/data/out"));
    ASSERT_EQ(shapefiles.size(), 1);
    EXPECT_TRUE(geodatabases.isEmpty());
    const ExportCommands::GeographyChoices& written = shapefiles.front();
    EXPECT_EQ(written.geography, controller->GetVectorGeography(wells));
    EXPECT_EQ(written.datasets, script.choices.datasets);
    EXPECT_EQ(written.path, QStringLiteral("/data/out/wells.shp"));
    EXPECT_EQ(written.missingValueCode, QStringLiteral("-9999"));
    EXPECT_EQ(written.startTime, 2000);
    EXPECT_EQ(written.endTime, 2010);
    EXPECT_EQ(written.timeStep.numericStep, 1);
    EXPECT_TRUE(written.regularIncrements);
}

// The geography dialog starts in a folder the user works in: the saved project's, else the last
// folder, else the home folder; never the program's folder or the tutorials below it, which a
// first start makes the last folder, nor a folder that is gone. The last folder stays as it was.
TEST_F(ExportCommandsTest, TheGeographyDialogStartsInAFolderTheUserWorksIn)
{
    geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    // Every dialog is cancelled, so the last folder set for a case can't be moved by the export
    // and only the starting folder is under test.
    script.accept = false;
    const QString program = QCoreApplication::applicationDirPath();
    const QString tutorials = program + QStringLiteral("/Tutorials");
    // The tutorials must really be there. Otherwise that case would end in the home folder merely
    // because the folder is missing, like the last case of the table.
    ASSERT_TRUE(QFileInfo(tutorials + QStringLiteral("/columbus.shp")).isFile());
    const QString home = QDir::homePath();
    const struct
    {
        QString last;
        QString expected;
    } untitled[] = {
        { start.path(), start.path() },
        { program, home },
        { tutorials, home },
        { start.filePath(QStringLiteral("gone")), home },
    };
    for (const auto& c : untitled) {
        ProcessValues::lastFolder = c.last;
        Action("Geography")->trigger();
        EXPECT_EQ(script.folder, c.expected) << qPrintable(c.last);
        EXPECT_EQ(ProcessValues::lastFolder, c.last);
    }

    QTemporaryDir projectFolder;
    const QString project = projectFolder.filePath(QStringLiteral("survey.qzp"));
    // The chooser is a static hook that ExportHooksKept doesn't cover, so it is saved by hand.
    const Controller::FileChooser chooser = Controller::fileChooser;
    Controller::fileChooser = [&project](const QString&, const QString&, const QString&, bool) { return project; };
    Action("Save as")->trigger();
    // Put back at once, ahead of the next ASSERT: the lambda refers to a local variable and must
    // not outlive this test, even when the test ends early.
    Controller::fileChooser = chooser;
    ASSERT_EQ(controller->GetProjectPath(), project);
    // With a saved project both a usable last folder and the tutorials give way to the project's
    // folder.
    for (const QString& last : { start.path(), tutorials }) {
        ProcessValues::lastFolder = last;
        Action("Geography")->trigger();
        EXPECT_EQ(script.folder, projectFolder.path()) << qPrintable(last);
    }
}

TEST_F(ExportCommandsTest, GeodatabaseWriterGetsTheMissingValueTextAsItIs)
{
    const int wells = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    // The format text alone selects the writer; the choices are otherwise built as for a
    // shapefile.
    script.choices = Choices(wells, QStringLiteral("Geodatabase"), QStringLiteral("/data/gdb/wells.gdb"));
    Action("Geography")->trigger();
    EXPECT_TRUE(shapefiles.isEmpty());
    ASSERT_EQ(geodatabases.size(), 1);
    EXPECT_EQ(geodatabases.front().missingValueCode, QStringLiteral("-9999"));
    // The folder that holds the geodatabase folder.
    EXPECT_EQ(ProcessValues::lastFolder, QStringLiteral("/data/gdb"));
}

TEST_F(ExportCommandsTest, CancelLeavesTheFolderAndWritesNothing)
{
    geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    script.accept = false;
    // A file name is scripted although the dialog is cancelled, so a command that looked at the
    // name without the answer would move the last folder to /data/out.
    script.datasetFile = QStringLiteral("/data/out/table.csv");
    Action("Geography")->trigger();
    Action("Datasets")->trigger();
    // Shows that both dialogs came up, so the unchanged folder below follows from the cancel and
    // not from a command that did nothing.
    EXPECT_EQ(script.runs, 2);
    EXPECT_TRUE(shapefiles.isEmpty());
    EXPECT_TRUE(geodatabases.isEmpty());
    EXPECT_EQ(ProcessValues::lastFolder, start.path());
}

TEST_F(ExportCommandsTest, DatasetsDialogGetsEveryGeographyAndMovesTheFolder)
{
    const int grid = geographies.AddRaster(*controller, QStringLiteral("grid"), false);
    const int wells = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    script.datasetFile = QStringLiteral("/data/tables/wells datasets.dbf");
    Action("Datasets")->trigger();
    // Unlike the geography dialog, this one is also given the raster, in id order.
    EXPECT_EQ(script.offered, (QList<int> { grid, wells }));
    EXPECT_EQ(script.preselected, nullptr);
    EXPECT_EQ(script.folder, start.path());
    EXPECT_EQ(ProcessValues::lastFolder, QStringLiteral("/data/tables"));
}

TEST_F(ExportCommandsTest, ProjectTreeEntriesPreselectTheirGeography)
{
    geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    const int parcels = geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("parcels"));
    script.choices = Choices(parcels, QStringLiteral("Shapefile"), QStringLiteral("/data/parcels.shp"));
    script.datasetFile = QStringLiteral("/data/parcels datasets.txt");
    const void* expected = controller->GetGeography(parcels);
    ChooseInTree(parcels, QStringLiteral("Export geography"));
    EXPECT_EQ(script.preselected, expected);
    ASSERT_EQ(shapefiles.size(), 1);
    // Cleared so that the second check can't pass on the value left by the first entry.
    script.preselected = nullptr;
    ChooseInTree(parcels, QStringLiteral("Export datasets"));
    EXPECT_EQ(script.preselected, expected);
    EXPECT_EQ(script.runs, 2);
}

TEST_F(ExportCommandsTest, ActionsNeedAVectorGeography)
{
    geographies.AddRaster(*controller, QStringLiteral("grid"), false);
    // Called by hand to bring the actions in line with a project that holds only a raster. No such
    // call follows the vector geography below, so adding it has to enable both actions.
    controller->UpdateActions();
    EXPECT_FALSE(Action("Geography")->isEnabled());
    EXPECT_FALSE(Action("Datasets")->isEnabled());
    geographies.AddVector(*controller, ProgramGeographies::Lines, QStringLiteral("roads"));
    EXPECT_TRUE(Action("Geography")->isEnabled());
    EXPECT_TRUE(Action("Datasets")->isEnabled());
}

TEST_F(ExportCommandsTest, GeographyExportWithoutAVectorGeographyIsAnInternalError)
{
    geographies.AddRaster(*controller, QStringLiteral("grid"), false);
    QStringList texts;
    QString dialogClass;
    // Runs for the modal dialog that the command brings up. The class is compared by name, and the
    // label texts are gathered before the dialog is rejected, as it may not outlive that.
    ModalAnswerer answerer([&](QWidget* modal) {
        dialogClass = QString::fromLatin1(modal->metaObject()->className());
        for (const QLabel* label : modal->findChildren<QLabel*>())
            texts.append(label->text());
        static_cast<QDialog*>(modal)->reject();
    });
    // Called directly because the menu action is disabled when there is only a raster.
    controller->commandExportShapeFile();
    EXPECT_EQ(script.runs, 0);
    EXPECT_EQ(answerer.Count(), 1);
    EXPECT_EQ(dialogClass, QStringLiteral("VELTExceptionDlg"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Quorvanta encountered an illegal internal condition exporting the "
                                              "shapefile.  We apologize for any inconvenience.")))
        << qPrintable(texts.join(QLatin1Char('\n')));
}

// The program brings its own export dialogs and writers: both commands are there for a vector
// geography, in the File menu and in the project tree.
class ProgramExports : public ShellFixture
{
};

TEST_F(ProgramExports, BothCommandsHaveTheirDialogs)
{
    // Built before the hooks are emptied, and destroyed at the end of the test body, ahead of the
    // fixture's TearDown.
    ExportHooksKept kept;
    // Emptied before the start, so the dialogs found available below can't be left over from an
    // earlier test.
    ExportCommands::geographyDialog = nullptr;
    ExportCommands::datasetDialog = nullptr;
    Start();
    ProgramGeographies geographies;
    const int wells = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    controller->UpdateActions();
    EXPECT_TRUE(ExportCommands::GeographyExportAvailable());
    EXPECT_TRUE(ExportCommands::DatasetExportAvailable());
    EXPECT_TRUE(Action("Geography")->isEnabled());
    EXPECT_TRUE(Action("Datasets")->isEnabled());
    MGeographyItem* item = controller->GetDataView()->FindGeographyItem(controller->GetGeography(wells));
    ASSERT_TRUE(item);
    std::unique_ptr<QMenu> menu(item->CreateContextMenu());
    QMap<QString, bool> entries;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QLatin1String("Export")))
            entries.insert(action->text(), action->isEnabled());
    // The whole map is compared, so a missing entry, a disabled one or a further entry beginning
    // with Export fails the test.
    EXPECT_EQ(entries, (QMap<QString, bool> { { QStringLiteral("Export geography"), true },
                                              { QStringLiteral("Export datasets"), true } }));
}

} // namespace
