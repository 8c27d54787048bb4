// The weights file import dialog as the user meets it: what choosing a file, a geography, the id
// option and a time stamp do to the other fields and to OK, and which names ask before replacing.

#include "AdjacencySet.h"
#include "ArtefactPicture.h"
#include "Kestrels.h"
#include "MVectorDataSource.h"
#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "VELTBuilder.h"
#include "dialogs/ImportGALDlg.h"
#include "geography/MGeoVectorData.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <functional>

namespace {

// Drives ImportGALDlg through its widgets with simulated clicks and keys, then compares its
// fields, the OK button and its public members with what is expected. File dialogs are answered by
// the Controller::fileChooser hook, which Browse replaces; message boxes and the time stamp dialog
// are answered by a ModalAnswerer, which must exist before the click that opens them. Most tests
// walk a table of cases and open a new dialog for each, so nothing carries over from one case to
// the next.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Offers three geographies that differ in what the dialog can do with them: parcels has a dataset
// to match ids with, wells has none but already owns a weight set, and steps changes during its
// time range. The tests rely on these differences, so a dataset or set added here changes the
// expected counts and questions.
class ImportGALDialog : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        mWells = Geography(mGeographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells")));
        mParcels =
            Geography(mGeographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("parcels")));
        mSteps = Geography(AddSteps());
        // Stops here if a geography is missing, before the pointers are used below.
        ASSERT_TRUE(mWells && mParcels && mSteps);
        // The single entry the id list shows for parcels; the cases that expect a count of 1
        // depend on it.
        mParcels->GetVectorDataSource()->NewVectorDataset(QStringLiteral("code"), 4, MVectorDataset::TimeSlice, 1);
        // The name that the replacement test types exactly, in another case and with a trailing
        // space.
        mWells->AddSpatialWeightSet(new AdjacencySet(QStringLiteral("near"), mWells, false, false));
        mSavedChooser = Controller::fileChooser;
    }

    void TearDown() override
    {
        // The hook is shared by the whole process, so the answer left by the last Browse must not
        // reach the next test.
        Controller::fileChooser = mSavedChooser;
        ShellFixture::TearDown();
    }

    MGeoVectorData* Geography(int id) const { return controller->GetVectorGeography(id); }

    // Two points numbered in plain numbers over [0, 100]; the first one moves at 40, so nothing
    // changes over [0, 40) and over [40, 100].
    int AddSteps()
    {
        // The area and the time range enclose everything the two chains use: positions 1 to 5 and
        // times 0 to 100.
        VELTBuilder builder(RectInT(Rect2D { 0, 10, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        // Each position goes with the range at the same index. The first range leaves 40 out and
        // the second takes it in, so the point has exactly one position at every moment: (1, 1) at
        // 39, (2, 2) at 40.
        builder.CreateChain({ new KRPoint(1, 1), new KRPoint(2, 2) },
                            { timeRange(0, 40, true, false), timeRange(40, 100, true, true) }, -1);
        builder.CreateChain({ new KRPoint(5, 5) }, { timeRange(0, 100, true, true) }, -1);
        const QString path = mFolder.filePath(QStringLiteral("steps.geo"));
        if (!builder.Finish(path.toLocal8Bit().constData(), nullptr))
            return -1;
        // PlainNumber is why stamps of this geography read as "[0, 40)", while those of wells read
        // as dates.
        return controller->AddNewVectorGeography(path, QStringLiteral("steps"), QStringLiteral("Built by a test"),
                                                 PlainNumber, -1, nullptr);
    }

    // Writes the same text whatever the extension, because the tests vary only the names. As a GAL
    // file it describes two units, 1 and 2, each the other's only neighbour. The returned path
    // includes the temporary folder and can go straight to Browse.
    QString File(const QString& name)
    {
        QFile file(mFolder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0 2\n1 1\n2\n2 1\n1\n");
        return file.fileName();
    }

    // Uses show() instead of exec(), so control returns to the test and the dialog can still be
    // inspected after OK. The list order is fixed as wells, parcels, steps, and the wait makes
    // sure the window is on screen before it is clicked.
    std::unique_ptr<ImportGALDlg> Open(MGeoVectorData* current)
    {
        auto dialog = std::make_unique<ImportGALDlg>(QList<MGeoVectorData*> { mWells, mParcels, mSteps }, current);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // Browse, with the file dialog answering the path (empty: the user cancels it).
    void Browse(ImportGALDlg& dialog, const QString& path)
    {
        // The path is captured by value because the hook stays installed after Browse returns,
        // until the next Browse or TearDown.
        Controller::fileChooser = [path](const QString&, const QString&, const QString&, bool) { return path; };
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("filenameButton")), Qt::LeftButton);
    }

    // Selects by typing, through the combo box's own keyboard search, so the dialog learns of the
    // change as it would from a user. The offered names begin with different letters, so the
    // search cannot stop at the wrong one.
    static void Choose(ImportGALDlg& dialog, const QString& geography)
    {
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("geographyComboBox"));
        combo->setFocus();
        // Letters typed within the keyboard interval continue the previous search.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(combo, geography);
    }

    // This lookup and those below go by the object names in the form. findChild returns null for a
    // name it does not find and the tests use the result directly, so a field renamed in the form
    // has to be renamed here as well.
    static QCheckBox* IdBox(ImportGALDlg& dialog)
    {
        return dialog.findChild<QCheckBox*>(QStringLiteral("useIdDatasetCheckBox"));
    }
    static QComboBox* IdList(ImportGALDlg& dialog)
    {
        return dialog.findChild<QComboBox*>(QStringLiteral("idComboBox"));
    }
    static QPushButton* Ok(ImportGALDlg& dialog) { return dialog.findChild<QPushButton*>(QStringLiteral("OKButton")); }
    static QString Stamp(ImportGALDlg& dialog)
    {
        return dialog.findChild<QLineEdit*>(QStringLiteral("timeStampLineEdit"))->text();
    }

    ProgramGeographies mGeographies;
    // Removed when the fixture object is destroyed, after TearDown, so steps.geo and the weight
    // files last for the whole test.
    QTemporaryDir mFolder;
    MGeoVectorData* mWells = nullptr;
    MGeoVectorData* mParcels = nullptr;
    MGeoVectorData* mSteps = nullptr;
    Controller::FileChooser mSavedChooser;
};

} // namespace

