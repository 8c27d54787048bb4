// The problem-file dialog: which files it accepts, with what message it refuses the others, when OK
// becomes available, and the time representation's stamps. The Gauss data sets are written by
// tests/data/gaussimport/make_fixtures.py.

#include "ImportDialogFixture.h"
#include "TestPaths.h"
#include "dialogs/ImportProblemFileDlg.h"
#include "shell/ProblemFileImport.h"

#include <QRadioButton>
#include <QStackedWidget>

namespace {

// Drives the real dialog by clicking its buttons, while the program's file chooser and its
// warnings are replaced or recorded, so that no test waits for a user. The fixture fills a
// temporary folder with data sets, a weights file and a shapefile, and a test then writes a
// problem file that names them without suffix. The path to choose goes into a queue that the
// replaced chooser empties, and the dialog's answer is read from its fields, its OK button and the
// recorded warnings. The last test goes on through the whole import command into the project.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Line A of a problem with one weights file and a dependent variable; line B names them.
QByteArray Problem(const QByteArray& data, const QByteArray& weights = "w1")
{
    // The first line holds the 14 whole numbers the dialog asks for, the second the names:
    // Problem("small") ends in "small w1 y". The count of problems is not included, so callers put
    // "1\n" or "2\n" in front.
    return "1 0 1 1 1 0 0 0 0 0 0 0 0 0\n" + data + " " + weights + " y\n";
}

// The file chooser is a static of Controller, shared by all tests in the process, so the fixture
// replaces it for one test and puts it back afterwards.
class ProblemFileDlg : public ImportDialogFixture
{
protected:
    // The base class goes first, since the data sets are written into its folder. The suffixes
    // differ in case on purpose (data.DAT, small.dat, w1.GAL), while problem files name just data,
    // small and w1.
    void SetUp() override
    {
        ImportDialogFixture::SetUp();
        mSavedChooser = Controller::fileChooser;
        // Each call uses up one queued path. With the queue empty it returns an empty string, as a
        // cancelled chooser would, so an unexpected second request does not get the same file
        // again.
        Controller::fileChooser = [this](const QString&, const QString&, const QString&, bool) {
            return chosen.isEmpty() ? QString() : chosen.takeFirst();
        };
        // 50 and 49 rows.
        DataSet("rows50.DAT", "data.DAT");
        DataSet("rows49.dat", "small.dat");
        Write(QStringLiteral("w1.GAL"), "0\n");
        shapefile = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
    }
    // The chooser's lambda holds a pointer to this fixture, so it has to be gone before the
    // fixture is destroyed.
    void TearDown() override
    {
        Controller::fileChooser = mSavedChooser;
        ImportDialogFixture::TearDown();
    }

    // A copy of a data set of the fixtures under another name.
    void DataSet(const char* fixture, const char* name)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        // QFile::copy does not overwrite: it returns false when the target exists, so an earlier
        // copy has to be removed first.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(TestPaths::Data(QStringLiteral("gaussimport/")) + QString::fromLatin1(fixture), path));
    }

    // Chooses the problem file in the dialog; the warnings it gave.
    QStringList ChooseProblemFile(ImportProblemFileDlg& dialog, const QString& path)
    {
        // The list of boxes grows throughout a test, over several dialogs. Remembering its length
        // and returning only what lies beyond it keeps warnings of earlier cases out of the
        // result.
        const int before = script.boxes.size();
        chosen = QStringList { path };
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("filenameButton")), Qt::LeftButton);
        return script.boxes.mid(before);
    }

    // The name of the button depends on the dialog's constructor flag: the tests press
    // shapefileNameButton_2 when it is false and shapefileNameButton when it is true, on another
    // page of the stacked widget.
    void ChooseShapefile(ImportProblemFileDlg& dialog, const char* button)
    {
        chosen = QStringList { shapefile };
        dialog.show(); // laid out, as the user sees it
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    static bool OkEnabled(ImportProblemFileDlg& dialog)
    {
        return dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->isEnabled();
    }

    // Paths the replaced chooser hands out, first one first. Both Choose helpers overwrite the
    // list, so a path left over from one click is not offered at the next.
    QStringList chosen;
    QString shapefile;

private:
    Controller::FileChooser mSavedChooser;
};

} // namespace

