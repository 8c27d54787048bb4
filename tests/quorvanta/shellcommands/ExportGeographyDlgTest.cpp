// The geography export dialog as a user meets it from File > Export > Geography: the format, the
// geography and its datasets, the time range and the regular increments it checks, the warnings
// about dataset names, and the output it asks for; its results reach the writer of the format.
// Message boxes are answered as a user would; the file chooser answers what the user typed.

#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "GeoTypes.h"
#include "ControllerBase.h"
#include "MVectorDataSource.h"
#include "VELTBuilder.h"
#include "base/ProcessValues.h"
#include "base/ProgramServices.h"
#include "dialogs/ExportGeographyDlg.h"
#include "dialogs/OpenSaveGeodatabaseDlg.h"
#include "exporters/ExportCommands.h"
#include "geography/MGeoVectorData.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

// Registering happens while static objects are initialised, before main runs, so the
// ShellApplication is known to the test framework before the first test starts. The framework
// takes ownership of the object, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Runs each test against a started shell whose two format writers and file chooser are replaced by
// recorders, so an export ends in members the test can read instead of in a file. A test adds
// geographies, opens the dialog on one of them, changes its widgets and calls Save, then compares
// the returned message boxes, chooserRuns and the dialog's own fields. Only an export through the
// menu fills the written list. SetUp and TearDown must stay paired, because the replacements are
// program-wide and capture this fixture.
class ExportGeographyDlgTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The originals are copied before the next two lines overwrite them. The shapefile writer
        // goes first and the geodatabase writer second, and TearDown relies on that order.
        keptWriters = { ExportCommands::shapefileWriter, ExportCommands::geodatabaseWriter };
        // Both recorders append to the same list, so which format was asked for has to be read
        // from the recorded choices, not from which recorder ran.
        ExportCommands::shapefileWriter = [this](const ExportCommands::GeographyChoices& c) { written.append(c); };
        ExportCommands::geodatabaseWriter = [this](const ExportCommands::GeographyChoices& c) { written.append(c); };
        Start();
        // Read after Start, so TearDown puts back whatever chooser was in place once the shell was
        // running.
        previousChooser = ProgramServices::fileChooser;
        // Answers at once with chooserAnswer and keeps the proposed path and the filter for later
        // checks. The title and the last flag are ignored. An empty answer acts as a cancelled
        // chooser: the dialog stays open.
        ProgramServices::fileChooser = [this](const QString&, const QString& start, const QString& filter, bool) {
            ++chooserRuns;
            chooserStart = start;
            chooserFilter = filter;
            return chooserAnswer;
        };
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the chooser goes back while the shell fixture is
        // still up, the writers after it is down. Any of them left in place would call into a
        // destroyed fixture.
        ProgramServices::fileChooser = previousChooser;
        ShellFixture::TearDown();
        ExportCommands::shapefileWriter = keptWriters.first;
        ExportCommands::geodatabaseWriter = keptWriters.second;
    }

    // Three points over [first, last] in the time format.
    MGeoVectorData* AddGeography(const QString& name, TimeFormat format, qint64 first, qint64 last)
    {
        // Both ends belong to the span, so a chosen range that merely touches the first or last
        // value still finds data.
        const timeRange span(double(first), double(last), true, true);
        VELTBuilder builder(RectInT(Rect2D { 0, 10, 0, 10 }, span), nullptr, nullptr);
        for (int i = 1; i <= 3; ++i)
            builder.CreateChain({ new KRPoint(i, i) }, { span }, -1);
        // The counter gives every geography of a test its own file, g1.geo, g2.geo and so on, so a
        // later one does not overwrite the file of an earlier one.
        const QString path = folder.filePath(QStringLiteral("g%1.geo").arg(++geometries));
        EXPECT_TRUE(builder.Finish(path.toLocal8Bit().constData(), nullptr));
        const int id =
            controller->AddNewVectorGeography(path, name, QStringLiteral("Built by a test"), format, -1, nullptr);
        return controller->GetVectorGeography(id);
    }

    // Adds one time slice that covers the geography's whole time range. The three values match the
    // three points AddGeography builds, so this does not fit the two-object geography of
    // Unregistered.
    static DataId AddDecimal(MGeoVectorData* geography, const QString& name)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        const TimeStamp stamp = geography->GetTimeBounds();
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(stamp.startTime, stamp.endTime, true, true),
                                               QVector<double> { 1, 2, 3 }, QSet<int>(), true, true));
        return DataId(id);
    }

    // Looks a widget up by object name and type together, at any depth below the dialog. A renamed
    // widget or a changed widget class therefore fails here, with the name in the message.
    template <typename T>
    static T* Child(QWidget* dialog, const char* name)
    {
        T* child = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(child) << name;
        return child;
    }

    // A geography of the builder's file that the program does not hold: its views cannot show a
    // geography of several kinds of object, the dialog can be shown one.
    std::unique_ptr<MGeoVectorData> Unregistered(const QString& name, TimeFormat format, qint64 first, qint64 last)
    {
        const timeRange span(double(first), double(last), true, true);
        VELTBuilder builder(RectInT(Rect2D { 0, 10, 0, 10 }, span), nullptr, nullptr);
        // One point and one polygon in the same file are what make the geography's type GeoMixed.
        builder.CreateChain({ new KRPoint(1, 1) }, { span }, -1);
        builder.CreateChain({ new KRPolygon(QVector<QPointF> { { 2, 1 }, { 3, 1 }, { 3, 2 }, { 2, 2 } }) }, { span },
                            -1);
        const QString path = folder.filePath(QStringLiteral("g%1.geo").arg(++geometries));
        EXPECT_TRUE(builder.Finish(path.toLocal8Bit().constData(), nullptr));
        // The finished file is read back into a store by hand, since the controller that does this
        // for AddGeography is left out here.
        auto store = std::make_unique<Kestrels>();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QDataStream in(&file);
        EXPECT_TRUE(store->Open(in, nullptr));
        auto geography = std::make_unique<MGeoVectorData>(name, format, ControllerBase::GetVELTDataPath());
        // release() hands the store over to the geography. The caller owns the geography itself
        // and must keep it alive longer than any dialog that shows it.
        EXPECT_TRUE(geography->Initialize(store.release(), false));
        return geography;
    }

    std::unique_ptr<ExportGeographyDlg> Open(MGeoVectorData* preselected)
    {
        return Open(controller->GetVectorGeographies(), preselected);
    }

    std::unique_ptr<ExportGeographyDlg> Open(const QMap<int, MGeoVectorData*>& geographies, MGeoVectorData* preselected)
    {
        auto dialog = std::make_unique<ExportGeographyDlg>(geographies, preselected, controller.get());
        // Set after construction but before Save can be pressed, so the path proposed to the file
        // chooser lies in the temporary folder.
        dialog->mStartFolder = folder.path();
        // Shown rather than executed: control returns to the test, which can then set widgets,
        // press Save more than once and ask whether the dialog is still visible.
        dialog->show();
        return dialog;
    }

    // Save clicked; message boxes are recorded as "title: text" and answered with the button, the
    // geodatabase chooser by the given step.
    QStringList Save(ExportGeographyDlg& dialog, QMessageBox::StandardButton answer = QMessageBox::Ok,
                     const std::function<void(OpenSaveGeodatabaseDlg*)>& chooseGeodatabase = {})
    {
        QStringList boxes;
        // Must exist before the click below, because the click does not return until the boxes it
        // brings up have been closed from in here.
        ModalAnswerer answerer([&](QWidget* modal) {
            // The dialog is modal itself: shown, it is the modal window until a box comes up.
            if (modal == &dialog)
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                // The text is taken before the click closes the box. If the box lacks the
                // requested button, its first button is pressed instead, so the box always closes.
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                (box->button(answer) ? box->button(answer) : box->buttons().first())->click();
            } else if (auto* chooser = qobject_cast<OpenSaveGeodatabaseDlg*>(modal); chooser && chooseGeodatabase) {
                chooseGeodatabase(chooser);
            } else {
                // Also reached by a geodatabase chooser when the caller gave no step for it.
                // Rejecting the dialog ends its event loop, so the test fails with the class name
                // instead of hanging.
                ADD_FAILURE() << "unexpected dialog " << modal->metaObject()->className();
                static_cast<QDialog*>(modal)->reject();
            }
        });
        Child<QPushButton>(&dialog, "OKButton")->click();
        // Lets events posted during the click run before the caller looks at the dialog.
        QCoreApplication::processEvents();
        return boxes;
    }

    // The test framework builds a new fixture for each test, so every test gets an empty folder,
    // which is removed together with the fixture.
    QTemporaryDir folder;
    int geometries = 0;
    QList<ExportCommands::GeographyChoices> written;
    std::pair<ExportCommands::GeographyWriter, ExportCommands::GeographyWriter> keptWriters;
    ProgramServices::FileChooser previousChooser;
    QString chooserAnswer, chooserStart, chooserFilter;
    int chooserRuns = 0;
};

