// The dataset export dialog as a user meets it from File > Export > Datasets: the geographies and
// datasets it offers, the time range it checks against the geography, the file it asks for, and
// the file it has the data source write once it has closed. Message boxes are answered as a user
// would; the file chooser answers what the user typed.

#include "ModalAnswerer.h"
#include "ProgressCanceller.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "base/ProcessValues.h"
#include "base/ProgramServices.h"
#include "dialogs/ExportDatasetDlg.h"
#include "exporters/ExportCommands.h"
#include "geography/MGeoVectorData.h"
#include "MVectorDataSource.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <memory>

namespace {

// Runs the real dataset export dialog against small geographies built in a temporary folder, with
// only the file chooser replaced. Some tests open the dialog themselves, set its widgets by object
// name and click Save; others run the whole command, with a ModalAnswerer working the dialog from
// inside its modal loop. Either way Save passes through the checks and their message boxes, then
// the chooser, then the writer, and the tests look at what each stage left: the boxes shown, the
// chooser's count, the files on disk and the last folder. The chooser's record belongs to the
// fixture, so tests that count its runs reset it for each case.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// What the file chooser was asked, and what it answers.
struct Chooser
{
    // Empty stands for a user who cancels the file dialog. Assigning a fresh Chooser therefore
    // both resets the count and scripts a cancel.
    QString answer;
    int runs = 0;
    QString caption, start, filter;
};

class ExportDatasetDlgTest : public ShellFixture
{
protected:
    // The chooser is replaced after the start, so the one saved for TearDown is whatever the
    // running program uses.
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        previousChooser = ProgramServices::fileChooser;
        ProgramServices::fileChooser =
            [this](const QString& caption, const QString& start, const QString& filter, bool saving) {
            // The export asks for a file to save; a request for an existing file to open fails the
            // test.
            EXPECT_TRUE(saving);
            ++chooser.runs;
            chooser.caption = caption;
            chooser.start = start;
            chooser.filter = filter;
            return chooser.answer;
        };
    }

    // The replacement writes into this fixture, so the former chooser returns before the base
    // class shuts the program down.
    void TearDown() override
    {
        ProgramServices::fileChooser = previousChooser;
        ShellFixture::TearDown();
    }

    // Three points over [first, last] in the time format, with the datasets the test adds.
    MGeoVectorData* AddGeography(const QString& name, TimeFormat format, qint64 first, qint64 last)
    {
        // The geography is bounded by 0 to 10 both ways and by the given times, with both ends
        // included; for 10 and 20 the dialog prints that range as [10, 20].
        VELTBuilder builder(RectInT(Rect2D { 0, 10, 0, 10 }, timeRange(double(first), double(last), true, true)),
                            nullptr, nullptr);
        // The points lie at (1, 1), (2, 2) and (3, 3), each present for the whole time range.
        for (int i = 1; i <= 3; ++i)
            builder.CreateChain({ new KRPoint(i, i) }, { timeRange(double(first), double(last), true, true) }, -1);
        // The counter gives each geography a file of its own, g1.geo, g2.geo and so on, so a
        // second one doesn't overwrite the first.
        const QString path = folder.filePath(QStringLiteral("g%1.geo").arg(++geometries));
        EXPECT_TRUE(builder.Finish(path.toLocal8Bit().constData(), nullptr));
        const int id =
            controller->AddNewVectorGeography(path, name, QStringLiteral("Built by a test"), format, -1, nullptr);
        return controller->GetVectorGeography(id);
    }