TEST_F(ImportGALDialog, OpensOnTheCurrentGeographyWithOkDisabledAndTheFormsFields)
{
    auto dialog = Open(mParcels);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import GAL/GWT file"));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("ImportGALDlgBase"));
    EXPECT_EQ(dialog->mGeography, mParcels);
    EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("geographyComboBox"))->currentText(),
              QStringLiteral("parcels"));
    EXPECT_TRUE(dialog->mFileName.isEmpty());
    // A geography and a time stamp are already set at this point; the missing file alone keeps OK
    // disabled.
    EXPECT_FALSE(Ok(*dialog)->isEnabled());
    EXPECT_FALSE(IdBox(*dialog)->isChecked());
    EXPECT_FALSE(IdList(*dialog)->isEnabled());
    EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("idDatasetLabel"))->isEnabled());
    auto* stamp = dialog->findChild<QLineEdit*>(QStringLiteral("timeStampLineEdit"));
    EXPECT_TRUE(stamp->isReadOnly());
    EXPECT_FALSE(stamp->isEnabled());
    EXPECT_TRUE(dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit"))->isReadOnly());
    KeepArtefactPicture(dialog->grab().toImage(), QStringLiteral("shell"), QStringLiteral("weight-import-dialog"));

    // The file dialog opens for reading, in the start folder the caller gave.
    QStringList asked;
    // Records the arguments and returns an empty path, which the dialog takes as a cancelled
    // choice.
    Controller::fileChooser =
        [&asked](const QString& caption, const QString& folder, const QString& filter, bool save) {
        asked = QStringList { caption, folder, filter, save ? QStringLiteral("save") : QStringLiteral("open") };
        return QString();
    };
    dialog->mStartFolder = QStringLiteral("/data/weights");
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("filenameButton")), Qt::LeftButton);
    EXPECT_EQ(asked,
              (QStringList { QStringLiteral("Choose a spatial weights file to open"), QStringLiteral("/data/weights"),
                             QStringLiteral("Quorvanta files (*.gal *.gwt);;Gauss matrix files (*.fmt)"),
                             QStringLiteral("open") }));

    // A geography that is not offered leaves the first one chosen.
    auto other = std::make_unique<ImportGALDlg>(QList<MGeoVectorData*> { mWells, mParcels }, mSteps);
    EXPECT_EQ(other->mGeography, mWells);
    // An empty list is refused by the constructor even though a current geography is passed.
    EXPECT_THROW(ImportGALDlg({}, mWells), velt_error);
}

