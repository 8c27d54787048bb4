// The import of a spatial weight file as the user meets it: the menu action opens the dialog,
// the user fills it in and the set appears in the geography, or a warning says why not. The dates
// typed into its time stamp outlast every other key a keyboard sends.

#include "AdjacencySet.h"
#include "ArtefactPicture.h"
#include "DateFieldKeys.h"
#include "MVectorDataSource.h"
#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShapefileBuilders.h"
#include "ShellFixture.h"
#include "TestPaths.h"
#include "dialogs/ImportGALDlg.h"
#include "geography/MGeoVectorData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

// Runs the spatial weight import end to end against a live main window and checks the neighbours
// that arrive in the geography. A test writes a small weight file to a temporary folder and
// triggers the menu action, while a ModalAnswerer plays the user in the dialogs that open; the
// neighbours are then read back as plain lists of object ids. Warnings, message boxes and the last
// folder are recorded beside them, to show what a refusal left alone. The warning box and the file
// chooser are static hooks of Controller, so code that replaces one has to put the old one back.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// What the user types into the dialog; an empty entry is left as the dialog offers it.
struct Entry
{
    QString geography;
    QString file;
    QString name;
};

// Starts the program with one geography of lines, one of points and one of polygons, and holds the
// helpers that fill in the dialog and read the result. Object ids are 0-based in the results and
// 1-based in the GAL and GWT texts the tests write.
class WeightImportCommand : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The controller has to exist before the geographies are added, since AddVector is handed
        // a reference to it.
        Start();
        mLines = mGeographies.AddVector(*controller, ProgramGeographies::Lines, QStringLiteral("roads"));
        mPoints = mGeographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
        mPolygons = mGeographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("parcels"));
        // The geographies are added directly and not through the user interface, so the actions
        // are brought up to date here; the first test needs the import action enabled.
        controller->UpdateActions();
        mSavedWarning = Controller::warningBox;
        // The lambda captures the fixture, so it must not stay installed after the test; TearDown
        // puts the saved hook back. Title and text are joined as "title: text", the form the
        // expected strings use.
        Controller::warningBox = [this](const QString& title, const QString& text) {
            warnings.append(title + ": " + text);
        };
        // A marker no import can produce: a test that still finds it knows the folder was not
        // changed, and one that finds another value knows it was.
        ProcessValues::lastFolder = QStringLiteral("/nowhere");
    }

    void TearDown() override
    {
        Controller::warningBox = mSavedWarning;
        ShellFixture::TearDown();
    }

    // Returns the full path of the new file. The file is closed when the local QFile goes out of
    // scope, so the whole text is on disk before the import reads it. The open is checked with
    // EXPECT because ASSERT can only be used in functions that return void.
    QString File(const QString& name, const QByteArray& text)
    {
        QFile file(mFolder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }

    // The geography is picked by typing its name into the list, the file through Browse, whose
    // file dialog answers with the entry's path; the name is typed over the one proposed.
    static void Fill(QWidget* dialog, const Entry& entry)
    {
        if (!entry.geography.isEmpty()) {
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("geographyComboBox"));
            combo->setFocus();
            QTest::keyClicks(combo, entry.geography);
        }
        // The hook is replaced just for the one click. The click runs its handler before it
        // returns, so the old chooser can go back at once, and the reference to the entry does not
        // outlive the entry.
        const Controller::FileChooser saved = Controller::fileChooser;
        Controller::fileChooser = [&entry](const QString&, const QString&, const QString&, bool) { return entry.file; };
        // A file that can't be opened brings up a message box inside this click. A caller that
        // expects one must therefore run Fill from the event loop and not from within the
        // answerer.
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("filenameButton")), Qt::LeftButton);
        Controller::fileChooser = saved;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("mNameLineEdit"));
        // Browsing proposes a name taken from the file, so the name is handled after it. Typing
        // inserts at the cursor and replaces nothing, hence the clearing; an empty entry name
        // leaves the field blank.
        name->clear();
        QTest::keyClicks(name, entry.name);
    }

    // Queued, so that the answerer is free to answer the boxes the click may open.
    static void ClickOk(QWidget* dialog)
    {
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
        // The button is also the context object of the call: were it destroyed first, Qt would
        // drop the call instead of clicking a dead widget.
        QMetaObject::invokeMethod(
            ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); }, Qt::QueuedConnection);
    }

    // Runs the menu command; the dialog is filled in and confirmed, message boxes get the button.
    void Import(const Entry& entry, QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        // Remembers which dialog has been filled in, to tell its return from its first showing. As
        // a QPointer it turns null when the dialog is deleted, so a new dialog at the same address
        // is not mistaken for it.
        QPointer<QWidget> filled;
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.append(box->text());
                QAbstractButton* button = box->button(answer);
                // A box without the wanted button gets its first one clicked, so that the test
                // does not hang on a modal box nobody answers.
                QTest::mouseClick(button ? button : box->buttons().front(), Qt::LeftButton);
            } else if (modal == filled) {
                // The dialog refused the entry and is back: the user gives up.
                static_cast<QDialog*>(modal)->reject();
            } else {
                // Queued, so that the answerer is free to answer the boxes that filling in opens.
                filled = modal;
                // The entry is captured by reference. That holds because the call is delivered
                // while the dialog runs its event loop, before trigger() and then Import return.
                QMetaObject::invokeMethod(
                    modal,
                    [modal, &entry] {
                    Fill(modal, entry);
                    ClickOk(modal);
                    },
                    Qt::QueuedConnection);
            }
        });
        // Returns once the dialog has closed, so a test can look at sets, warnings and boxes on
        // the next line.
        Action("Spatial weight set")->trigger();
    }

    MGeoVectorData* Geography(int id) const { return controller->GetVectorGeography(id); }

    // The neighbours of each object at time 50 in the set of that name; empty when there is none.
    QVector<QVector<int>> Rows(int geographyId, const QString& setName, unsigned objects = 3) const
    {
        // The id must be one the controller holds, as the pointer is used unchecked.
        MGeoVectorData* geography = Geography(geographyId);
        QVector<QVector<int>> rows;
        for (int id : geography->GetSpatialWeightsIds()) {
            AdjacencySet* set = geography->GetSpatialWeightSet(id);
            // Sets that share the name all add their rows. Two sets called "near" would give six
            // rows for three objects, so a comparison with three rows also shows that the name is
            // there just once.
            if (set->GetName() != setName)
                continue;
            for (unsigned object = 0; object < objects; ++object) {
                QVector<neighborDatum> row;
                set->GetSpatialWeights(object, 50, row, VELT_MissingData(), false);
                QVector<int> neighbours;
                // Neighbours stay in the order the set delivers them; a test that compares with a
                // sorted list has to sort first.
                for (const neighborDatum& entry : row)
                    neighbours.append(entry.id);
                rows.append(neighbours);
            }
        }
        return rows;
    }

    ProgramGeographies mGeographies;
    // The folder is removed with its files when the fixture is destroyed, which is after TearDown.
    QTemporaryDir mFolder;
    int mLines = -1;
    int mPoints = -1;
    int mPolygons = -1;
    QStringList warnings;
    // Import stores the text of a box alone, while the two time stamp tests store "title: text".
    QStringList boxes;
    Controller::WarningBox mSavedWarning;
};

} // namespace