// Opens the dialog once for each time format and checks what it shows before the user has done
// anything, then what the format box and the regular-increment box switch on and off.
TEST_F(ExportGeographyDlgTest, FreshDialogAndItsSwitches)
{
    MGeoVectorData* wells = AddGeography(QStringLiteral("wells"), PlainNumber, -30, -5);
    // Times of this format count seconds, 86400 to a day: the range runs from day 1 to day 10,
    // which the dialog shows as 15 and 24 September 1752.
    MGeoVectorData* towns = AddGeography(QStringLiteral("towns"), DateOnly, 86400, 10 * 86400);
    MGeoVectorData* clocks = AddGeography(QStringLiteral("clocks"), TimeOfDay, 3600, 7200);
    MGeoVectorData* stamps = AddGeography(QStringLiteral("stamps"), DateAndTime, 90000, 200000);
    AddDecimal(towns, QStringLiteral("people"));
    AddDecimal(towns, QStringLiteral("houses"));

    auto dialog = Open(towns);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export geography"));
    EXPECT_EQ(dialog->GetGeography(), towns);
    auto* format = Child<QComboBox>(dialog.get(), "exportFormatComboBox");
    EXPECT_EQ(format->currentText(), QStringLiteral("Shapefile"));
    auto* missing = Child<QLineEdit>(dialog.get(), "mMissingCodeLineEdit");
    EXPECT_EQ(missing->text(), QStringLiteral("-9999"));
    EXPECT_TRUE(missing->isEnabled());
    // The boxes and groups of all four time pages exist in one dialog, whichever page is on top,
    // so a single dialog is enough to check them all.
    for (const char* box : { "saveAtRegularDatesCheckBox", "saveAtRegularTimesCheckBox",
                             "saveAtRegularDateTimesCheckBox", "saveAtRegularTimeUnitsCheckBox" })
        EXPECT_FALSE(Child<QCheckBox>(dialog.get(), box)->isChecked()) << box;
    for (const char* group :
         { "dateIncrementGroupBox", "timeIncrementGroupBox", "dateTimeIncrementGroupBox", "unitlessIncrementGroupBox" })
        EXPECT_FALSE(Child<QGroupBox>(dialog.get(), group)->isEnabled()) << group;
    // Both datasets of the preselected geography start out selected.
    EXPECT_EQ(Child<QListWidget>(dialog.get(), "mDatasetListBox")->selectedItems().size(), 2);
    // The geometry's first and last day, counted from 14 September 1752; one year.
    EXPECT_EQ(Child<QDateEdit>(dialog.get(), "mStartDateEdit")->date(), QDate(1752, 9, 15));
    EXPECT_EQ(Child<QDateEdit>(dialog.get(), "mEndDateEdit")->date(), QDate(1752, 9, 24));
    EXPECT_EQ(Child<QSpinBox>(dialog.get(), "mYearSpinBox")->value(), 1);
    EXPECT_EQ(Child<QSpinBox>(dialog.get(), "mMonthSpinBox")->value(), 0);
    EXPECT_EQ(Child<QSpinBox>(dialog.get(), "mYearSpinBox")->maximum(), 1000000);
    EXPECT_EQ(Child<QSpinBox>(dialog.get(), "mDaySpinBox")->maximum(), 31);

    // Ticking a page's box enables its increments.
    Child<QCheckBox>(dialog.get(), "saveAtRegularDatesCheckBox")->click();
    EXPECT_TRUE(Child<QGroupBox>(dialog.get(), "dateIncrementGroupBox")->isEnabled());

    // A geodatabase has no missing-value text; back to a shapefile, what was typed is gone.
    missing->setText(QStringLiteral("NA"));
    format->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only when a user picks an entry. It
    // is emitted by hand here, otherwise a dialog that listens to it would miss the change.
    emit format->activated(1);
    EXPECT_EQ(missing->text(), QString());
    EXPECT_FALSE(missing->isEnabled());
    EXPECT_FALSE(Child<QLabel>(dialog.get(), "missingValueLabel")->isEnabled());
    format->setCurrentIndex(0);
    emit format->activated(0);
    EXPECT_EQ(missing->text(), QStringLiteral("-9999"));

    // The other kinds of time: their pages and one hour, one year, one unit; plain numbers below
    // zero show as zero.
    struct Page
    {
        MGeoVectorData* geography;
        int page;
        const char* firstIncrement;
    };
    // Each row pairs a geography with the index of the page its time format should bring up and
    // the spin box that should start at 1.
    for (const Page& page : { Page { clocks, 1, "mHourSpinBox" }, Page { stamps, 2, "mDTYearSpinBox" },
                              Page { wells, 3, "mUnitlessIncSpinBox" } }) {
        auto other = Open(page.geography);
        EXPECT_EQ(Child<QStackedWidget>(other.get(), "mWidgetStack")->currentIndex(), page.page);
        EXPECT_EQ(Child<QSpinBox>(other.get(), page.firstIncrement)->value(), 1) << page.firstIncrement;
    }
    auto plain = Open(wells);
    // The range of wells is -30 to -5, so both ends are below zero and both boxes show 0.
    EXPECT_EQ(Child<QSpinBox>(plain.get(), "mUnitlessStartSpinBox")->value(), 0);
    EXPECT_EQ(Child<QSpinBox>(plain.get(), "mUnitlessEndSpinBox")->value(), 0);
    // 3600 seconds is one o'clock. The unnamed dialog lives until the end of the statement, long
    // enough for its time to be read.
    EXPECT_EQ(Child<QTimeEdit>(Open(clocks).get(), "mStartTimeEdit")->time(), QTime(1, 0));
}