    // A decimal dataset of one slice over the stamp.
    static DataId AddDecimal(MGeoVectorData* geography, const QString& name, const TimeStamp& stamp,
                             const QVector<double>& values)
    {
        // The values go in as the single slice, number 0, with one value for each of the
        // geography's points in order. The set of missing objects is empty, so every point has a
        // value.
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, stamp, values, QSet<int>(), true, true));
        return DataId(id);
    }

    template <typename T>
    static T* Child(QWidget* dialog, const char* name)
    {
        // Looks the widget up by type and object name, so renaming a widget in the dialog breaks
        // these tests.
        T* child = dialog->findChild<T*>(QString::fromLatin1(name));
        // An EXPECT because ASSERT can't be used in a function that returns a value. The callers
        // use the result without a check of their own.
        EXPECT_TRUE(child) << name;
        return child;
    }

    static QStringList Selected(QListWidget* list)
    {
        // Collected by row and not in the order of clicking, so expected lists follow the order of
        // the list box.
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->isSelected())
                texts << list->item(row)->text();
        return texts;
    }

    // Save clicked; every message box that comes up is recorded and answered with the button.
    QStringList Save(ExportDatasetDlg& dialog, QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        QStringList boxes;
        // Stays in place until this helper returns, so it answers every box the click brings up,
        // however many follow each other.
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                ADD_FAILURE() << "unexpected dialog " << modal->metaObject()->className();
                static_cast<QDialog*>(modal)->reject();
                return;
            }
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            // A box without the wanted button is answered with its first one, so that an
            // unexpected box is still recorded and can't hold up the test.
            QAbstractButton* button = box->button(answer) ? box->button(answer) : box->buttons().first();
            button->click();
        });
        Child<QPushButton>(&dialog, "saveButton")->click();
        // Runs what the click left in the event queue before the caller looks at the dialog's
        // result or at the files.
        QCoreApplication::processEvents();
        return boxes;
    }

    std::unique_ptr<ExportDatasetDlg> Open(const MGeoData* preselected)
    {
        // Shown and not executed, so control returns to the test, which can set widgets and read
        // them again after Save. The start folder is the temporary one, which the default file
        // name is checked against.
        auto dialog = std::make_unique<ExportDatasetDlg>(controller->GetGeoData(), preselected, controller.get());
        dialog->mStartFolder = folder.path();
        dialog->show();
        return dialog;
    }

    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        // A file that can't be opened reads as empty, the same as a file without content, so a
        // comparison of two results needs a further check that something was written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // File > Export > Datasets saved as the dialog opens: the GEO-EAS file is written and the last
    // folder moves to its own.
    void ExpectAGoodExportMovesTheLastFolder(MGeoVectorData* geography)
    {
        // A made-up folder that no export here writes to, so any move of the last folder shows.
        ProcessValues::lastFolder = QStringLiteral("/start");
        chooser.answer = folder.filePath(QStringLiteral("good"));
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<ExportDatasetDlg*>(modal))
                QMetaObject::invokeMethod(Child<QPushButton>(dialog, "saveButton"), "click", Qt::QueuedConnection);
            else
                static_cast<QDialog*>(modal)->reject();
        });
        controller->commandExportDatasets(geography);
        // The chooser answered "good" without a suffix; the format the dialog opens with adds
        // .txt.
        EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("good.txt"))).isFile());
        EXPECT_EQ(ProcessValues::lastFolder, QFileInfo(folder.path()).absoluteFilePath());
    }

    // Holds the geography files as well as the exports, and is deleted with the fixture.
    QTemporaryDir folder;
    int geometries = 0;
    Chooser chooser;
    ProgramServices::FileChooser previousChooser;
    ProgramGeographies rasters;
};