// Reads the list of geographies straight from the open dialog and then cancels it, so the test
// also covers what a cancelled import leaves behind.
TEST_F(WeightImportCommand, OffersPointAndPolygonGeographiesOnlyAndStartsWithTheGivenOne)
{
    ASSERT_TRUE(Action("Spatial weight set")->isEnabled());
    QStringList offered;
    QString first;
    ModalAnswerer answerer([&](QWidget* modal) {
        auto* combo = modal->findChild<QComboBox*>(QStringLiteral("geographyComboBox"));
        for (int i = 0; i < combo->count(); ++i)
            offered.append(combo->itemText(i));
        first = combo->currentText();
        static_cast<QDialog*>(modal)->reject();
    });
    // Called directly, because a geography can be passed this way. Parcels is the second entry;
    // the dialog opened from the menu starts with wells, so parcels on show proves that the
    // argument was used.
    controller->commandImportSpatialWeights(Geography(mPolygons));
    // The lines geography "roads" is missing from the list on purpose.
    EXPECT_EQ(offered, (QStringList { QStringLiteral("wells"), QStringLiteral("parcels") }));
    EXPECT_EQ(first, QStringLiteral("parcels"));
    EXPECT_EQ(ProcessValues::lastFolder, QStringLiteral("/nowhere")); // cancelled: the folder stays
    EXPECT_TRUE(Geography(mPolygons)->GetSpatialWeightsIds().isEmpty());
}

