// Start-up of the main window: what each command-line argument leads to, the settings carried
// over from the former organisation, the welcome line and dialog, the help folder.

#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "TestPaths.h"
#include "base/HelpPages.h"
#include "frames/MLogView.h"
#include "shell/SettingsCarryOver.h"
#include "shell/WelcomeDlg.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>

#include <functional>

namespace {

// The variable only makes the registration run during static initialisation, before the tests
// start. GoogleTest takes ownership of the environment and deletes it, so nothing here may delete
// it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

QString LogText(const Controller& controller) { return controller.GetLogView()->toPlainText(); }

// Receives the addresses that the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Qt finds the receiver by the slot's name, so Open must stay a slot with exactly this name,
    // and the class needs Q_OBJECT and the moc include at the end of the file. The handler applies
    // to the whole process: while a catcher lives, file addresses land in its list instead of a
    // browser.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    // Gives file addresses back to the desktop, so the effect ends with the catcher's scope.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.append(url); }
};

struct ArgumentCase
{
    const char* argument;
    const char* logNote; // empty: no note
    int warnings;        // a project file that is not there is reported
};

} // namespace

class StartUp : public ShellFixture
{
};

// A fixture of its own, because GetParam needs WithParamInterface, which the plain TEST_F tests of
// StartUp do without.
class StartUpArguments : public ShellFixture, public ::testing::WithParamInterface<ArgumentCase>
{
};

// Every argument gives an empty, open, clean project, no welcome dialog, and the note that names
// what cannot be opened yet. The suffix test is case-sensitive: ".QZP" is just a new project; a
// project file that does not exist is reported and gives a new project.
TEST_P(StartUpArguments, OpenANewProjectAndNoteWhatIsNotAvailable)
{
    // An unexpected dialog is closed rather than left to block the run; the count checked after
    // the start then reveals it.
    ModalAnswerer answerer([](QWidget* modal) { modal->close(); });
    // The warning box is a static of Controller and outlives the test. The replacement writes into
    // a local list by reference, so the saved box has to be back in place before that list goes
    // out of scope.
    const Controller::WarningBox defaultBox = Controller::warningBox;
    QStringList warnings;
    Controller::warningBox = [&warnings](const QString&, const QString& text) { warnings.append(text); };
    Start({ QString::fromUtf8(GetParam().argument) }, true);
    Controller::warningBox = defaultBox;
    EXPECT_EQ(answerer.Count(), 0);
    EXPECT_EQ(warnings.size(), GetParam().warnings);
    if (GetParam().warnings > 0) {
        // The reason, and below it the file, its relative name made whole from the working folder.
        EXPECT_EQ(warnings.first(), QStringLiteral("The project file couldn't opened for reading\n\n")
                                        + QFileInfo(QString::fromUtf8(GetParam().argument)).absoluteFilePath());
    }
    EXPECT_TRUE(controller->IsProjectOpen());
    EXPECT_FALSE(controller->IsProjectDirty());
    EXPECT_TRUE(controller->GetGeoData().isEmpty());
    const QString log = LogText(*controller);
    EXPECT_TRUE(log.startsWith(QStringLiteral("Welcome to Quorvanta 4.0"))) << qPrintable(log);
    const QString note = QString::fromUtf8(GetParam().logNote);
    if (note.isEmpty())
        EXPECT_FALSE(log.contains(QStringLiteral("not available"))) << qPrintable(log);
    else
        EXPECT_TRUE(log.contains(note + QStringLiteral(" is not available"))) << qPrintable(log);
    // Skipping the greeting because of an argument is not a refusal: the next start without
    // arguments must still show it.
    EXPECT_FALSE(OwnSettings().contains(QStringLiteral("NoWelcome")));
}

// The names are relative, so the last two rows rely on no such file lying in the working folder.
// Only the suffix separates the first row from the third: "study.QZP" gives no warning,
// "study.qzp" gives one.
INSTANTIATE_TEST_SUITE_P(Table, StartUpArguments,
                         ::testing::Values(ArgumentCase { "study.QZP", "", 0 }, ArgumentCase { "other.txt", "", 0 },
                                           ArgumentCase { "study.qzp", "", 1 }, ArgumentCase { "study.qzv", "", 1 }));