TEST_F(ImportGALDialog, ChoosingFilesSetsTheNameAndTheIdOption)
{
    struct Case
    {
        const char* description;
        QStringList files; // chosen one after the other; a missing one is named "absent..."
        // Ticks the id box before the first file is chosen, to show what the file's type does to a
        // ticked box.
        bool checkFirst;
        QString fileName; // file name shown afterwards, "" for none
        QString setName;
        bool idBoxEnabled;
        bool idBoxChecked;
        // Entries left in the id list after the last file; it stays at 0 as long as the box is not
        // ticked.
        int idCount;
        bool okEnabled;
        QStringList boxes;
    };
    const QString gal = File(QStringLiteral("rows.gal"));
    // The upper-case extension checks that the file type is recognised whatever its case.
    const QString fmt = File(QStringLiteral("matrix.FMT"));
    const QString dotted = File(QStringLiteral("queen.2001.gwt"));
    const QString absent = mFolder.filePath(QStringLiteral("absent.gal"));
    // In the first row ticking the box lists "code", then matrix.FMT unticks and disables the box
    // and empties the list, giving 0. In the second row rows.gal enables the box again but does
    // not tick it, so the count remains 0. The last row goes straight to rows.gal, and the tick
    // and its one entry survive.
    const Case cases[] = {
        { "a Gauss matrix file turns the id match off", { fmt }, true, fmt, "matrix", false, false, 0, true, {} },
        { "a GAL file after it makes it available again", { fmt, gal }, true, gal, "rows", true, false, 0, true, {} },
        { "the set is named up to the file name's first dot",
          { dotted },
          false,
          dotted,
          "queen",
          true,
          false,
          0,
          true,
          {} },
        { "a file that is gone is refused",
          { absent },
          false,
          "",
          "",
          true,
          false,
          0,
          false,
          { "Couldn't open file" } },
        { "a refused file keeps the earlier one",
          { gal, absent },
          false,
          gal,
          "rows",
          true,
          false,
          0,
          true,
          { "Couldn't open file" } },
        { "cancelling the file dialog changes nothing", { QString() }, false, "", "", true, false, 0, false, {} },
        { "the id list keeps its datasets with a GAL file", { gal }, true, gal, "rows", true, true, 1, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        auto dialog = Open(mParcels);
        if (c.checkFirst)
            QTest::mouseClick(IdBox(*dialog), Qt::LeftButton);
        QStringList boxes;
        // Declared after the list it fills, so it is destroyed first and never writes to a dead
        // list. File dialogs do not arrive here, since the hook answers them; a modal window other
        // than a message box fails the test.
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->windowTitle(), applicationName);
            boxes.append(box->text());
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        for (const QString& file : c.files)
            Browse(*dialog, file);
        EXPECT_EQ(dialog->mFileName, c.fileName);
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit"))->text(), c.fileName);
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("mNameLineEdit"))->text(), c.setName);
        EXPECT_EQ(IdBox(*dialog)->isEnabled(), c.idBoxEnabled);
        EXPECT_EQ(IdBox(*dialog)->isChecked(), c.idBoxChecked);
        EXPECT_EQ(IdList(*dialog)->count(), c.idCount);
        // The list is enabled exactly when the box is ticked, so one expectation serves both.
        EXPECT_EQ(IdList(*dialog)->isEnabled(), c.idBoxChecked);
        EXPECT_EQ(Ok(*dialog)->isEnabled(), c.okEnabled);
        EXPECT_EQ(boxes, c.boxes);
    }
}

TEST_F(ImportGALDialog, OkNeedsAFileAndAnIdDatasetWhenMatching)
{
    struct Case
    {
        const char* geography;
        bool file;
        bool match;
        int idCount;
        bool ok;
    };
    const QString gal = File(QStringLiteral("rows.gal"));
    // OK needs a file and, if ids are to be matched, at least one entry in the list. Parcels with
    // a file and a match has "code", so it is enabled; wells with the same choices has 0 entries,
    // so it is not, but without the match the file is enough. Without a file even a filled list
    // does not help.
    const Case cases[] = {
        { "parcels", true, true, 1, true }, // its dataset "code" is offered
        { "wells", true, true, 0, false },  // no dataset to match
        { "wells", true, false, 0, true },  { "parcels", false, false, 0, false }, { "parcels", false, true, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.geography) + (c.file ? " file" : "") + (c.match ? " match" : ""));
        // Opened on steps, which no case uses, so that Choose is a real change every time.
        auto dialog = Open(mSteps);
        Choose(*dialog, QString::fromLatin1(c.geography));
        if (c.file)
            Browse(*dialog, gal);
        // Ticked after the geography is chosen, so the list is filled from that geography.
        if (c.match)
            QTest::mouseClick(IdBox(*dialog), Qt::LeftButton);
        EXPECT_EQ(IdList(*dialog)->count(), c.idCount);
        if (c.idCount)
            EXPECT_EQ(IdList(*dialog)->itemText(0), QStringLiteral("code"));
        EXPECT_EQ(Ok(*dialog)->isEnabled(), c.ok);
    }
    // Changing the geography refills a checked list for the new one.
    auto dialog = Open(mParcels);
    Browse(*dialog, gal);
    QTest::mouseClick(IdBox(*dialog), Qt::LeftButton);
    ASSERT_EQ(IdList(*dialog)->count(), 1);
    // The file and the tick stay as they are; only the list drops from 1 entry to 0, and that
    // alone disables OK.
    Choose(*dialog, QStringLiteral("wells"));
    EXPECT_EQ(dialog->mGeography, mWells);
    EXPECT_EQ(IdList(*dialog)->count(), 0);
    EXPECT_FALSE(Ok(*dialog)->isEnabled());
}

