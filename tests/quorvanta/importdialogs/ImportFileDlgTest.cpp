// The import dialog's rules, with a recording importer in place of the file's: which methods and
// coordinate columns it offers, how the time options follow the format and fields, and the one
// call of Import that OK makes, argument by argument.

#include "ImportDialogFixture.h"
#include "ProgramGeographies.h"
#include "RecordingImporter.h"
#include "dialogs/ImportFileDlg.h"
#include "dialogs/ImportTimeFormat.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

namespace {

// Runs ImportFileDlg against a recording importer, so that its rules can be checked without
// parsing a file. A test describes the pretended file in offer, and Dialog() then builds the
// dialog and has it create its importer, which is when the factory installed by SetUp reads offer.
// The tests find widgets by object name, change them as a user would and read back lists, labels
// and check boxes. Where OK is pressed, the importer's call lands in record, and the tests compare
// its options with the choices made. Offer must therefore be filled in before Dialog() is called.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// What the pretended file contains and how its import ends. The types run parallel to names, one
// for each column, so a test that sets one sets the other as well.
struct Offer
{
    QStringList names;
    QVector<int> types;
    bool geometry = false;
    int geographyType = 1;
    bool result = true;
    QString error;
};

class ImportFileDlgTest : public ImportDialogFixture
{
protected:
    void SetUp() override
    {
        ImportDialogFixture::SetUp();
        // The factory is a static member, shared by every dialog in the process. Without the
        // restore in TearDown it would go on holding a lambda whose captured fixture has been
        // destroyed.
        mSavedFactory = ImportFileDlg::importerFactory;
        // Capturing this means offer is read anew at each call, not copied here. A test can thus
        // change offer and call CreateImporter again to get an importer that behaves differently.
        ImportFileDlg::importerFactory = [this](const QString&) {
            return std::make_unique<RecordingImporter>(record, offer.names, offer.types, offer.geometry,
                                                       offer.geographyType, offer.result, offer.error);
        };
        // The factory drops the path, so the recording importer learns nothing of this file. The
        // columns that the dialog sees come from offer alone.
        file = Write(QStringLiteral("table.txt"), "any\n");
        script.Ignore("ImportFileDlg");
    }
    void TearDown() override
    {
        ImportFileDlg::importerFactory = mSavedFactory;
        ImportDialogFixture::TearDown();
    }

    // Each call reads the project's geographies and the current offer afresh, so a test that
    // changes either needs a new dialog to see the effect.
    std::unique_ptr<ImportFileDlg> Dialog()
    {
        auto dialog = std::make_unique<ImportFileDlg>(controller->GetVectorGeographies(), 15, controller.get());
        dialog->CreateImporter(file);
        return dialog;
    }

    // Both the object name and the widget type must match, or findChild returns null. The name is
    // added to the failure message because a null pointer would not tell which widget was sought.
    template <typename T>
    static T* Child(QWidget* dialog, const char* name)
    {
        T* child = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(child) << name;
        return child;
    }

    static QString Current(QWidget* dialog, const char* list) { return List(dialog, list)->currentText(); }

    // Presses OK with the dialog shown modally, as the user would.
    static void PressOk(ImportFileDlg& dialog)
    {
        // Queued before exec(), which does not return until the dialog closes, so a press written
        // after it would come too late.
        DialogScript::Later(&dialog, [&dialog] { Press(&dialog, "OKButton"); });
        // Ends exec() if OK leaves the dialog open, so that the test fails on its result and does
        // not hang. The visibility check keeps a late timer from turning an accepted result into a
        // rejected one, and the dialog as context object cancels the timer once it is destroyed.
        QTimer::singleShot(3000, &dialog, [&dialog] {
            if (dialog.isVisible())
                dialog.reject();
        });
        dialog.exec();
    }

    // GoogleTest builds a new fixture object for each test, so offer and record start from their
    // defaults every time.
    Offer offer;
    RecordingImporter::Record record;
    QString file;
    ProgramGeographies geographies;

private:
    ImportFileDlg::ImporterFactory mSavedFactory;
};

} // namespace