TEST_F(ProblemFileDlg, RefusesFilesThatCannotBeImported)
{
    // The upper limit itself: 50 problems are accepted, while many.txt announces 51 and is refused
    // for its count, although just one problem follows.
    QByteArray fifty = "50\n";
    for (int i = 0; i < 50; ++i)
        fifty += Problem("data");
    struct Case
    {
        const char* name;
        QByteArray text;
        const char* warning; // empty when the file is accepted
    };
    const QString malformed = QStringLiteral("Quorvanta: The problem file is malformed: line ");
    const Case cases[] = {
        { "zero.txt", "0\n" + Problem("data"), "1 must give the number of problems, from 1 to 50" },
        { "many.txt", "51\n" + Problem("data"), "1 must give the number of problems, from 1 to 50" },
        { "word.txt", "two\n", "1 must give the number of problems, from 1 to 50" },
        { "fifty.txt", fifty, "" },
        { "short.txt", "1\n1 0 1\ndata w1\n", "2 must hold 14 whole numbers" },
        { "outside.txt", "1\n" + Problem("data", "../w1"), "3 names a file outside the problem file's folder (../w1)" },
        { "lower.txt", "1\n" + Problem("small"), "" },
        { "long.txt", "1\n" + QByteArray(2 << 20, 'x') + "\n", "2 is longer than 1048576 characters" },
        // A damaged later problem is the import's to report, after the problems before it.
        { "second.txt", "2\n" + Problem("data") + "1 0 1\nnone w1\n", "" },
        { "secondlong.txt", "2\n" + Problem("data") + QByteArray(2 << 20, 'x') + "\n", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(QString::fromLatin1(c.name), c.text);
        // A new dialog for each case, so that a file accepted earlier cannot enable OK for one
        // that is refused.
        ImportProblemFileDlg dialog(false, controller.get());
        const QStringList warnings = ChooseProblemFile(dialog, path);
        if (*c.warning) {
            EXPECT_EQ(warnings, QStringList { malformed + QString::fromLatin1(c.warning) });
            EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("filenameLineEdit"))->text().isEmpty());
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
            EXPECT_EQ(dialog.mProblemFile, path);
        }
        // The shapefile is chosen for refused files too. That leaves the problem file as the one
        // thing that decides whether OK is available.
        ChooseShapefile(dialog, "shapefileNameButton_2");
        EXPECT_EQ(OkEnabled(dialog), *c.warning == 0);
    }

    struct Missing
    {
        QByteArray text;
        const char* warning;
    };
    // The first entry announces two problems and holds one. A later problem that is absent is thus
    // refused here, whereas a damaged one, as in second.txt above, is accepted.
    const Missing missing[] = {
        { "2\n" + Problem("data"), "Quorvanta: An unexpected end-of-file was encountered in the problem file" },
        { "1\n" + Problem("none"), "Quorvanta: The Gauss data file, none, could not be found" },
        { "1\n" + Problem("data", "w2"), "Quorvanta: The spatial weights file, w2, could not be found" },
    };
    for (const Missing& m : missing) {
        ImportProblemFileDlg dialog(false, controller.get());
        EXPECT_EQ(ChooseProblemFile(dialog, Write(QStringLiteral("p.txt"), m.text)), QStringList { m.warning });
    }
    // This data set is found but has no rows, so it gets the import error instead of the "could
    // not be found" warning.
    DataSet("norows.DAT", "empty.dat");
    ImportProblemFileDlg dialog(false, controller.get());
    EXPECT_EQ(ChooseProblemFile(dialog, Write(QStringLiteral("p.txt"), "1\n" + Problem("empty"))),
              QStringList { "Quorvanta: An error was encountered importing the data file, empty" });
}

TEST_F(ProblemFileDlg, DataSetsAreOpenedByTheGaussReader)
{
    // A header and its data file, named in other cases than the problem file names them.
    DataSet("counts.DHT", "pair.dht");
    DataSet("counts.dat", "PAIR.DAT");
    ImportProblemFileDlg dialog(false, controller.get());
    EXPECT_TRUE(ChooseProblemFile(dialog, Write(QStringLiteral("pair.txt"), "1\n" + Problem("pair"))).isEmpty());
    EXPECT_EQ(dialog.mObjectCount, 4);

    DataSet("width3.DAT", "bad.DAT");
    // Copied without a header, unlike pair above, which is what the reader's message about
    // orphan.DAT complains of.
    DataSet("orphan.dat", "orphan.DAT");
    struct Case
    {
        const char* dataSet;
        const char* warning;
    };
    const Case cases[] = {
        { "bad", "Quorvanta: An error was encountered parsing the data file, bad. (Unrecognized Gauss file format)" },
        { "orphan",
          "Quorvanta: An error was encountered parsing the data file, orphan. (orphan.DAT requires an associated "
          "header file)" },
    };
    for (const Case& c : cases) {
        ImportProblemFileDlg refused(false, controller.get());
        EXPECT_EQ(ChooseProblemFile(refused, Write(QStringLiteral("p.txt"), "1\n" + Problem(c.dataSet))),
                  QStringList { c.warning });
        EXPECT_TRUE(refused.findChild<QLineEdit*>(QStringLiteral("filenameLineEdit"))->text().isEmpty());
    }
}