// A geodatabase folder named at start-up opens in the import dialog of a new project, its feature
// classes listed; a folder that is none is refused there with the dialog's own warning.
TEST_F(StartUp, AGeodatabaseArgumentOpensItInTheImportDialog)
{
    QStringList titles;
    QStringList classes;
    QStringList warnings;
    // Both kinds of modal window arrive here. Message boxes are sorted out first, since they have
    // no feature class combo; everything else is taken for the import dialog.
    ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            warnings.append(box->text());
            box->close();
            return;
        }
        titles.append(modal->windowTitle());
        auto* combo = modal->findChild<QComboBox*>(QStringLiteral("featureClassCombo"));
        // A failing ASSERT leaves only this lambda, not the test, and it compiles only because the
        // lambda returns nothing.
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->count(); ++i)
            classes.append(combo->itemText(i));
        // Cancelling means that the classes are only listed and nothing is imported, which the
        // empty geo data below confirms.
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    Start({ TestPaths::Data(QStringLiteral("geodatabase/sample.gdb")) }, true);
    EXPECT_EQ(titles, QStringList { QStringLiteral("Import Geodatabase") });
    // The order in the combo box is not part of the expectation. Sorting and joining compares the
    // whole set at once, so a missing class and a surplus one both fail.
    classes.sort();
    EXPECT_EQ(classes.join(QLatin1Char(' ')), QStringLiteral("curves lines multipoints points polygons"));
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(QLatin1Char('\n')));
    EXPECT_TRUE(controller->IsProjectOpen());
    EXPECT_TRUE(controller->GetGeoData().isEmpty());

    // The first window has to be gone before the second start, because a second Controller beside
    // a living one throws.
    controller.reset();
    titles.clear();
    Start({ QStringLiteral("/data/parcels.gdb") }, true);
    EXPECT_EQ(warnings, QStringList { QStringLiteral("Couldn't open file") });
    // The warning does not replace the dialog: the refused folder still ends in the import dialog,
    // which the answerer then cancels.
    EXPECT_EQ(titles, QStringList { QStringLiteral("Import Geodatabase") });
    EXPECT_FALSE(LogText(*controller).contains(QStringLiteral("not available")));
}