// Runs each combination of range, step and kind through Save and expects either exactly one
// message box and no file chooser, or no box and one run of the chooser.
TEST_F(ExportGeographyDlgTest, ChecksTheIncrementTheRangeAndTheKindOfGeography)
{
    MGeoVectorData* wells = AddGeography(QStringLiteral("wells"), PlainNumber, 10, 20);
    // Declared ahead of the loop so that it outlives every dialog opened on it.
    const std::unique_ptr<MGeoVectorData> kept = Unregistered(QStringLiteral("mixed"), PlainNumber, 10, 20);
    MGeoVectorData* mixed = kept.get();
    // Stops the test if the built geography is not mixed, since the last two cases would then
    // prove nothing.
    ASSERT_EQ(mixed->GetKestrels()->GetGeographyType(), GeoMixed);
    const QString zero = QStringLiteral("Quorvanta: The total time increment can't be zero");
    const QString before = QStringLiteral("Quorvanta: The start time can't be greater than the end time");
    const QString outside = QStringLiteral("Quorvanta: No data exists in the chosen time range.\n"
                                           "The geography's time range is [10, 20]");
    const QString kinds = QStringLiteral("Quorvanta: Export of mixed object type geographies is not supported");
    struct Case
    {
        MGeoVectorData* geography;
        int start, end, increment;
        bool regular;
        QString box; // empty: the checks pass and the file is asked for
    };
    // With data on [10, 20], the ranges probe both edges: 0 to 9 and 21 to 30 miss by one and are
    // refused, while 0 to 10 and 20 to 25 share one value and pass. A range of a single value, 12
    // to 12, is allowed.
    const Case cases[] = {
        { wells, 10, 20, 0, true, zero },
        // Without regular increments the step is not used: zero is no mistake.
        { wells, 10, 20, 0, false, {} },
        { wells, 15, 12, 1, true, before },
        { wells, 12, 12, 1, true, {} },
        { wells, 0, 9, 1, true, outside },
        { wells, 21, 30, 1, false, outside },
        { wells, 0, 10, 1, true, {} },
        { wells, 20, 25, 1, true, {} },
        // A mixed geography is refused only once the times are right.
        { mixed, 15, 12, 1, true, before },
        { mixed, 10, 20, 1, true, kinds },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << qPrintable(c.geography->GetName()) << " " << c.start << " to " << c.end
                                        << " by " << c.increment << (c.regular ? " regular" : ""));
        // The map holds just the geography of the case, because the mixed one is unknown to the
        // controller and would not be in its list.
        auto dialog = Open({ { c.geography->GetId(), c.geography } }, c.geography);
        // The cases with 15 and 12 need the two boxes to keep a start above the end. If one box
        // corrected the other, the check made on Save would never be reached.
        Child<QSpinBox>(dialog.get(), "mUnitlessStartSpinBox")->setValue(c.start);
        Child<QSpinBox>(dialog.get(), "mUnitlessEndSpinBox")->setValue(c.end);
        Child<QSpinBox>(dialog.get(), "mUnitlessIncSpinBox")->setValue(c.increment);
        Child<QCheckBox>(dialog.get(), "saveAtRegularTimeUnitsCheckBox")->setChecked(c.regular);
        chooserRuns = 0;
        // The empty answer cancels the file chooser, so the dialog stays visible even when all
        // checks pass. The number of chooser runs is what tells a pass from a refusal.
        chooserAnswer.clear();
        EXPECT_EQ(Save(*dialog), c.box.isEmpty() ? QStringList() : QStringList { c.box });
        EXPECT_EQ(chooserRuns, c.box.isEmpty() ? 1 : 0);
        EXPECT_TRUE(dialog->isVisible());
    }
}