TEST_F(ExportDatasetDlgTest, OffersTheVectorGeographiesWithAllTheirDatasetsChosen)
{
    const int grid = rasters.AddRaster(*controller, QStringLiteral("grid"), false);
    MGeoVectorData* wells = AddGeography(QStringLiteral("wells"), PlainNumber, 10, 20);
    // Times of a date geography count seconds, 86400 to a day, so this one runs from day 1 to day
    // 10.
    MGeoVectorData* towns = AddGeography(QStringLiteral("towns"), DateOnly, 86400, 10 * 86400);
    AddDecimal(wells, QStringLiteral("depth"), TimeStamp(10, 20, true, true), { 1, 2, 3 });
    AddDecimal(wells, QStringLiteral("yield"), TimeStamp(12, 18, true, true), { 4, 5, 6 });
    AddDecimal(towns, QStringLiteral("people"), TimeStamp(2 * 86400, 5 * 86400, true, true), { 7, 8, 9 });

    // A raster passed in is not offered: the first listed geography is chosen.
    auto dialog = Open(controller->GetGeography(grid));
    auto* geographies = Child<QComboBox>(dialog.get(), "mGeoCombo");
    // Three geographies were added; the raster is left out.
    ASSERT_EQ(geographies->count(), 2);
    EXPECT_EQ(geographies->itemText(0), QStringLiteral("wells"));
    EXPECT_EQ(geographies->itemText(1), QStringLiteral("towns"));
    EXPECT_EQ(geographies->currentIndex(), 0);
    auto* format = Child<QComboBox>(dialog.get(), "exportFormatCombo");
    EXPECT_EQ(format->currentText(), QStringLiteral("Text (Geoeas)"));
    EXPECT_EQ(format->count(), 3);
    EXPECT_EQ(Child<QLineEdit>(dialog.get(), "mMissingCodeLineEdit")->text(), QStringLiteral("-9999"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export Datasets"));
    auto* list = Child<QListWidget>(dialog.get(), "mDatasetListBox");
    EXPECT_EQ(Selected(list), QStringList({ QStringLiteral("depth"), QStringLiteral("yield") }));
    // The plain-number page shows the datasets' time bound.
    auto* stack = Child<QStackedWidget>(dialog.get(), "mWidgetStack");
    // The pages of the stack are in the order of the TimeFormat values, so the format serves as
    // the page index.
    EXPECT_EQ(stack->currentIndex(), int(PlainNumber));
    // The bound spans all the datasets together: depth covers 10 to 20 and yield 12 to 18, which
    // gives 10 to 20.
    EXPECT_EQ(Child<QSpinBox>(dialog.get(), "mStartUnitlessSpinBox")->value(), 10);
    EXPECT_EQ(Child<QSpinBox>(dialog.get(), "mEndUnitlessSpinBox")->value(), 20);
    EXPECT_EQ(Child<QSpinBox>(dialog.get(), "mEndUnitlessSpinBox")->maximum(), 2147483647);

    // A plain click leaves the clicked one chosen; Ctrl+click adds to the choice.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(Selected(list), QStringList({ QStringLiteral("yield") }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(Selected(list), QStringList({ QStringLiteral("depth"), QStringLiteral("yield") }));

    // Another geography: its datasets, all chosen, and its dates (days since 14 September 1752).
    QTest::keyClick(geographies, Qt::Key_Down);
    EXPECT_EQ(geographies->currentIndex(), 1);
    EXPECT_EQ(Selected(list), QStringList({ QStringLiteral("people") }));
    EXPECT_EQ(stack->currentIndex(), int(DateOnly));
    // The dataset begins at 2 * 86400 seconds, two days after 14 September 1752, and ends at day
    // 5, the 19th. The geography's own range would have given the 15th and the 24th.
    EXPECT_EQ(Child<QDateEdit>(dialog.get(), "mStartDateEdit")->date(), QDate(1752, 9, 16));
    EXPECT_EQ(Child<QDateEdit>(dialog.get(), "mEndDateEdit")->date(), QDate(1752, 9, 19));
    EXPECT_EQ(Child<QDateEdit>(dialog.get(), "mStartDateEdit")->displayFormat(), QStringLiteral("M-d-yyyy"));

    // The geography given is chosen.
    auto second = Open(towns);
    EXPECT_EQ(Child<QComboBox>(second.get(), "mGeoCombo")->currentText(), QStringLiteral("towns"));
}

TEST_F(ExportDatasetDlgTest, ChecksTheTimeRangeAgainstTheGeography)
{
    MGeoVectorData* wells = AddGeography(QStringLiteral("wells"), PlainNumber, 10, 20);
    AddDecimal(wells, QStringLiteral("depth"), TimeStamp(10, 20, true, true), { 1, 2, 3 });
    const QString before = QStringLiteral("Quorvanta: The start time can't be greater than the end time");
    const QString outside = QStringLiteral("Quorvanta: No data exists in the chosen time range.\n"
                                           "The geography's time range is [10, 20]");
    struct Case
    {
        int start, end;
        QString box; // empty: the range passes and the file is asked for
    };
    // The geography covers 10 to 20 with both ends included. So 0 to 9 and 21 to 30 miss it, while
    // 0 to 10 and 20 to 25 share one moment with it and pass. Equal ends, 12 to 12, are a valid
    // range; only a start after the end is refused.
    const Case cases[] = {
        { 15, 12, before },  { 12, 12, {} }, { 0, 9, outside },
        { 21, 30, outside }, { 0, 10, {} }, // ends where the geography starts
        { 20, 25, {} },                     // starts where it ends
        { 0, 100, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
        // A new dialog for each case, so the range starts from the datasets' bound and not from
        // the numbers of the case before.
        auto dialog = Open(wells);
        Child<QSpinBox>(dialog.get(), "mStartUnitlessSpinBox")->setValue(c.start);
        Child<QSpinBox>(dialog.get(), "mEndUnitlessSpinBox")->setValue(c.end);
        chooser = Chooser(); // the user cancels the file dialog
        const QStringList boxes = Save(*dialog);
        EXPECT_EQ(boxes, c.box.isEmpty() ? QStringList() : QStringList { c.box });
        // A refused range must stop before the chooser; a range that passes reaches it exactly
        // once.
        EXPECT_EQ(chooser.runs, c.box.isEmpty() ? 1 : 0);
        // Neither a refused range nor a cancelled file dialog closes the export dialog, and its
        // result keeps its initial 0.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), 0);
    }

    // Dates are shown in the geography's format.
    MGeoVectorData* towns = AddGeography(QStringLiteral("towns"), DateOnly, 86400, 10 * 86400);
    // Day 1 and day 10 after 14 September 1752 are the 15th and the 24th, the dates named in the
    // box below. The range entered lies in 1971, long after both.
    AddDecimal(towns, QStringLiteral("people"), TimeStamp(86400, 10 * 86400, true, true), { 7, 8, 9 });
    auto dialog = Open(towns);
    Child<QDateEdit>(dialog.get(), "mStartDateEdit")->setDate(QDate(1971, 1, 1));
    Child<QDateEdit>(dialog.get(), "mEndDateEdit")->setDate(QDate(1971, 2, 1));
    EXPECT_EQ(Save(*dialog),
              QStringList { QStringLiteral("Quorvanta: No data exists in the chosen time range.\n"
                                           "The geography's time range is [15 Sep 1752, 24 Sep 1752]") });
}

TEST_F(ExportDatasetDlgTest, AsksForTheFileWithTheFormatsSuffix)
{
    // The slash, the backslash and the tab can't stand in the proposed file name; without them the
    // name becomes "northsouthwells".
    MGeoVectorData* wells = AddGeography(QStringLiteral("north/south\\wells\t"), PlainNumber, 10, 20);
    AddDecimal(wells, QStringLiteral("depth"), TimeStamp(10, 20, true, true), { 1, 2, 3 });
    struct Case
    {
        int format;
        QString typed, file, filter;
    };
    // The suffix is added unless the typed name already ends in it. Case doesn't count, so OUT.CSV
    // stays as typed, but another format's suffix is kept as part of the name: out.csv saved as
    // dBASE becomes out.csv.dbf.
    const Case cases[] = {
        { 0, QStringLiteral("out"), QStringLiteral("out.txt"), QStringLiteral("*.txt") },
        { 1, QStringLiteral("out"), QStringLiteral("out.csv"), QStringLiteral("*.csv") },
        { 1, QStringLiteral("OUT.CSV"), QStringLiteral("OUT.CSV"), QStringLiteral("*.csv") },
        { 2, QStringLiteral("out.dbf"), QStringLiteral("out.dbf"), QStringLiteral("*.dbf") },
        { 2, QStringLiteral("out.csv"), QStringLiteral("out.csv.dbf"), QStringLiteral("*.dbf") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto dialog = Open(wells);
        auto* format = Child<QComboBox>(dialog.get(), "exportFormatCombo");
        format->setCurrentIndex(c.format);
        chooser.answer = folder.filePath(c.typed);
        EXPECT_TRUE(Save(*dialog).isEmpty());
        EXPECT_EQ(chooser.caption, QStringLiteral("Choose a save location"));
        EXPECT_EQ(chooser.filter, c.filter);
        // The default name comes from the geography's name without separators or control characters.
        EXPECT_EQ(chooser.start, folder.path() + QStringLiteral("/northsouthwells datasets") + c.filter.mid(1));
        EXPECT_EQ(dialog->mFileName, folder.filePath(c.file));
        // Here the chooser gives a name, so the dialog closes as accepted and the file is there
        // when Save returns.
        EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
        EXPECT_TRUE(dialog->Written());
        EXPECT_TRUE(QFile::exists(folder.filePath(c.file)));
    }
}

TEST_F(ExportDatasetDlgTest, WarnsOnceOfLongDbaseNamesAmongTheChosenDatasets)
{
    MGeoVectorData* wells = AddGeography(QStringLiteral("wells"), PlainNumber, 10, 20);
    // This name and the next have 14 characters and share their first 10; "short" stays within the
    // limit.
    AddDecimal(wells, QStringLiteral("Population1990"), TimeStamp(10, 20, true, true), { 1, 2, 3 });
    AddDecimal(wells, QStringLiteral("Population2000"), TimeStamp(10, 20, true, true), { 4, 5, 6 });
    AddDecimal(wells, QStringLiteral("short"), TimeStamp(10, 20, true, true), { 7, 8, 9 });
    const QString warning =
        QStringLiteral("Quorvanta: Warning: Dataset names longer than 10 characters will be truncated");
    struct Case
    {
        int format;
        QList<int> rows;
        QMessageBox::StandardButton answer;
        QStringList boxes;
        int chooserRuns;
    };
    // One warning covers both long names. Cancel in it stops before the chooser, while OK goes on.
    // There is no warning when only "short" is chosen, nor for the two text formats, which take
    // long names as they are.
    const Case cases[] = {
        { 2, { 0, 1, 2 }, QMessageBox::Cancel, { warning }, 0 },
        { 2, { 0, 1, 2 }, QMessageBox::Ok, { warning }, 1 },
        { 2, { 2 }, QMessageBox::Ok, {}, 1 },
        { 1, { 0, 1 }, QMessageBox::Ok, {}, 1 },
        { 0, { 0, 1 }, QMessageBox::Ok, {}, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        auto dialog = Open(wells);
        Child<QComboBox>(dialog.get(), "exportFormatCombo")->setCurrentIndex(c.format);
        auto* list = Child<QListWidget>(dialog.get(), "mDatasetListBox");
        // The dialog opens with every dataset chosen, so the selection is emptied before the rows
        // of the case are set.
        list->clearSelection();
        for (int row : c.rows)
            list->item(row)->setSelected(true);
        // The empty answer cancels the file dialog, so even the cases that pass the warning write
        // nothing.
        chooser = Chooser();
        EXPECT_EQ(Save(*dialog, c.answer), c.boxes);
        EXPECT_EQ(chooser.runs, c.chooserRuns);
    }
}

// The rows chosen go to the writer in row order, with the range, the missing text and the title;
// the file's lines are worked out by hand from the values.
TEST_F(ExportDatasetDlgTest, HasTheDataSourceWriteTheChosenDatasets)
{
    MGeoVectorData* wells = AddGeography(QStringLiteral("wells"), PlainNumber, 10, 20);
    AddDecimal(wells, QStringLiteral("depth"), TimeStamp(10, 15, true, false), { 1.5, 2, 3 });
    MVectorDataSource* source = wells->GetVectorDataSource();
    const int label =
        source->NewVectorDataset(QStringLiteral("label"), DataTypeCode::Text, MVectorDataset::TimeSlice, 1);
    // The second point, index 1, has a null text and is listed as missing, so the file must hold
    // the missing code in its place.
    ASSERT_TRUE(source->AddTimeSliceValues(label, 0, TimeStamp(10, 15, true, false),
                                           QVector<QString> { QStringLiteral("a"), QString(), QStringLiteral("c") },
                                           QSet<int> { 1 }, true, true));

    auto dialog = Open(wells);
    Child<QComboBox>(dialog.get(), "exportFormatCombo")->setCurrentIndex(1);
    Child<QLineEdit>(dialog.get(), "mMissingCodeLineEdit")->setText(QStringLiteral("NA"));
    chooser.answer = folder.filePath(QStringLiteral("wells"));
    EXPECT_TRUE(Save(*dialog).isEmpty());
    ASSERT_TRUE(dialog->Written());
    QByteArray expected;
    {
        // The same call the dialog makes, the datasets in row order.
        const QString direct = folder.filePath(QStringLiteral("direct.csv"));
        // The expected bytes come from the data source itself, so this checks what the dialog
        // passes on; the layout of the file is not spelled out here.
        ASSERT_TRUE(
            source->ExportDatasetsAsCSV(direct, source->GetDatasetIds(), PlainNumber, 10, 20, QStringLiteral("NA"), 0));
        expected = Contents(direct);
    }
    const QByteArray written = Contents(folder.filePath(QStringLiteral("wells.csv")));
    EXPECT_EQ(written, expected);
    // Equal contents could also be two empty reads, so a value and the missing code are looked for
    // as well.
    EXPECT_TRUE(written.contains("1.5")) << written.constData();
    EXPECT_TRUE(written.contains("NA")) << written.constData();

    // GEO-EAS: the title names the geography and the day.
    auto geoeas = Open(wells);
    // The same name is typed as before, but this dialog keeps the format it opened with, so the
    // file is wells.txt and wells.csv is left alone.
    chooser.answer = folder.filePath(QStringLiteral("wells"));
    EXPECT_TRUE(Save(*geoeas).isEmpty());
    const QByteArray title = Contents(folder.filePath(QStringLiteral("wells.txt"))).split('\n').value(0);
    EXPECT_EQ(
        title,
        QStringLiteral("Ids exported from wells on %1").arg(QDate::currentDate().toString(Qt::TextDate)).toUtf8());

    // Nothing chosen still writes the file, with the objects and times alone.
    auto none = Open(wells);
    Child<QComboBox>(none.get(), "exportFormatCombo")->setCurrentIndex(1);
    Child<QListWidget>(none.get(), "mDatasetListBox")->clearSelection();
    chooser.answer = folder.filePath(QStringLiteral("empty.csv"));
    EXPECT_TRUE(Save(*none).isEmpty());
    EXPECT_TRUE(none->Written());
    const QString direct = folder.filePath(QStringLiteral("direct-empty.csv"));
    // The missing text is the dialog's default here, as this dialog's field was not changed.
    ASSERT_TRUE(source->ExportDatasetsAsCSV(direct, {}, PlainNumber, 10, 20, QStringLiteral("-9999"), 0));
    EXPECT_EQ(Contents(folder.filePath(QStringLiteral("empty.csv"))), Contents(direct));
}

// A file that cannot be made is said so once, by the writer, dBASE included, and the command
// keeps its last folder.
TEST_F(ExportDatasetDlgTest, AFileThatCannotBeMadeIsReportedAndTheLastFolderStays)
{
    MGeoVectorData* wells = AddGeography(QStringLiteral("wells"), PlainNumber, 10, 20);
    AddDecimal(wells, QStringLiteral("depth"), TimeStamp(10, 20, true, true), { 1, 2, 3 });
    // A folder takes the name the export wants, so no file can be created under it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.csv")));
    const QString missingFolder = folder.filePath(QStringLiteral("no such folder/out.csv"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.dbf")));
    const QString missingDbf = folder.filePath(QStringLiteral("no such folder/out.dbf"));
    const std::pair<int, QString> cases[] = { { 1, folder.filePath(QStringLiteral("taken.csv")) },
                                              { 1, missingFolder },
                                              // "../" leaves a folder that is not there.
                                              { 1, folder.filePath(QStringLiteral("no such folder/../out.csv")) },
                                              { 2, folder.filePath(QStringLiteral("taken.dbf")) },
                                              { 2, missingDbf } };
    for (const auto& [format, target] : cases) {
        SCOPED_TRACE(target.toStdString());
        // Set again for each case, so that a move in one case can't be taken for the next one's.
        ProcessValues::lastFolder = QStringLiteral("/start");
        chooser.answer = target;
        QStringList boxes;
        ModalAnswerer answerer([&](QWidget* modal) {
            // The same callback serves both kinds of modal window: first the export dialog, where
            // it picks the format and presses Save, then the writer's message box, whose text it
            // records.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                box->buttons().first()->click();
                return;
            }
            auto* dialog = qobject_cast<ExportDatasetDlg*>(modal);
            ASSERT_TRUE(dialog);
            Child<QComboBox>(dialog, "exportFormatCombo")->setCurrentIndex(format);
            QMetaObject::invokeMethod(Child<QPushButton>(dialog, "saveButton"), "click", Qt::QueuedConnection);
        });
        controller->commandExportDatasets(wells);
        // Exactly one entry, so a second report by the dialog or the command would fail the test
        // just as silence would.
        EXPECT_EQ(boxes, QStringList { QStringLiteral("The file could not be created") });
        EXPECT_EQ(ProcessValues::lastFolder, QStringLiteral("/start"));
        // Asks for a file and not for mere existence, because the taken names do exist, as
        // folders.
        EXPECT_FALSE(QFileInfo(target).isFile());
    }
    // A file that can be made moves the last folder to its own.
    ExpectAGoodExportMovesTheLastFolder(wells);
}

// A cancel in the writer's progress dialog is the user's own choice: no message, no file, the last
// folder kept; the next export from the menu works.
TEST_F(ExportDatasetDlgTest, ACancelledExportLeavesNoFileAndTheNextOneWorks)
{
    // Enough points for the writing to last until the progress dialog can be cancelled; the check
    // on the presses below fails if it doesn't.
    const int count = 20000;
    VELTBuilder builder(RectInT(Rect2D { 0, 200, 0, 200 }, timeRange(0.0, 20.0, true, true)), nullptr, nullptr);
    // The points fill the area in rows of 200: number 0 lies at (0, 0) and number 19999 at (199,
    // 99.995), within the bounds of 0 to 200.
    for (int i = 0; i < count; ++i)
        builder.CreateChain({ new KRPoint(i % 200, i / 200.0) }, { timeRange(0.0, 20.0, true, true) }, -1);
    const QString path = folder.filePath(QStringLiteral("many.geo"));
    ASSERT_TRUE(builder.Finish(path.toLocal8Bit().constData(), nullptr));
    MGeoVectorData* many = controller->GetVectorGeography(controller->AddNewVectorGeography(
        path, QStringLiteral("many"), QStringLiteral("Built by a test"), PlainNumber, -1, nullptr));
    ASSERT_NE(many, nullptr);
    QVector<double> values(count);
    for (int i = 0; i < count; ++i)
        values[i] = 1000.0 + i * 0.125;
    // The two datasets meet at time 10 without sharing it: the first stamp leaves its end out and
    // the second includes its start.
    AddDecimal(many, QStringLiteral("x"), TimeStamp(0, 10, true, false), values);
    AddDecimal(many, QStringLiteral("y"), TimeStamp(10, 20, true, true), values);

    for (const int format : { 0, 1, 2 }) {
        SCOPED_TRACE(format);
        const QString target = folder.filePath(QStringLiteral("cancelled%1").arg(format));
        ProcessValues::lastFolder = QStringLiteral("/start");
        chooser.answer = target;
        QStringList boxes;
        // Declared ahead of the answerer whose callback fills it, so it is still there after the
        // command returns and its presses can be counted.
        std::unique_ptr<ProgressCanceller> canceller;
        ModalAnswerer answerer([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                box->buttons().first()->click();
                return;
            }
            auto* dialog = qobject_cast<ExportDatasetDlg*>(modal);
            ASSERT_TRUE(dialog);
            Child<QComboBox>(dialog, "exportFormatCombo")->setCurrentIndex(format);
            // Made before the click is queued, so it is already waiting when the writer's progress
            // dialog appears.
            canceller = std::make_unique<ProgressCanceller>();
            QMetaObject::invokeMethod(Child<QPushButton>(dialog, "saveButton"), "click", Qt::QueuedConnection);
        });
        controller->commandExportDatasets(many);
        // Still null if the export dialog never came up, in which case the calls below would have
        // nothing to work on.
        ASSERT_TRUE(canceller);
        canceller->Stop();
        // Without a press the empty list of boxes and the missing file would say nothing about
        // cancelling.
        ASSERT_GT(canceller->Presses(), 0) << "the export never let the user press Cancel";
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(ProcessValues::lastFolder, QStringLiteral("/start"));
        // The pattern takes in any suffix and the filter takes in hidden files, so a partly
        // written file under the chosen name would be found too.
        EXPECT_TRUE(
            QDir(folder.path()).entryList({ QStringLiteral("cancelled*") }, QDir::Files | QDir::Hidden).isEmpty());
    }
    ExpectAGoodExportMovesTheLastFolder(many);
}

} // namespace