// A geodatabase named at start-up whose points table is damaged opens with its other feature
// classes, and a warning first names the points and why they were left out: the reason is what
// GDAL's own ogrinfo says reading the same table.
TEST_F(StartUp, AGeodatabaseArgumentNamesAFeatureClassWhoseTableIsDamaged)
{
    // One way to damage the points table: the label for failure messages, the suffix that selects
    // which of the table's two files is changed, and the edit itself.
    struct Damage
    {
        const char* what;
        const char* suffix;
        // The edit must keep the length of the bytes, because the result is written over the old
        // content without truncating the file.
        std::function<void(QByteArray&)> change;
    };
    const Damage damages[] = {
        { "a field count of 65,535", ".gdbtable",
          [](QByteArray& table) {
              // The field descriptions start where the header's 64-bit offset at byte 32 says; their
              // count is the 16-bit number 12 bytes on.
              qint64 offset = 0;
              // The offset is stored lowest byte first, so the loop runs from byte 39 down to byte
              // 32 and shifts each one in. An offset of 40, for instance, puts the field count at
              // bytes 52 and 53. The cast to quint8 keeps bytes from 0x80 up from being extended
              // as negative numbers.
              for (int i = 7; i >= 0; --i)
                  offset = (offset << 8) | quint8(table[32 + i]);
              table[int(offset) + 12] = char(0xFF);
              table[int(offset) + 13] = char(0xFF);
          } },
        { "row and block counts of 2^31-1", ".gdbtablx",
          [](QByteArray& index) {
              // Both counts are 32-bit numbers with the lowest byte first: FF FF FF 7F reads as
              // 0x7FFFFFFF, or 2147483647, the largest value that a signed 32-bit integer holds.
              for (int at : { 4, 8 }) {
                  index[at] = index[at + 1] = index[at + 2] = char(0xFF);
                  index[at + 3] = char(0x7F);
              }
          } },
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Every round damages a fresh copy, so the two kinds of damage never mix and the shared
        // sample, which the test above opens too, stays as it is.
        QTemporaryDir dir;
        const QDir sample(TestPaths::Data(QStringLiteral("geodatabase/sample.gdb")));
        const QString folder = dir.filePath(QStringLiteral("damaged.gdb"));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& file : sample.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sample.filePath(file), QDir(folder).filePath(file)));
        // The points are the first table after the system tables.
        QFile file(QDir(folder).filePath(QStringLiteral("a00000009") + QLatin1String(damage.suffix)));
        // ReadWrite keeps the content; WriteOnly alone would empty the file before it could be
        // read.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        damage.change(bytes);
        // Reading moved the position to the end. Without the seek the changed bytes would be
        // appended and the original table would stay intact in front of them.
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(bytes), bytes.size());
        // Closing flushes the change to disk, where ogrinfo and the application read it next.
        file.close();

        QProcess ogrinfo;
        // Opened read-only, so that ogrinfo leaves the damaged copy as it is for the application.
        // Limiting it to the points keeps messages about other tables out. The program has to be
        // on the search path, or the wait below fails the test.
        ogrinfo.start(QStringLiteral("ogrinfo"),
                      { QStringLiteral("-ro"), QStringLiteral("-q"), folder, QStringLiteral("points") });
        ASSERT_TRUE(ogrinfo.waitForFinished(60000));
        const QStringList errors = QString::fromUtf8(ogrinfo.readAllStandardError() + ogrinfo.readAllStandardOutput())
                                       .split(QLatin1Char('\n'))
                                       .filter(QStringLiteral("ERROR 1: "));
        // If ogrinfo reads the table without complaint, the damage had no effect and there is no
        // reason to compare with. The check also guards the calls to last().
        ASSERT_FALSE(errors.isEmpty());
        // The reason starts behind the first colon and blank: "ERROR 1: bad header: x" gives "bad
        // header: x", with later colons kept.
        const QString reason = errors.last().mid(errors.last().indexOf(QStringLiteral(": ")) + 2).trimmed();

        QStringList warnings;
        QStringList classes;
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // The title is kept with the text, so that the comparison also covers the kind of
                // message.
                warnings.append(box->windowTitle() + QStringLiteral(": ") + box->text());
                box->close();
                return;
            }
            auto* combo = modal->findChild<QComboBox*>(QStringLiteral("featureClassCombo"));
            ASSERT_NE(combo, nullptr);
            for (int i = 0; i < combo->count(); ++i)
                classes.append(combo->itemText(i));
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        });
        Start({ folder }, true);
        // Comparing the whole list demands exactly one warning; a second message about the same
        // table would fail.
        EXPECT_EQ(warnings, QStringList { QStringLiteral("Import warning: The feature class points was left out: its "
                                                         "table couldn't be read (%1)")
                                              .arg(reason) });
        classes.sort();
        EXPECT_EQ(classes.join(QLatin1Char(' ')), QStringLiteral("curves lines multipoints polygons"));
        EXPECT_TRUE(controller->GetGeoData().isEmpty());
        // The window is closed while its folder still exists, since the temporary folder is
        // deleted at the end of the round, and before the next round builds another Controller.
        controller.reset();
    }
}