// Selects datasets by name for each format and checks which single warning, if any, comes up
// before the output is asked for.
TEST_F(ExportGeographyDlgTest, WarnsOfDatasetNamesTheFormatCannotKeep)
{
    MGeoVectorData* wells = AddGeography(QStringLiteral("wells"), PlainNumber, 10, 20);
    // The lengths matter: TenLetters has 10 characters and is just allowed in a shapefile,
    // ElevenChars and with-hyphen have 11, and "two words" has 9, so its blank is tested without
    // the length warning.
    for (const char* name : { "TenLetters", "ElevenChars", "with-hyphen", "two words", "Plain_09" })
        AddDecimal(wells, QString::fromLatin1(name));
    const QString tooLong =
        QStringLiteral("Dataset names: Warning: Exported dataset names longer than 10 characters will be "
                       "truncated");
    const QString illegal = QStringLiteral("Dataset names: Warning: Exported dataset names can only contain letters, "
                                           "numbers and underscores.  Replace illegal characters with underscores?");
    struct Case
    {
        // The index in the format box: 0 is the shapefile, 1 the geodatabase.
        int format;
        QStringList chosen;
        QStringList boxes;
    };
    const Case cases[] = {
        // Ten characters, and letters, digits and "_".
        { 0, { "TenLetters", "Plain_09" }, {} },
        { 0, { "ElevenChars" }, { tooLong } },
        // Once; blanks and hyphens are fine in a shapefile.
        { 0, { "ElevenChars", "with-hyphen", "two words" }, { tooLong } },
        { 0, { "two words" }, {} },
        // Long names are fine in a geodatabase.
        { 1, { "ElevenChars", "TenLetters", "Plain_09" }, {} },
        { 1, { "with-hyphen" }, { illegal } },
        { 1, { "with-hyphen", "two words" }, { illegal } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << qPrintable(c.chosen.join(", ")));
        auto dialog = Open(wells);
        auto* format = Child<QComboBox>(dialog.get(), "exportFormatComboBox");
        format->setCurrentIndex(c.format);
        emit format->activated(c.format);
        auto* list = Child<QListWidget>(dialog.get(), "mDatasetListBox");
        // A new dialog has every dataset selected, so the selection is emptied before the names of
        // the case are picked.
        list->clearSelection();
        for (const QString& name : c.chosen) {
            const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << qPrintable(name);
            found.first()->setSelected(true);
        }
        // Cancel at the warning: the dialog stays; the shapefile chooser is not asked.
        chooserRuns = 0;
        // Every route ends in a cancel: the warning by its button, the geodatabase chooser by the
        // step given here, the shapefile chooser by chooserAnswer, which this test leaves empty.
        EXPECT_EQ(Save(*dialog, QMessageBox::Cancel, [](OpenSaveGeodatabaseDlg* chooser) { chooser->reject(); }),
                  c.boxes);
        EXPECT_EQ(chooserRuns, c.format == 0 && c.boxes.isEmpty() ? 1 : 0);
        EXPECT_TRUE(dialog->isVisible());
    }
}