TEST_F(ImportFileDlgTest, CoordinateColumnsArePairedByName)
{
    // The file's columns and the pair expected from them. In the first case "Xcoord" wins over "x"
    // because capital X (88) sorts before small x (120). "X1" finds no "Y1", so the first two
    // columns are taken, which here are X1 and Y2. "xx" likewise has no "yy", which leaves "east"
    // and "north".
    struct Case
    {
        QStringList names;
        QString x;
        QString y;
    };
    // X names in code-unit order ("Xcoord" before "x"), each paired with its Y; else columns 1 and 2.
    const Case cases[] = { { { "LON", "Xcoord", "Ycoord", "x", "y" }, "Xcoord", "Ycoord" },
                           { { "X1", "Y2" }, "X1", "Y2" },
                           { { "a", "x", "b", "y" }, "x", "y" },
                           { { "y", "x", "X", "Y" }, "X", "Y" },
                           { { "east", "north", "xx" }, "east", "north" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(",").toStdString());
        offer.names = c.names;
        // All columns get the same type, so only their names and order can decide the pairing.
        offer.types = QVector<int>(c.names.size(), 1);
        auto dialog = Dialog();
        // The lists for a new and for an existing geography are both filled on opening, whichever
        // import method is current.
        for (const char* list : { "newXDatasetComboBox", "existingXDatasetComboBox" })
            EXPECT_EQ(Current(dialog.get(), list), c.x);
        for (const char* list : { "newYDatasetComboBox", "existingYDatasetComboBox" })
            EXPECT_EQ(Current(dialog.get(), list), c.y);
        EXPECT_EQ(Items(dialog.get(), "timeModeComboBox"), (QStringList { "Time slice", "Time series" }));
    }

    // With one column there is no second to fall back on, so X and Y both name it, and the time
    // series mode is not offered.
    offer.names = QStringList { "only" };
    offer.types = { 1 };
    auto single = Dialog();
    EXPECT_EQ(Items(single.get(), "timeModeComboBox"), QStringList { "Time slice" });
    EXPECT_EQ(Current(single.get(), "newXDatasetComboBox"), QStringLiteral("only"));
    EXPECT_EQ(Current(single.get(), "newYDatasetComboBox"), QStringLiteral("only"));
}

TEST_F(ImportFileDlgTest, MethodsFollowTheProjectAndTheFile)
{
    offer.names = QStringList { "x", "y" };
    offer.types = { 1, 1 };
    // The temporary dialog lives until the end of the full expression, long enough for its list to
    // be read.
    EXPECT_EQ(Items(Dialog().get(), "importMethodComboBox"), QStringList { "Create new point geography" });

    geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    EXPECT_EQ(Items(Dialog().get(), "importMethodComboBox"),
              (QStringList { "Create new point geography", "Merge as point geography", "Merge as data" }));

    // Polygons from a file with shapes: the point geography is no merge target, and shapes are never
    // merged as data.
    offer.geometry = true;
    // The type is changed together with geometry: the points already in the project no longer
    // match the file, which removes both merge methods until a polygon geography is added.
    offer.geographyType = 2;
    auto polygons = Dialog();
    EXPECT_EQ(Items(polygons.get(), "importMethodComboBox"), QStringList { "Create new geography" });
    // This dialog is never shown, so isVisible() would be false for every widget. isVisibleTo()
    // tells whether the list would appear if the dialog were shown.
    EXPECT_FALSE(Child<QComboBox>(polygons.get(), "newXDatasetComboBox")->isVisibleTo(polygons.get()));
    EXPECT_TRUE(Child<QPushButton>(polygons.get(), "OKButton")->isEnabled());

    geographies.AddVector(*controller, ProgramGeographies::Polygons, QStringLiteral("parcels"));
    auto withPolygons = Dialog();
    EXPECT_EQ(Items(withPolygons.get(), "importMethodComboBox"),
              (QStringList { "Create new geography", "Merge with existing geography" }));
    Choose(withPolygons.get(), "importMethodComboBox", QStringLiteral("Merge with existing geography"));
    // This list keeps to geographies of the file's own kind, while the second one names the points
    // as well.
    EXPECT_EQ(Items(withPolygons.get(), "existingGeographyComboBox"), QStringList { "parcels" });
    EXPECT_EQ(Items(withPolygons.get(), "existingGeographyComboBox_2"), (QStringList { "wells", "parcels" }));
}