TEST_F(ImportGALDialog, OnlyTheExactNameOfASetAsksBeforeReplacingIt)
{
    struct Case
    {
        QString name;
        QMessageBox::StandardButton answer;
        QStringList boxes;
        bool accepted;
    };
    const QString gal = File(QStringLiteral("rows.gal"));
    const QString replace = QStringLiteral("Replace existing spatial weight set?");
    // Names are compared as typed: "Near" and "near " count as new names and are accepted without
    // a question, as is an empty name. The answer in those three rows is never used, because no
    // box appears.
    const Case cases[] = {
        { QStringLiteral("near"), QMessageBox::Ok, { replace }, true },
        { QStringLiteral("near"), QMessageBox::Cancel, { replace }, false },
        { QStringLiteral("Near"), QMessageBox::Cancel, {}, true },
        { QStringLiteral("near "), QMessageBox::Cancel, {}, true },
        { QString(), QMessageBox::Cancel, {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The existing set belongs to wells, so the question can come only with this geography
        // chosen.
        auto dialog = Open(mWells);
        Browse(*dialog, gal);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("mNameLineEdit"));
        // Browse has already filled in "rows" from rows.gal; without clearing, the typed name
        // would be added to it.
        name->clear();
        QTest::keyClicks(name, c.name);
        QStringList boxes;
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            boxes.append(box->text());
            QTest::mouseClick(box->button(c.answer), Qt::LeftButton);
        });
        QTest::mouseClick(Ok(*dialog), Qt::LeftButton);
        EXPECT_EQ(boxes, c.boxes);
        // A dialog that has not been closed still has the result 0, which is Rejected, so this
        // also holds for one that stays open.
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.accepted);
        // Cancelling the question returns to the import dialog, which keeps the typed name for
        // another try.
        EXPECT_EQ(dialog->isVisible(), !c.accepted);
        EXPECT_EQ(name->text(), c.name);
    }
}