// Follows accepted exports to their end: first the dialog alone for both formats, reading its
// result fields, then the menu command, reading what the writer received.
TEST_F(ExportGeographyDlgTest, AsksForTheOutputAndHandsTheChoicesToTheWriter)
{
    // The name holds a backslash, a slash and a control character. The proposed file names drop
    // all three, leaving "northwells" plus the ending of the format.
    MGeoVectorData* wells = AddGeography(QStringLiteral("north\\wells/\x01"), PlainNumber, 10, 20);
    const DataId depth = AddDecimal(wells, QStringLiteral("depth"));
    const DataId yield = AddDecimal(wells, QStringLiteral("yield"));

    // A shapefile: ".shp" added unless there in any case.
    for (const auto& [typed, file] : { std::make_pair(QStringLiteral("out"), QStringLiteral("out.shp")),
                                       std::make_pair(QStringLiteral("OUT.SHP"), QStringLiteral("OUT.SHP")) }) {
        auto dialog = Open(wells);
        // Full paths are answered: "out" comes back from the dialog as "out.shp", while "OUT.SHP"
        // already has the ending and is kept letter for letter.
        chooserAnswer = folder.filePath(typed);
        EXPECT_TRUE(Save(*dialog).isEmpty());
        EXPECT_EQ(chooserFilter, QStringLiteral("*.shp"));
        EXPECT_EQ(chooserStart, folder.path() + QStringLiteral("/northwells.shp"));
        EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
        EXPECT_EQ(dialog->mFileName, folder.filePath(file));
    }

    // A geodatabase: the chooser's name preset from the geography's; a cancel keeps the dialog, a
    // changed selection and Save again give exactly the rows then chosen.
    auto dialog = Open(wells);
    auto* format = Child<QComboBox>(dialog.get(), "exportFormatComboBox");
    format->setCurrentIndex(1);
    emit format->activated(1);
    QString preset;
    EXPECT_TRUE(Save(*dialog, QMessageBox::Ok, [&](OpenSaveGeodatabaseDlg* chooser) {
                    preset = chooser->filenameLineEdit->text();
                    chooser->reject();
                }).isEmpty());
    EXPECT_EQ(preset, QStringLiteral("northwells.gdb"));
    EXPECT_TRUE(dialog->isVisible());
    auto* list = Child<QListWidget>(dialog.get(), "mDatasetListBox");
    // Row 0 is depth, the dataset added first, so yield alone stays selected. Ids kept from the
    // cancelled Save would show up as an extra entry in mDatasetIds below.
    list->item(0)->setSelected(false);
    const QString target = folder.filePath(QStringLiteral("out.gdb"));
    EXPECT_TRUE(Save(*dialog, QMessageBox::Ok, [&](OpenSaveGeodatabaseDlg* chooser) {
                    chooser->filenameLineEdit->setText(QStringLiteral("out.gdb"));
                    // The click is queued, so it is delivered by the chooser's own event loop
                    // after this step has returned, not from inside the answerer.
                    QMetaObject::invokeMethod(chooser->OKButton, "click", Qt::QueuedConnection);
                }).isEmpty());
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog->mFormat, QStringLiteral("Geodatabase"));
    EXPECT_EQ(dialog->mFileName, target);
    EXPECT_EQ(dialog->mDatasetIds, QList<DataId> { yield });
    // Picking the geodatabase format emptied the missing-value text, and the empty text is what
    // the dialog hands on.
    EXPECT_EQ(dialog->mMissingValueCode, QString());

    // Through File > Export > Geography: the choices reach the shapefile writer, with the step.
    ProcessValues::lastFolder = folder.path();
    chooserAnswer = folder.filePath(QStringLiteral("through the menu"));
    ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* export_ = qobject_cast<ExportGeographyDlg*>(modal)) {
            Child<QCheckBox>(export_, "saveAtRegularTimeUnitsCheckBox")->setChecked(true);
            Child<QSpinBox>(export_, "mUnitlessIncSpinBox")->setValue(2);
            // Queued for the same reason as in the geodatabase chooser: the handler finishes
            // before the dialog starts to save and close.
            QMetaObject::invokeMethod(Child<QPushButton>(export_, "OKButton"), "click", Qt::QueuedConnection);
        } else {
            static_cast<QDialog*>(modal)->reject();
        }
    });
    Action("Geography")->trigger();
    // Exactly one entry, although three dialogs were accepted before: those were opened directly,
    // and the dialog only collects choices, while the menu command passes them to the writer. The
    // assertion also guards first() below against an empty list.
    ASSERT_EQ(written.size(), 1);
    const ExportCommands::GeographyChoices& choices = written.first();
    EXPECT_EQ(choices.geography, wells);
    EXPECT_EQ(choices.format, QStringLiteral("Shapefile"));
    EXPECT_EQ(choices.path, folder.filePath(QStringLiteral("through the menu.shp")));
    // Nothing was deselected, so both datasets arrive, in the order they were added.
    EXPECT_EQ(choices.datasets, (QList<DataId> { depth, yield }));
    EXPECT_EQ(choices.missingValueCode, QStringLiteral("-9999"));
    // The range was not touched in the dialog, so these are the geography's own bounds, 10 and 20.
    // The step of 2 and the regular flag come from the widgets set in the handler above.
    EXPECT_EQ(choices.startTime, 10);
    EXPECT_EQ(choices.endTime, 20);
    EXPECT_TRUE(choices.regularIncrements);
    EXPECT_EQ(choices.timeStep.numericStep, 2);
    EXPECT_EQ(ProcessValues::lastFolder, QFileInfo(folder.path()).absoluteFilePath());
}

} // namespace