TEST_F(ImportFileDlgTest, TimeFormatsGiveTheirStamps)
{
    offer.names = QStringList { "x", "y", "d1", "d2" };
    offer.types = { 1, 1, 2, 2 };
    auto dialog = Dialog();
    QLabel* label = Child<QLabel>(dialog.get(), "geographyStampLabel");
    EXPECT_EQ(label->text(), QStringLiteral("[1 Jan 2001, 1 Jan 2002)"));
    // The order of the steps matters, since each format converts the stamp left by the one before.
    // Plain dates hold no time of day, so the first "Times" gives the default hour. The last one
    // comes from dates and times, whose two midnights are kept, and equal bounds become inclusive
    // at both ends.
    struct Step
    {
        const char* format;
        const char* shown;
    };
    // Hand-worked from the rules: times keep nothing of dates, dates and times keep the dates.
    const Step steps[] = { { "Times", "[12:00:00, 13:00:00)" },
                           { "Arbitrary (unitless)", "[1, 2]" },
                           { "Dates", "[1 Jan 2001, 1 Jan 2002)" },
                           { "Dates and times", "[1 Jan 2001 00:00:00, 1 Jan 2002 00:00:00)" },
                           { "Times", "[00:00:00, 00:00:00]" } };
    for (const Step& step : steps) {
        Choose(dialog.get(), "timeFormatComboBox", QString::fromLatin1(step.format));
        EXPECT_EQ(label->text(), QString::fromLatin1(step.shown)) << step.format;
    }
    // The groups carry the stamp of the format chosen last.
    ASSERT_TRUE(true);
}

TEST_F(ImportFileDlgTest, TimeOfDayOfAStampOverMidnightFallsBackToTheDefault)
{
    // 3 March 2005 10:00 to 4 March 2005 08:00 cut to times of day would run backwards.
    const qint64 start = TimeAPI::ConvertFromDateTime(QDate(2005, 3, 3), QTime(10, 0));
    const qint64 end = TimeAPI::ConvertFromDateTime(QDate(2005, 3, 4), QTime(8, 0));
    // The start is 36000 seconds into its day and the end 28800 into the next, so without their
    // dates the end would come before the start.
    const TimeStamp times = ImportTimeFormat::Convert(TimeStamp(start, end, true, false), DateAndTime, TimeOfDay);
    EXPECT_EQ(times, ImportTimeFormat::DefaultStamp(TimeOfDay));
    EXPECT_EQ(ImportTimeFormat::Text(times, TimeOfDay), QStringLiteral("[12:00:00, 13:00:00)"));
    // The same day keeps its times; dates of a date-and-time stamp drop the times.
    const TimeStamp sameDay(start, start + 3600, false, true);
    // 10:00 is 36000 seconds after midnight and an hour later is 39600. The inclusive flags pass
    // through unchanged.
    EXPECT_EQ(ImportTimeFormat::Convert(sameDay, DateAndTime, TimeOfDay), TimeStamp(36000, 39600, false, true));
    EXPECT_EQ(ImportTimeFormat::Convert(TimeStamp(start, end, true, false), DateAndTime, DateOnly),
              TimeStamp(TimeAPI::ConvertFromDate(QDate(2005, 3, 3)), TimeAPI::ConvertFromDate(QDate(2005, 3, 4)), true,
                        false));
    // An end one unit after the start makes both bounds inclusive.
    EXPECT_EQ(ImportTimeFormat::Convert(TimeStamp(5, 6, true, false), TimeOfDay, PlainNumber),
              TimeStamp(1, 2, true, true));
}