// The file name ends in capitals, so the test also covers an extension that is not in lower case.
TEST_F(WeightImportCommand, AGalFileBecomesANamedSetAndItsFolderTheLastFolder)
{
    // Object 1 neighbours 2 and 3, 2 neighbours 1, 3 has none (GAL ids are 1-based).
    const QString path = File(QStringLiteral("ring.GAL"), "0 3\n1 2\n2 3\n2 1\n1\n3 0\n\n");
    Import({ QStringLiteral("parcels"), path, QStringLiteral("ring") });
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    // The pair of lines "1 2" and "2 3" says that object 1 has two neighbours, 2 and 3, which
    // gives row 0 as { 1, 2 }. "2 1" and "1" give { 0 }, and "3 0" with its blank line gives an
    // empty row.
    EXPECT_EQ(Rows(mPolygons, QStringLiteral("ring")), (QVector<QVector<int>> { { 1, 2 }, { 0 }, {} }));
    EXPECT_TRUE(Geography(mPoints)->GetSpatialWeightsIds().isEmpty());
    EXPECT_EQ(ProcessValues::lastFolder, mFolder.path());
}

// The two files hold different links, so the rows tell which of them the set came from after each
// answer.
TEST_F(WeightImportCommand, ATakenNameIsReplacedOnlyWhenTheUserAgrees)
{
    Import({ QStringLiteral("wells"), File(QStringLiteral("a.gwt"), "0 3 x x\n1 2 0.5\n"), QStringLiteral("near") });
    // In the GWT text the line "1 2 0.5" links object 1 to object 2 with the weight 0.5, hence { 1
    // } in row 0. The rest of the test builds on this set, so it stops here if the set is wrong.
    ASSERT_EQ(Rows(mPoints, QStringLiteral("near")), (QVector<QVector<int>> { { 1 }, {}, {} }));

    const QString second = File(QStringLiteral("b.gwt"), "0 3 x x\n3 1 1\n");
    // Cancel answers the question about replacing; if the import dialog then comes back, Import
    // rejects it and the command ends.
    Import({ QStringLiteral("wells"), second, QStringLiteral("near") }, QMessageBox::Cancel);
    // One box in all, so the first import, whose name was still free, asked nothing.
    EXPECT_EQ(boxes, QStringList { QStringLiteral("Replace existing spatial weight set?") });
    EXPECT_EQ(Rows(mPoints, QStringLiteral("near")), (QVector<QVector<int>> { { 1 }, {}, {} }));

    Import({ QStringLiteral("wells"), second, QStringLiteral("near") }, QMessageBox::Ok);
    // A count of one shows that the new set took the old one's place and was not added beside it.
    EXPECT_EQ(Geography(mPoints)->GetSpatialWeightsIds().size(), 1);
    EXPECT_EQ(Rows(mPoints, QStringLiteral("near")), (QVector<QVector<int>> { {}, {}, { 0 } }));
}

TEST_F(WeightImportCommand, FailuresAreWarningsThatLeaveTheGeographyAsItWas)
{
    // The content would do as a GAL text; it is the extension that is not recognized.
    Import({ QStringLiteral("wells"), File(QStringLiteral("w.txt"), "0 3\n1 1\n2\n"), QStringLiteral("t") });
    // Object 1 names the neighbours 2 and 9. The first exists and the second does not among three
    // objects, and the one valid link must not be left behind as a partial set.
    Import({ QStringLiteral("wells"), File(QStringLiteral("w.gal"), "0 3\n1 2\n2 9\n"), QStringLiteral("t") });
    // Both imports write to the same list, so the warnings are compared together and in the order
    // of the calls.
    EXPECT_EQ(warnings,
              (QStringList { QStringLiteral("Import error: The spatial weights file type is unrecognized"),
                             QStringLiteral("Import error: A problem was encountered reading in the spatial "
                                            "weight file:\n an object (id: 9) doesn't exist at the specified time") }));
    EXPECT_TRUE(Geography(mPoints)->GetSpatialWeightsIds().isEmpty());
}