TEST_F(StartUp, WithoutArgumentsTheWelcomeDialogAppearsUntilItIsRefused)
{
    int shown = 0;
    ModalAnswerer answerer([&shown](QWidget* modal) {
        auto* welcome = qobject_cast<WelcomeDlg*>(modal);
        // With no arguments the greeting is the only dialog expected; any other modal window fails
        // here.
        ASSERT_NE(welcome, nullptr);
        ++shown;
        EXPECT_TRUE(welcome->findChild<QPushButton*>(QStringLiteral("importButton"))->isEnabled());
        // The box is ticked before the cancel button closes the dialog. Cancelling must still
        // store the choice, as the setting checked below shows.
        QTest::mouseClick(welcome->findChild<QCheckBox*>(QStringLiteral("notAgainCheckBox")), Qt::LeftButton);
        QTest::mouseClick(welcome->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    Start({}, true);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(OwnSettings().value(QStringLiteral("NoWelcome")).toString(), QStringLiteral("true"));

    // The second start finds the stored refusal, so the counter must stay at 1.
    controller.reset();
    Start({}, true);
    EXPECT_EQ(shown, 1);
}

// The greeting's import button leads into the problem-file import, whose own dialog comes next;
// cancelling it leaves the new project as it was.
TEST_F(StartUp, TheWelcomeImportButtonOpensTheProblemFileImport)
{
    QStringList dialogs;
    ModalAnswerer answerer([&dialogs](QWidget* modal) {
        // Names are recorded before the dialog is answered, so that the wait below can print the
        // sequence reached so far when it runs out.
        dialogs.append(modal->objectName());
        if (qobject_cast<WelcomeDlg*>(modal))
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("importButton")), Qt::LeftButton);
        else
            modal->close();
    });
    Start({}, true);
    // The second dialog may still be to come when Start returns, so the event loop is turned for
    // up to ten seconds until both were answered.
    ASSERT_TRUE(QTest::qWaitFor([&answerer] { return answerer.Count() == 2; }, 10000)) << qPrintable(dialogs.join(' '));
    // value() gives an empty string when there is no second entry, where an index would be out of
    // range.
    EXPECT_EQ(dialogs.value(1), QStringLiteral("ImportProblemFileDlgBase"));
    EXPECT_TRUE(controller->GetGeoData().isEmpty());
    EXPECT_FALSE(controller->IsProjectDirty());
    // Choosing the import is not a refusal either, so the greeting comes back at the next start.
    EXPECT_FALSE(OwnSettings().contains(QStringLiteral("NoWelcome")));
}

TEST_F(StartUp, GoToHelpOpensTheImportPageAndAsksAgainNextTime)
{
    // Installed before the start, because the help page is opened from the greeting during
    // start-up itself.
    UrlCatcher catcher;
    ModalAnswerer answerer([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("helpButton")), Qt::LeftButton);
    });
    Start({}, true);
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.front(),
              QUrl::fromLocalFile(
                  QCoreApplication::applicationDirPath()
                  + QStringLiteral("/Help/Data_Preparation/import_problem_files/Importing_Problem_Files.htm")));
    EXPECT_FALSE(OwnSettings().contains(QStringLiteral("NoWelcome")));
}

TEST_F(StartUp, TheWelcomeLineIsBoldAndFirst)
{
    Start();
    const QString html = controller->GetLogView()->toHtml();
    const int bold = html.indexOf(QStringLiteral("font-weight:600"));
    const int text = html.indexOf(QStringLiteral("Welcome to Quorvanta 4.0"));
    // Needed beside the next check: a missing style gives -1, and any found text would lie behind
    // that.
    EXPECT_GE(bold, 0);
    EXPECT_GT(text, bold);
    // Then the line of the new project that every start without a project file opens.
    const QTextDocument* log = controller->GetLogView()->document();
    // Each log entry is a text block of its own. Blocks count from zero, so number 1 below is the
    // second line.
    ASSERT_EQ(log->blockCount(), 2);
    EXPECT_TRUE(log->findBlockByNumber(1).text().startsWith(QStringLiteral("New project created on ")));
}