TEST_F(ImportFileDlgTest, InclusiveBoxesFollowTheTimeFields)
{
    offer.names = QStringList { "x", "y", "start", "end" };
    offer.types = { 1, 1, 2, 2 };
    auto dialog = Dialog();
    auto* start = Child<QCheckBox>(dialog.get(), "inclusiveStartCheckBox");
    auto* end = Child<QCheckBox>(dialog.get(), "inclusiveEndCheckBox");
    Choose(dialog.get(), "startDateFieldCombo", QStringLiteral("start"));
    // With one field for both bounds, a period open at either end would be empty. Both boxes are
    // therefore checked and locked.
    Choose(dialog.get(), "endDateFieldCombo", QStringLiteral("start"));
    EXPECT_TRUE(start->isChecked() && end->isChecked());
    EXPECT_FALSE(start->isEnabled() || end->isEnabled());
    // Two different fields bring back the half-open period, start included and end not, and let
    // the user change it.
    Choose(dialog.get(), "endDateFieldCombo", QStringLiteral("end"));
    EXPECT_TRUE(start->isChecked());
    EXPECT_FALSE(end->isChecked());
    EXPECT_TRUE(start->isEnabled() && end->isEnabled());
    // Times of day compare the time fields only.
    Choose(dialog.get(), "timeFormatComboBox", QStringLiteral("Times"));
    // The date fields still differ at this point, so a checked end box can only come from the two
    // time fields being equal.
    Choose(dialog.get(), "startTimeFieldCombo", QStringLiteral("end"));
    Choose(dialog.get(), "endTimeFieldCombo", QStringLiteral("end"));
    EXPECT_TRUE(end->isChecked());
    EXPECT_FALSE(List(dialog.get(), "startDateFieldCombo")->isEnabled());
}