// The path is never written to. The refusal comes as a message box during browsing and not through
// the warning hook, which is why one list has an entry and the other stays empty.
TEST_F(WeightImportCommand, AFileThatIsGoneIsRefusedAtBrowsingAndNothingIsImported)
{
    Import({ QStringLiteral("wells"), mFolder.filePath(QStringLiteral("absent.gal")), QStringLiteral("n") });
    EXPECT_EQ(boxes, QStringList { QStringLiteral("Couldn't open file") });
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    EXPECT_TRUE(Geography(mPoints)->GetSpatialWeightsIds().isEmpty());
    EXPECT_EQ(ProcessValues::lastFolder, QStringLiteral("/nowhere"));
}

TEST_F(WeightImportCommand, BrowsingStartsInTheLastFolderAndNamesTheSetAfterTheFile)
{
    const QString path = File(QStringLiteral("contiguity.gal"), "0 3\n2 1\n3\n\n");
    QString start;
    const Controller::FileChooser saved = Controller::fileChooser;
    // This test brings its own chooser instead of calling Fill, since it has to see the folder the
    // dialog passes and must leave the proposed name untouched.
    Controller::fileChooser = [&](const QString&, const QString& folder, const QString&, bool) {
        start = folder;
        return path;
    };
    ModalAnswerer answerer([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("filenameButton")), Qt::LeftButton);
        ClickOk(modal);
    });
    Action("Spatial weight set")->trigger();
    Controller::fileChooser = saved;
    EXPECT_EQ(start, QStringLiteral("/nowhere"));
    // The set bears the file's name without its extension and sits in the wells, the geography the
    // dialog offers first. Only object 2 is listed in the file, with neighbour 3; the objects left
    // out get empty rows.
    EXPECT_EQ(Rows(mPoints, QStringLiteral("contiguity")), (QVector<QVector<int>> { {}, { 2 }, {} }));
}

// The file names the objects by the text codes of a dataset, which the import has to translate
// into object ids.
TEST_F(WeightImportCommand, IdentifiersMatchedThroughAChosenDataset)
{
    MVectorDataSource* source = Geography(mPoints)->GetVectorDataSource();
    const int ids = source->NewVectorDataset(QStringLiteral("code"), 4, MVectorDataset::TimeSlice, 1);
    const char* codes[] = { "A17", "B2", "C9" };
    // Object 0 gets A17, object 1 gets B2 and object 2 gets C9.
    for (unsigned i = 0; i < 3; ++i)
        ASSERT_TRUE(source->AddDataValue(ids, 0, i, TimeStamp(0, 100, true, true),
                                         MDatum(QString::fromLatin1(codes[i])), true, false));
    const QString path = File(QStringLiteral("codes.gal"), "0 3\nC9 1\nA17\n\n");
    ModalAnswerer answerer([&](QWidget* modal) {
        // Whether the codes can serve as ids is asked of the dataset's statistics; the user goes on.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            return;
        }
        // Filling in opens no box here because the file exists, so it can run inside the answerer;
        // the click on OK is queued, as it may bring up the question answered above.
        Fill(modal, { QStringLiteral("wells"), path, QStringLiteral("coded") });
        QTest::mouseClick(modal->findChild<QCheckBox*>(QStringLiteral("useIdDatasetCheckBox")), Qt::LeftButton);
        auto* datasets = modal->findChild<QComboBox*>(QStringLiteral("idComboBox"));
        // findText gives -1 for a missing entry, which would leave the list without a selection,
        // so the dataset must be listed by the time this runs.
        datasets->setCurrentIndex(datasets->findText(QStringLiteral("code")));
        ClickOk(modal);
    });
    Action("Spatial weight set")->trigger();
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    // "C9 1" followed by "A17" makes object 0 the only neighbour of object 2.
    EXPECT_EQ(Rows(mPoints, QStringLiteral("coded")), (QVector<QVector<int>> { {}, {}, { 0 } }));
}