// The help folder comes from the machine-wide settings only; the user's "HelpPath" is ignored.
TEST_F(StartUp, HelpOpensALocalFileBelowTheApplicationsHelpFolder)
{
    // Stored before the start, so that the setting is there to be read if anything still looked
    // for it; the expected addresses lie below the application's folder all the same.
    OwnSettings().setValue(QStringLiteral("HelpPath"), QStringLiteral("/elsewhere"));
    Start();
    UrlCatcher catcher;
    Action("Help")->trigger();
    Action("Tutorials")->trigger();
    const QString help = QCoreApplication::applicationDirPath() + QStringLiteral("/Help/");
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(help + QStringLiteral("Welcome_to_Quorvanta_4.0.htm")));
    EXPECT_EQ(catcher.urls[1], QUrl::fromLocalFile(help + QStringLiteral("tutorials/Tutorials.htm")));
    EXPECT_TRUE(catcher.urls[0].isLocalFile());
}

TEST_F(StartUp, LastPathIsReadAndWrittenBackAtTheEnd)
{
    OwnSettings().setValue(QStringLiteral("LastPath"), QStringLiteral("/projects"));
    Start();
    EXPECT_EQ(ProcessValues::lastFolder, QStringLiteral("/projects"));
    // Changed in memory only. Destroying the controller is what writes the value to the settings,
    // so the check has to come after the reset.
    ProcessValues::lastFolder = QStringLiteral("/projects/new");
    controller.reset();
    EXPECT_EQ(OwnSettings().value(QStringLiteral("LastPath")).toString(), QStringLiteral("/projects/new"));
}

TEST_F(StartUp, AFileWhereTheCacheFolderBelongsIsReplacedByTheFolder)
{
    const QString cache = ControllerBase::GetVELTDataPath() + QStringLiteral("/.cache");
    // Opening a file for writing does not create the folders above it.
    QDir().mkpath(ControllerBase::GetVELTDataPath());
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Start();
    EXPECT_TRUE(QFileInfo(cache).isDir());
    controller.reset();
    // The folder lasts only as long as the controller and is removed with it.
    EXPECT_FALSE(QFileInfo::exists(cache));
}