TEST_F(ProblemFileDlg, DataSetsOfDifferentSizesNeedAProvisionalGeography)
{
    // The smaller data set, 49 rows, comes first. The expected count of 50 therefore cannot be
    // that of the first data set, while the expected name is still the first one.
    const QString path = Write(QStringLiteral("two.txt"), "2\n" + Problem("small") + Problem("data"));
    ImportProblemFileDlg dialog(true, controller.get());
    EXPECT_EQ(dialog.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(), 1);
    // This is a warning, not a refusal: the dialog keeps the file and marks it incompatible, and
    // only the choice of geography then decides about OK.
    EXPECT_EQ(ChooseProblemFile(dialog, path),
              QStringList { "Quorvanta: The problem file contains incompatible data files.  You won't be able to "
                            "specify a common shapefile geography to hold them." });
    EXPECT_TRUE(dialog.mIncompatible);
    EXPECT_EQ(dialog.mObjectCount, 50);
    EXPECT_EQ(dialog.mFirstDataName, QStringLiteral("small"));
    ChooseShapefile(dialog, "shapefileNameButton");
    EXPECT_EQ(dialog.mShapefile, shapefile) << script.boxes.join("\n").toStdString();
    EXPECT_FALSE(OkEnabled(dialog));
    auto* provisional = dialog.findChild<QRadioButton*>(QStringLiteral("adHocGeographyRadioButton"));
    // A radio button reacts only on its indicator and label, and the default click at the centre
    // can miss both when the layout stretches it. Five pixels from the left edge, at half height,
    // hits the indicator.
    QTest::mouseClick(provisional, Qt::LeftButton, {}, QPoint(5, provisional->height() / 2));
    EXPECT_TRUE(OkEnabled(dialog));
    // Back to the shapefile: the field shows the kept choice again, and OK is refused again.
    QTest::mouseClick(dialog.shapefileRadioButton, Qt::LeftButton, {},
                      QPoint(5, dialog.shapefileRadioButton->height() / 2));
    ASSERT_TRUE(dialog.shapefileRadioButton->isChecked());
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("shapefileLineEdit"))->text(), shapefile);
    EXPECT_FALSE(OkEnabled(dialog));
}

TEST_F(ProblemFileDlg, TimeRepresentationsGiveTheirStamps)
{
    ImportProblemFileDlg dialog(false, controller.get());
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("timeStampLineEdit"));
    EXPECT_EQ(field->text(), QStringLiteral("[1 Jan 2001, 1 Jan 2002)"));
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("timeRepComboBox"));
    struct Step
    {
        int item;
        const char* shown;
    };
    // Item 0 comes last because the field shows its stamp from the start, so checking it first
    // would prove nothing. Item 3 alone gives a closed interval, [1, 2]; the others exclude their
    // end.
    const Step steps[] = { { 1, "[12:00:00, 13:00:00)" },
                           { 3, "[1, 2]" },
                           { 2, "[1 Jan 2001 00:00:00, 1 Jan 2002 00:00:00)" },
                           { 0, "[1 Jan 2001, 1 Jan 2002)" } };
    for (const Step& step : steps) {
        list->setCurrentIndex(step.item);
        // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user,
        // so the test sends it itself.
        emit list->activated(step.item);
        EXPECT_EQ(field->text(), QString::fromLatin1(step.shown)) << step.item;
    }
}

// The geography, the data set and the weights come in before the first name the data set lacks
// stops the import; they stay.
TEST_F(ProblemFileDlg, AnAcceptedFileStopsAtAVariableTheDataSetLacks)
{
    const QString path = Write(QStringLiteral("one.txt"), "1\n" + Problem("data"));
    QStringList warnings;
    const Controller::WarningBox saved = Controller::warningBox;
    Controller::warningBox = [&warnings](const QString& title, const QString& text) {
        warnings.append(title + ": " + text);
    };
    // Set up before the command runs, since the dialog appears inside that call and the script has
    // to answer it there.
    script.On("ImportProblemFileDlg", [&](QWidget* modal) {
        DialogScript::Later(modal, [&, modal] {
            auto* dialog = static_cast<ImportProblemFileDlg*>(modal);
            ChooseProblemFile(*dialog, path);
            ChooseShapefile(*dialog, "shapefileNameButton_2");
            Press(dialog, "OKButton");
        });
    });
    const int geographies = controller->GetVectorGeographies().size();
    controller->commandImportProblemFile();
    // Put back before the first ASSERT, which may leave the test early: the replacement refers to
    // the local list of warnings.
    Controller::warningBox = saved;
    // The dialog let the file through although its data set has only V. The missing y is noticed
    // by the import itself.
    EXPECT_EQ(warnings, QStringList { "Quorvanta: The dependent variable, y, does not exist" });
    ASSERT_EQ(controller->GetVectorGeographies().size(), geographies + 1);
    MGeoVectorData* columbus = controller->GetVectorGeographies().last();
    EXPECT_EQ(columbus->GetName(), QStringLiteral("columbus"));
    QStringList names;
    for (const DataId& id : columbus->GetDataSource()->GetDatasetIds())
        names.append(columbus->GetDataSource()->GetDisplayName(id));
    EXPECT_EQ(names, QStringList { "V" });
    EXPECT_EQ(columbus->GetSpatialWeightsIds().size(), 1);
    // The value compared is the full path of the shapefile, the last file chosen, and not just its
    // folder.
    EXPECT_EQ(ProcessValues::lastFolder, folder.filePath(QStringLiteral("columbus.shp")));
}