TEST_F(ImportGALDialog, AChosenStampIsKeptWithinTheStretchInWhichTheGeographyStandsStill)
{
    // On "steps" nothing changes over [0, 40) and over [40, 100]. Each case types a stamp into the
    // time stamp dialog and answers the question, if one comes, with the buttons in turn; a
    // time stamp dialog opened again is cancelled.
    struct Case
    {
        int start;
        int end;
        bool endIncluded;
        // Must have one entry for each question expected, since its size is compared with the
        // number of boxes seen.
        QList<QMessageBox::StandardButton> answers;
        QString shown;
        int timeStampDialogs;
    };
    const QString question = QStringLiteral("The geography changes during the specified time stamp.\n Use the time "
                                            "stamp [0, 40) instead?");
    // Every case that brings the question starts before 40 and ends after it. With 30 to 41, the
    // start lies in [0, 40) and 41 is past its end, so that stretch is offered instead. With 0 to
    // 40 the end equals the stretch's end, and no question comes even when 40 itself is included.
    const Case cases[] = {
        { 10, 30, true, {}, QStringLiteral("[10, 30]"), 1 },
        { 0, 40, false, {}, QStringLiteral("[0, 40)"), 1 },    // ends exactly with the stretch
        { 0, 40, true, {}, QStringLiteral("[0, 40]"), 1 },     // the end is not later
        { 50, 100, true, {}, QStringLiteral("[50, 100]"), 1 }, // within the second stretch
        { 0, 60, true, { QMessageBox::Ok }, QStringLiteral("[0, 40)"), 1 },
        { 30, 41, true, { QMessageBox::Ok }, QStringLiteral("[0, 40)"), 1 },
        // Cancel opens the time stamp dialog again on the stamp as it was; cancelling it keeps that.
        { 5, 60, true, { QMessageBox::Cancel }, QStringLiteral("[0, 40)"), 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1..%2").arg(c.start).arg(c.end).toStdString());
        auto dialog = Open(mSteps);
        // The default stamp is the first stretch; the Cancel case at the end of the table expects
        // to find it again.
        ASSERT_EQ(Stamp(*dialog), QStringLiteral("[0, 40)"));
        QStringList boxes;
        QStringList reopenedWith;
        int stampDialogs = 0;
        int answered = 0;
        // One callback serves both kinds of window: a message box is the question, and anything
        // else must be the time stamp dialog.
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.append(box->windowTitle() + QStringLiteral(": ") + box->text());
                // A question beyond the listed answers gets Ok instead of reading past the list,
                // so the test can end and the size comparison below reports it.
                QTest::mouseClick(box->button(c.answers.value(answered++, QMessageBox::Ok)), Qt::LeftButton);
                return;
            }
            ASSERT_EQ(modal->objectName(), QStringLiteral("TimeStampBase"));
            EXPECT_EQ(modal->windowTitle(), QStringLiteral("Specify a time stamp"));
            auto* start = modal->findChild<QSpinBox*>(QStringLiteral("mStartUnitlessSpinBox"));
            auto* end = modal->findChild<QSpinBox*>(QStringLiteral("mEndUnitlessSpinBox"));
            auto* includeEnd = modal->findChild<QCheckBox*>(QStringLiteral("mIncEndUnitlessCheckBox"));
            // Only the first dialog is filled in. Typing the same stamp again after Cancel would
            // bring the same question again, so a reopened dialog is noted and cancelled.
            if (++stampDialogs > 1) {
                reopenedWith.append(QStringLiteral("%1 %2").arg(start->value()).arg(end->value()));
                QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
                return;
            }
            // The old number is selected so that the typed digits replace it, and Tab moves the
            // focus on, which ends the editing of that field before the next one is filled.
            for (const auto& field : { std::make_pair(start, c.start), std::make_pair(end, c.end) }) {
                field.first->setFocus();
                field.first->selectAll();
                QTest::keyClicks(field.first, QString::number(field.second));
                QTest::keyClick(field.first, Qt::Key_Tab);
            }
            // A click toggles the box, so it is made only when the state differs from the wanted
            // one.
            if (includeEnd->isChecked() != c.endIncluded)
                QTest::mouseClick(includeEnd, Qt::LeftButton);
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("OKbutton")), Qt::LeftButton);
        });
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("timeStampButton")), Qt::LeftButton);
        EXPECT_EQ(stampDialogs, c.timeStampDialogs);
        EXPECT_EQ(boxes.size(), c.answers.size());
        for (const QString& box : boxes)
            EXPECT_EQ(box, QStringLiteral("Invalid time stamp: ") + question);
        // The reopened dialog shows 0 and 40, the stamp from before, and not the 5 and 60 that
        // were typed.
        if (c.timeStampDialogs > 1)
            EXPECT_EQ(reopenedWith, QStringList { QStringLiteral("0 40") });
        EXPECT_EQ(Stamp(*dialog), c.shown);
    }
}

TEST_F(ImportGALDialog, AnotherGeographyBringsBackItsOwnDefaultStamp)
{
    auto dialog = Open(mSteps);
    ModalAnswerer answerer([](QWidget* modal) {
        // The import dialog itself is modal too: only the time stamp dialog is answered.
        if (modal->objectName() != QStringLiteral("TimeStampBase"))
            return;
        auto* end = modal->findChild<QSpinBox*>(QStringLiteral("mEndUnitlessSpinBox"));
        end->setFocus();
        end->selectAll();
        QTest::keyClicks(end, QStringLiteral("20"));
        QTest::keyClick(end, Qt::Key_Tab);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("OKbutton")), Qt::LeftButton);
    });
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("timeStampButton")), Qt::LeftButton);
    // Only the end was typed: the start 0 and the excluded end come from the default [0, 40).
    ASSERT_EQ(Stamp(*dialog).toStdString(), "[0, 20)");
    // wells stand still over the seconds 0 to 100 of 14 September 1752.
    Choose(*dialog, QStringLiteral("wells"));
    EXPECT_EQ(Stamp(*dialog).toStdString(), "[14 Sep 1752, 14 Sep 1752]");
    // The text shows whole days, so both ends read the same; the seconds are compared here.
    EXPECT_EQ(dialog->mTimeStamp, TimeStamp(0, 100, true, true));
    Choose(*dialog, QStringLiteral("steps"));
    // The typed [0, 20) is not remembered for steps: coming back gives the default stretch.
    EXPECT_EQ(Stamp(*dialog).toStdString(), "[0, 40)");
}