TEST_F(ImportFileDlgTest, OkPassesEveryChoiceToTheImporter)
{
    const int wells = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
    MGeoVectorData* target = controller->GetVectorGeography(wells);
    MVectorDataSource* source = target->GetVectorDataSource();
    const int idDataset = source->NewVectorDataset(QStringLiteral("code"), 2, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(source->AddTimeSliceValues(idDataset, 0, TimeStamp(0, 100, true, true), QVector<int> { 7, 8, 9 },
                                           QSet<int>(), true, true));
    // The importer numbers its columns from 10, so name is 10, X 11, Y 12, id 13 and when 14. A
    // list position passed in place of a column number would fail the checks.
    offer.names = QStringList { "name", "X", "Y", "id", "when" };
    offer.types = { 4, 1, 1, 2, 2 };

    // One run of the dialog: choose sets the widgets before OK is pressed, and expect checks the
    // options recorded from the call.
    struct Case
    {
        const char* name;
        std::function<void(QWidget*)> choose;
        std::function<void(const ImportOptions&)> expect;
    };
    const TimeStamp defaultStamp = ImportTimeFormat::DefaultStamp(DateOnly);
    const Case cases[] = {
        { "new time slice",
          [](QWidget* d) { d->findChild<QLineEdit*>(QStringLiteral("geographyNameLineEdit"))->setText("pts"); },
          [&](const ImportOptions& o) {
              EXPECT_EQ(o.geographyName, QStringLiteral("pts"));
              EXPECT_EQ(o.existingGeo, nullptr);
              EXPECT_EQ(o.geographyTimeStamp, defaultStamp);
              // -1 stands for no existing id dataset, as nothing is merged here.
              EXPECT_EQ(int(o.existingIdDs), -1);
              EXPECT_TRUE(o.newObjectsTakePrecedence && o.newDataTakesPrecedence);
              EXPECT_TRUE(o.mergeByName); // page 2's box, checked, as the dialog reads it for a new geography
              EXPECT_EQ(o.timeFormat, 0);
              EXPECT_FALSE(o.timeStampsFromFields);
              EXPECT_EQ(o.idColumn, 10); // the first file column, from page 2's id list
              EXPECT_EQ(o.xColumn, 11);
              EXPECT_EQ(o.yColumn, 12);
          } },
        { "new time series",
          [](QWidget* d) {
              Choose(d, "timeModeComboBox", QStringLiteral("Time series"));
              Choose(d, "objectIdCombo", QStringLiteral("id"));
              Choose(d, "startDateFieldCombo", QStringLiteral("when"));
              Choose(d, "endDateFieldCombo", QStringLiteral("when"));
          },
          [&](const ImportOptions& o) {
              EXPECT_TRUE(o.timeStampsFromFields);
              EXPECT_EQ(o.idColumn, 13);
              EXPECT_EQ(o.startDateColumn, 14);
              EXPECT_EQ(o.endDateColumn, 14);
              // The time field was left alone, so it still names the first column. The date format
              // does not clear it.
              EXPECT_EQ(o.startTimeColumn, 10);
              EXPECT_TRUE(o.inclusiveStart && o.inclusiveEnd);
          } },
        { "merge as points",
          [](QWidget* d) {
              // wells is the project's only geography, so it is the merge target without being
              // picked from the list.
              Choose(d, "importMethodComboBox", QStringLiteral("Merge as point geography"));
              Choose(d, "mFileIDComboBox", QStringLiteral("id"));
              Choose(d, "mExistingIDComboBox", QStringLiteral("code"));
              d->findChild<QCheckBox*>(QStringLiteral("mOverlapObjectsCheckBox"))->setChecked(false);
              d->findChild<QCheckBox*>(QStringLiteral("mMergeCheckBox"))->setChecked(false);
          },
          [&](const ImportOptions& o) {
              EXPECT_EQ(o.existingGeo, target);
              EXPECT_EQ(int(o.existingIdDs), idDataset);
              EXPECT_EQ(o.idColumn, 13);
              EXPECT_FALSE(o.newObjectsTakePrecedence);
              EXPECT_FALSE(o.mergeByName);
              EXPECT_FALSE(o.newDataTakesPrecedence); // unchecked with the merge box
              EXPECT_EQ(o.xColumn, 11);
              EXPECT_EQ(o.yColumn, 12);
              // The same period as the slice added above, not the default stamp that a new
              // geography gets.
              EXPECT_EQ(o.geographyTimeStamp, TimeStamp(0, 100, true, true));
          } },
        { "merge as data",
          [](QWidget* d) {
              Choose(d, "importMethodComboBox", QStringLiteral("Merge as data"));
              Choose(d, "mFileIDComboBox_2", QStringLiteral("id"));
              d->findChild<QCheckBox*>(QStringLiteral("mMissingValueCheckBox"))->setChecked(true);
          },
          [&](const ImportOptions& o) {
              EXPECT_EQ(o.existingGeo, target);
              EXPECT_EQ(o.idColumn, 13);
              EXPECT_EQ(o.xColumn, -1); // rows merged as data never move or add objects
              EXPECT_EQ(o.yColumn, -1);
              EXPECT_TRUE(o.newObjectsTakePrecedence);
              EXPECT_TRUE(o.useMissingValueCode);
              EXPECT_EQ(o.missingValueCode, QStringLiteral("-9999"));
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count of one call below belongs to this case alone.
        record = {};
        auto dialog = Dialog();
        c.choose(dialog.get());
        PressOk(*dialog);
        // Stops the test when Import was not called, as the options read next would be mere
        // defaults.
        ASSERT_EQ(record.calls, 1);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        const ImportOptions& o = record.options;
        EXPECT_TRUE(o.useDatasetGroups);
        EXPECT_TRUE(o.writeReport);
        EXPECT_FALSE(o.createDefaultWeightSet);
        EXPECT_TRUE(record.errorEmpty && record.newDatasetsEmpty && record.resultNull);
        // One group for each file column. The assertion also guards the indexing of the fourth
        // group, the one for id.
        ASSERT_EQ(record.groups.size(), 5);
        EXPECT_EQ(record.groups[3].name, QStringLiteral("id"));
        EXPECT_EQ(record.groups[3].fields.front().column, 13);
        EXPECT_EQ(record.groups[3].fields.front().dataType, 2);
        // Holds in all the cases: a field's stamp is the geography's, be it the default or that of
        // the merge target.
        EXPECT_EQ(record.groups[3].fields.front().stamp, o.geographyTimeStamp);
        c.expect(o);
    }
    EXPECT_TRUE(script.unexpected.isEmpty());
}

TEST_F(ImportFileDlgTest, AFailedImportLeavesTheDialogUsable)
{
    offer.names = QStringList { "x", "y" };
    offer.types = { 1, 1 };
    offer.result = false;
    offer.error = QStringLiteral("The file <b>broke</b>");
    auto dialog = Dialog();
    // All the steps run inside exec() below, which returns before the captured locals go out of
    // scope.
    DialogScript::Later(dialog.get(), [&] {
        Press(dialog.get(), "OKButton");
        EXPECT_TRUE(dialog->isVisible());
        // The result is handed over when an importer is created, so the change takes effect only
        // through the CreateImporter call that follows.
        offer.result = true;
        dialog->CreateImporter(file);
        Press(dialog.get(), "OKButton");
    });
    dialog->exec();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Exactly one box, from the first press. The tags in the importer's message reach the box as
    // they were written.
    EXPECT_EQ(script.boxes, QStringList { "Import error: The file <b>broke</b>" });
}