// Three kinds of modal window are nested here: the import dialog opens the time stamp dialog,
// whose end date then brings up the question. One answerer serves them all and tells them apart by
// type and object name.
TEST_F(WeightImportCommand, AStampReachingPastTheGeographysStillStretchIsCutToItWhenTheUserAgrees)
{
    // The geographies exist over the seconds 0 to 100 of the data model's first day, 14 September
    // 1752, and do not change in that time. The user types the last day of that year as the end
    // (17 + 31 + 30 + 30 days on) and takes the offered stretch instead.
    const QString path = File(QStringLiteral("span.gal"), "0 3\n1 1\n2\n2 1\n1\n3 0\n\n");
    // The start and the end show the same day because the stretch of 100 seconds lies within it.
    const QString stillDay = QStringLiteral("[14 Sep 1752, 14 Sep 1752]");
    QString defaultShown, finalShown;
    QPointer<QWidget> importDialog;
    ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.append(box->windowTitle() + ": " + box->text());
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        } else if (modal->objectName() == QStringLiteral("TimeStampBase")) {
            auto* end = modal->findChild<QDateTimeEdit*>(QStringLiteral("mEndDateEdit"));
            end->setFocus();
            // The typed date, in the order month, day, year, is to replace the one shown, so the
            // whole field is selected first; Tab then leaves the field as a user would.
            end->selectAll();
            QTest::keyClicks(end, QStringLiteral("12-31-1752"));
            QTest::keyClick(end, Qt::Key_Tab);
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("OKbutton")), Qt::LeftButton);
        } else if (!importDialog) {
            importDialog = modal;
            Fill(modal, { QStringLiteral("wells"), path, QStringLiteral("span") });
            auto* stamp = modal->findChild<QLineEdit*>(QStringLiteral("timeStampLineEdit"));
            defaultShown = stamp->text();
            auto* set = modal->findChild<QPushButton*>(QStringLiteral("timeStampButton"));
            // Queued because the click opens further modal windows, which the answerer can only
            // serve once it has returned.
            QMetaObject::invokeMethod(
                set,
                [set, stamp, modal, &finalShown] {
                // Comes back when the stamp dialog and its question are closed, so the text read
                // next is the final stamp. The picture has to be taken before OK, while the dialog
                // is still open.
                QTest::mouseClick(set, Qt::LeftButton);
                finalShown = stamp->text();
                KeepArtefactPicture(modal->grab().toImage(), QStringLiteral("shell"),
                                    QStringLiteral("weight-import-stamp"));
                ClickOk(modal);
                },
                Qt::QueuedConnection);
        }
    });
    Action("Spatial weight set")->trigger();
    EXPECT_EQ(defaultShown, stillDay);
    EXPECT_EQ(boxes, QStringList { QStringLiteral("Invalid time stamp: The geography changes during the specified time "
                                                  "stamp.\n Use the time stamp ")
                                   + stillDay + QStringLiteral(" instead?") });
    EXPECT_EQ(finalShown, stillDay);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    AdjacencySet* set = nullptr;
    for (int id : Geography(mPoints)->GetSpatialWeightsIds())
        if (Geography(mPoints)->GetSpatialWeightSet(id)->GetName() == QStringLiteral("span"))
            set = Geography(mPoints)->GetSpatialWeightSet(id);
    ASSERT_TRUE(set);
    // From 14 September, 17 days lead to 1 October, 31 to 1 November, 30 to 1 December and 30 more
    // to 31 December: 108 days, or 9331200 seconds.
    const qint64 lastDay = qint64(17 + 31 + 30 + 30) * 86400;
    // Object 0 has one neighbour at second 50 and must have none on the last day. Had the typed
    // end been kept, the neighbour would still be found there.
    for (const auto& at : { std::make_pair(qint64(50), 1), std::make_pair(lastDay, 0) }) {
        QVector<neighborDatum> row;
        set->GetSpatialWeights(0, at.first, row, VELT_MissingData(), false);
        EXPECT_EQ(row.size(), at.second) << at.first;
    }
}