// A data folder that cannot be made (a file stands in its place) leaves no block store: the user
// is told and start-up stops.
TEST_F(StartUp, ACacheFolderThatCannotBeMadeIsReportedAndStopsStartUp)
{
    const QString dataFolder = ControllerBase::GetVELTDataPath();
    // Only the parent is made, so that the name of the data folder itself is free for the blocking
    // file.
    QDir().mkpath(QFileInfo(dataFolder).path());
    QFile blocker(dataFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString message;
    ModalAnswerer answerer([&message](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        message = box->text();
        box->accept();
    });
    // Keeps the greeting away, so that the one modal window counted below is the error message.
    OwnSettings().setValue(QStringLiteral("NoWelcome"), QStringLiteral("true"));
    controller = std::make_unique<Controller>(QStringList { QStringLiteral("quorvanta") });
    controller->show();
    // The event queue takes ownership of the event, hence the plain new. Nothing happens until the
    // event loop turns in the wait below, by which time the answerer is ready.
    QCoreApplication::postEvent(controller.get(), new InitializeControllerEvent);
    ASSERT_TRUE(QTest::qWaitFor([&answerer] { return answerer.Count() == 1; }, 10000));
    EXPECT_TRUE(message.contains(QStringLiteral("cannot be created"))) << qPrintable(message);
    EXPECT_FALSE(controller->IsProjectOpen());
    // Start-up stopped before the window's actions were made, so looking one up gives null.
    EXPECT_EQ(controller->GetAction(QStringLiteral("Exit")), nullptr);
    controller.reset();
    // The file would otherwise block the data folder for the tests that run later.
    QFile::remove(dataFolder);
}

TEST_F(StartUp, ASecondMainWindowIsAnInternalError)
{
    Start();
    try {
        Controller second(QStringList { QStringLiteral("quorvanta") });
        // Reached only if the constructor did not throw. FAIL returns from the test and is no
        // exception, so the handler below doesn't see it.
        FAIL() << "a second controller was built";
    } catch (const velt_error& error) {
        // Only the beginning is compared, because the line number that follows changes with every
        // edit of Controller.cpp.
        EXPECT_TRUE(QString::fromStdString(error.what())
                        .startsWith(QStringLiteral(
                            "\"sController == NULL\"\n(source/quorvanta/source/shell/Controller.cpp, line ")))
            << error.what();
    }
    // The failed construction must neither replace nor clear the instance that is already
    // registered.
    EXPECT_EQ(Controller::Instance(), controller.get());
}

// One starting state of both settings stores and the state that must result in the own one.
struct CarryOverCase
{
    // Becomes part of the test's name, so it may hold only letters and digits and must be unique
    // in the table.
    const char* name;
    // False leaves the former settings unwritten. That differs from true with an empty map, where
    // the former settings exist but hold none of the keys looked for.
    bool formerFile;
    QVariantMap own;
    QVariantMap former;
    QVariantMap expected; // absent keys must stay absent
};

class CarryOver : public ShellFixture, public ::testing::WithParamInterface<CarryOverCase>
{
};

TEST_P(CarryOver, KeysMissingHereComeFromTheFormerOrganisation)
{
    const CarryOverCase& c = GetParam();
    {
        // The block ends the life of this object, which writes its values out before the
        // carry-over reads the settings.
        QSettings own = OwnSettings();
        for (auto it = c.own.cbegin(); it != c.own.cend(); ++it)
            own.setValue(it.key(), it.value());
    }
    if (c.formerFile) {
        QSettings former = FormerSettings();
        // Makes the former settings exist even when the row gives no values for them.
        former.setValue(QStringLiteral("Unrelated"), 1);
        for (auto it = c.former.cbegin(); it != c.former.cend(); ++it)
            former.setValue(it.key(), it.value());
    }
    SettingsCarryOver::Run(QStringLiteral("/opt/quorvanta"));
    QSettings own = OwnSettings();
    // Presence is compared both ways: a key that should have come over and did not fails, and so
    // does one that appeared unasked.
    for (const char* key : { "LastPath", "Recent projects", "NoWelcome" }) {
        const QString k = QString::fromLatin1(key);
        EXPECT_EQ(own.contains(k), c.expected.contains(k)) << key;
        if (c.expected.contains(k)) {
            // Compared as text, because a settings file may give back a string where another type
            // was stored.
            EXPECT_EQ(own.value(k).toString(), c.expected.value(k).toString()) << key;
        }
    }
}

// The rule works key by key: in OwnValueWins "/mine" stays while NoWelcome still comes from the
// former settings. Where neither side has a LastPath, it is made from the folder given to Run:
// "/opt/quorvanta" becomes "/opt/quorvanta/Tutorials". The other two keys have no such default and
// stay absent.
INSTANTIATE_TEST_SUITE_P(
    Table, CarryOver,
    ::testing::Values(
        CarryOverCase { "FirstStart", false, {}, {}, { { "LastPath", "/opt/quorvanta/Tutorials" } } },
        CarryOverCase { "AllFromFormer",
                        true,
                        {},
                        { { "LastPath", "/old" }, { "Recent projects", "/old/a.qzp" }, { "NoWelcome", "true" } },
                        { { "LastPath", "/old" }, { "Recent projects", "/old/a.qzp" }, { "NoWelcome", "true" } } },
        CarryOverCase { "OwnValueWins",
                        true,
                        { { "LastPath", "/mine" } },
                        { { "LastPath", "/old" }, { "NoWelcome", "true" } },
                        { { "LastPath", "/mine" }, { "NoWelcome", "true" } } },
        CarryOverCase { "FormerWithoutTheKeys", true, {}, {}, { { "LastPath", "/opt/quorvanta/Tutorials" } } }),
    [](const ::testing::TestParamInfo<CarryOverCase>& info) { return std::string(info.param.name); });

TEST_F(StartUp, TheVersionTextHasThreeDecimalParts)
{
    // 400021 is 4 times 100000 plus 21. The inner zeros are padding and are not shown: the last
    // part reads 21, and the middle part is a single 0.
    EXPECT_EQ(ProcessValues::VersionText(400021), QStringLiteral("4.0.21"));
}

#include "StartUpTest.moc"