// Nothing is imported; the test is about the stamp the dialog shows after the key presses, so the
// import dialog is rejected once that text has been read.
TEST_F(WeightImportCommand, TheStampsTypedDatesOutlastEveryOtherKey)
{
    // Dates where the geography does not stand, which the dialog takes as the user's own stamp.
    const QString path = File(QStringLiteral("keys.gal"), "0 3\n1 1\n2\n2 1\n1\n3 0\n\n");
    // Starts and ends belong together by position, and the expected stamps below follow the same
    // order, because DateFieldKeys::Held() picks one by its index.
    const QString starts[] = { QStringLiteral("1-1-1990"), QStringLiteral("6-1-1991") };
    const QString ends[] = { QStringLiteral("1-1-2000"), QStringLiteral("6-1-2001") };
    QString shown;
    QPointer<QWidget> importDialog;
    ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.append(box->windowTitle() + ": " + box->text());
            // No box is expected. One that does appear is cancelled so that the test can go on and
            // report its text.
            QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
        } else if (modal->objectName() == QStringLiteral("TimeStampBase")) {
            DateFieldKeys::PressEachInStamp(modal, starts, ends);
        } else if (!importDialog) {
            importDialog = modal;
            Fill(modal, { QStringLiteral("wells"), path, QStringLiteral("keys") });
            auto* set = modal->findChild<QPushButton*>(QStringLiteral("timeStampButton"));
            QMetaObject::invokeMethod(
                set,
                [set, modal, &shown] {
                QTest::mouseClick(set, Qt::LeftButton);
                shown = modal->findChild<QLineEdit*>(QStringLiteral("timeStampLineEdit"))->text();
                static_cast<QDialog*>(modal)->reject();
                },
                Qt::QueuedConnection);
        }
    });
    Action("Spatial weight set")->trigger();
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join('\n'));
    // The bounds stay those of the still stretch offered first: both included.
    const QString stamps[] = { QStringLiteral("[1 Jan 1990, 1 Jan 2000]"), QStringLiteral("[1 Jun 1991, 1 Jun 2001]") };
    EXPECT_EQ(shown, stamps[DateFieldKeys::Held()]);
    // A key press must not have closed the main window either.
    EXPECT_TRUE(controller->isVisible());
}

TEST_F(WeightImportCommand, AGalFileOfSpdepsQueenNeighboursOfColumbusImportsToTheSameSet)
{
    // tests/data/weightsimport/columbus_queen.R: spdep's poly2nb(queen = TRUE) of the columbus
    // shapefile, written by write.nb.gal and listed 0-based, neighbours ascending.
    const QString path = mFolder.filePath(QStringLiteral("columbus.geo"));
    QVector<QPair<int, int>> chainProblems, recordProblems;
    QMap<KRDatum, int> chains;
    // Kept in a variable, because the pointer passed below has to stay valid throughout the call.
    const QByteArray shapes = QFile::encodeName(TestPaths::Data(QStringLiteral("spdata/columbus.shp")));
    ASSERT_TRUE(BuildFromShapeFile(nullptr, false, shapes.constData(), path.toUtf8().constData(), -1, -1,
                                   timeRange(0, 100, true, true), chainProblems, recordProblems, chains, false,
                                   nullptr));
    const int columbus = controller->AddNewVectorGeography(path, QStringLiteral("columbus"),
                                                           QStringLiteral("Built by a test"), DateOnly, -1, nullptr);
    ASSERT_GE(columbus, 0);
    QFile listing(TestPaths::Data(QStringLiteral("weightsimport/columbus_queen.txt")));
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly | QIODevice::Text));
    QVector<QVector<int>> expected;
    for (const QByteArray& line : listing.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QVector<int> row;
        // What follows the colon is split at blanks, so a line "0: 1 2" becomes { 1, 2 }. An
        // object without neighbours yields one empty piece, which is skipped, but its empty row is
        // still added to keep rows and objects in step.
        for (const QByteArray& id : line.mid(line.indexOf(':') + 1).simplified().split(' '))
            if (!id.isEmpty())
                row.append(id.toInt());
        expected.append(row);
    }
    // Guards against a cut or empty listing, and matches the 49 objects asked of Rows below.
    ASSERT_EQ(expected.size(), 49);

    Import({ QStringLiteral("columbus"), TestPaths::Data(QStringLiteral("weightsimport/columbus_queen.gal")),
             QStringLiteral("queen") });
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    QVector<QVector<int>> imported = Rows(columbus, QStringLiteral("queen"), 49);
    // The listing has its neighbours in ascending order, while the imported rows keep the order of
    // the set.
    for (QVector<int>& row : imported)
        std::sort(row.begin(), row.end());
    EXPECT_EQ(imported, expected);
}
