// The dialogs that create geographies, driven as a user drives them: the grid dialog's proposed
// names, size fields and mask row, and the masked grid it makes over NY8 from the Tools menu; the
// raster dialog by pixel width; the subset dialog from a map selection and for a table.

#include "CreationFixture.h"
#include "DialogDriving.h"
#include "MAttributes.h"
#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "dialogs/CreateSubsetGeographyDlg.h"
#include "dialogs/NewGridDlg.h"
#include "dialogs/NewRasterDlg.h"
#include "frames/MLogView.h"
#include "geography/MGeoRasterData.h"
#include "layers/MGeoLayer.h"
#include "map/MMapCanvas.h"
#include "map/MMapWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// The static initialiser registers the environment before the tests run, so its set-up comes ahead
// of the first fixture. GoogleTest owns the object afterwards.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

using DialogDriving::Child;
using DialogDriving::Choose;
using DialogDriving::Click;

// The helpers cover what the tests share: replacing a field's text through key events, adding a
// rectangle of known size, and finding vector geographies by name to count what a command made.
class CreationDialogs : public CreationFixture
{
protected:
    // Selecting everything first makes the keys replace the old text. The dialog sees each key on
    // its own: typing "30" passes through "3", so its handlers must cope with the values in
    // between.
    static void Type(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keySequence(edit, QKeySequence::SelectAll);
        QTest::keyClicks(edit, text);
    }

    // A static polygon geography of one rectangle, with the "Distance unit" the unit given.
    MGeoVectorData* AddBox(const QString& name, double width, double height, const QString& unit = QString())
    {
        // Rect2D takes x from, x to, y from, y to. The bounds equal the drawn rectangle, and the
        // expected columns, rows and widths in the tests are worked out from these sizes.
        const RectInT bounds(Rect2D { 0, width, 0, height }, timeRange(0, 100, true, true));
        MGeoVectorData* geography =
            Add(name, { { { timeRange(0, 100, true, true), Square(0, 0, width, height) } } }, bounds);
        // Without a unit the tag is not written at all. The null check leaves a failed Add for the
        // caller to assert on.
        if (geography && !unit.isEmpty())
            geography->GetMetaData().setTag(QStringLiteral("Distance unit"), unit);
        return geography;
    }

    // Names need not be unique, so all matches are returned and callers assert a size of 1 to show
    // that exactly one was made. Rasters are not searched.
    QList<MGeoVectorData*> Named(const QString& name) const
    {
        QList<MGeoVectorData*> found;
        for (MGeoVectorData* geography : controller->GetVectorGeographies())
            if (geography->GetName() == name)
                found.append(geography);
        return found;
    }
};

TEST_F(CreationDialogs, TheGridDialogProposesUniqueNamesAndKeepsColumnsAndWidthTogether)
{
    // With "Roads grid" and "Roads grid 2" taken by the next two boxes, the first free proposal
    // for Roads is "Roads grid 3".
    MGeoVectorData* roads = AddBox(QStringLiteral("Roads"), 1000, 400, QStringLiteral("meters"));
    AddBox(QStringLiteral("Roads grid"), 1000, 500);
    AddBox(QStringLiteral("Roads grid 2"), 500, 500);
    // 250 columns over a width of 62.5 and 40 rows over a height of 10 both give square pixels of
    // 0.25.
    const int photo = controller->AddNewRasterGeography(QStringLiteral("photo"), 250, 40, QRectF(0, 0, 62.5, 10),
                                                        TimeStamp(0, 100, true, true), DateOnly, QString(), QString());
    ASSERT_TRUE(roads && photo >= 0);

    NewGridDlg dialog(controller->GetGeoData(), roads->GetId());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create new grid geography"));
    auto* parent = Child<QComboBox>(&dialog, "geoComboBox");
    auto* name = Child<QLineEdit>(&dialog, "nameLineEdit");
    auto* columns = Child<QSpinBox>(&dialog, "columnsSpinBox");
    auto* width = Child<QLineEdit>(&dialog, "widthLineEdit");
    auto* byColumn = Child<QRadioButton>(&dialog, "columnRadioButton");
    auto* byWidth = Child<QRadioButton>(&dialog, "widthRadioButton");
    auto* mask = Child<QCheckBox>(&dialog, "maskCheckBox");
    auto* maskCombo = Child<QComboBox>(&dialog, "maskGeoCombo");
    EXPECT_EQ(parent->currentText(), QStringLiteral("Roads"));
    EXPECT_EQ(name->text(), QStringLiteral("Roads grid 3"));
    EXPECT_EQ(Child<QLabel>(&dialog, "widthTextLabel")->text(), QStringLiteral("Grid cell width (unit: meters):"));
    EXPECT_EQ(columns->value(), 100);
    // The parent is 1000 wide, so the 100 default columns give 1000 / 100 = 10.
    EXPECT_EQ(width->text(), QStringLiteral("10"));
    EXPECT_TRUE(columns->isEnabled());
    EXPECT_FALSE(width->isEnabled());

    // By width: each typed width sets trunc(1000 / w) + 1 columns within 10 and 1,000,000.
    Click(byWidth);
    EXPECT_TRUE(width->isEnabled());
    EXPECT_FALSE(columns->isEnabled());
    // Worked through: 1000 / 30 = 33.3 gives 34, and 1000 / 0.5 gives 2001. 500 gives 3, raised to
    // 10, and 1e-9 gives about 1e12, cut to 1,000,000. "12a" is not read as 12, which would give
    // 84, but ends at the lower limit of 10.
    const struct
    {
        const char* typed;
        int columns;
    } widths[] = { { "30", 34 }, { "0.5", 2001 }, { "500", 10 }, { "1e-9", 1000000 }, { "12a", 10 } };
    for (const auto& w : widths) {
        Type(width, QString::fromLatin1(w.typed));
        EXPECT_EQ(columns->value(), w.columns) << w.typed;
        // The typed width must not be written back from the limited column count. "500" gives 10
        // columns, whose own width would be 100, yet the field keeps "500" so that typing is not
        // disturbed.
        EXPECT_EQ(width->text(), QString::fromLatin1(w.typed));
    }
    // By column: 200 columns give a width of 5.
    Click(byColumn);
    Type(columns, QStringLiteral("200"));
    EXPECT_EQ(width->text(), QStringLiteral("5"));

    // The mask row follows its check box; only the polygon geographies are offered.
    EXPECT_FALSE(maskCombo->isEnabled());
    Click(mask);
    EXPECT_TRUE(maskCombo->isEnabled());
    EXPECT_TRUE(Child<QLabel>(&dialog, "textLabel1_2")->isEnabled());
    // The three are Roads, Roads grid and Roads grid 2; the raster photo is left out.
    EXPECT_EQ(maskCombo->count(), 3);
    Click(mask);
    EXPECT_FALSE(maskCombo->isEnabled());

    // A raster parent takes the raster's columns and pixel width and fixes them.
    Choose(parent, QStringLiteral("photo"));
    EXPECT_EQ(name->text(), QStringLiteral("photo grid"));
    EXPECT_EQ(columns->value(), 250);
    // 62.5 / 250 = 0.25, the raster's own pixel width.
    EXPECT_EQ(width->text(), QStringLiteral("0.25"));
    // The dialog was already in column mode here, so this checks that choosing a raster keeps it
    // there.
    EXPECT_TRUE(byColumn->isChecked());
    // Joined with "or", the check fails if even one of the four controls is still open.
    EXPECT_FALSE(columns->isEnabled() || width->isEnabled() || byColumn->isEnabled() || byWidth->isEnabled());
    // Back on a vector parent the fields open again; the count stays and the width follows it.
    Choose(parent, QStringLiteral("Roads grid"));
    // A parent whose name already ends in "grid" does not lead to "Roads grid grid": the number is
    // counted on, and 3 is the first one free.
    EXPECT_EQ(name->text(), QStringLiteral("Roads grid 3"));
    EXPECT_TRUE(columns->isEnabled() && byColumn->isEnabled() && byWidth->isEnabled());
    EXPECT_EQ(columns->value(), 250);
    // 1000 / 250 = 4: the column count taken from the raster is kept and the width is worked out
    // again from the new parent.
    EXPECT_EQ(width->text(), QStringLiteral("4"));
    // A typed name stays when the parent changes.
    Type(name, QStringLiteral("lattice"));
    // Until now each change of parent replaced the proposed name. Once the user has typed one, a
    // change of parent must leave it alone.
    Choose(parent, QStringLiteral("Roads"));
    EXPECT_EQ(name->text(), QStringLiteral("lattice"));

    // Cancel leaves the project as it was.
    const QList<int> before = controller->GetGeoData().keys();
    QTest::mouseClick(Child<QPushButton>(&dialog, "cancelButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    // Comparing the ids shows that nothing was added and also that nothing was removed.
    EXPECT_EQ(controller->GetGeoData().keys(), before);
}

TEST_F(CreationDialogs, TheGridDialogWithoutPolygonsHasNoMaskAndARefusalKeepsItOpen)
{
    const int photo = controller->AddNewRasterGeography(QStringLiteral("photo"), 30, 20, QRectF(0, 0, 30, 20),
                                                        TimeStamp(0, 100, true, true), DateOnly, QString(), QString());
    // Points on one horizontal line have an extent of zero height.
    MGeoVectorData* line = Add(
        QStringLiteral("wells"),
        { { { timeRange(0, 100, true, true), { { 0, 5 } } } }, { { timeRange(0, 100, true, true), { { 10, 5 } } } } },
        RectInT(Rect2D { 0, 10, 5, 5 }, timeRange(0, 100, true, true)));
    ASSERT_TRUE(photo >= 0 && line);
    // With -1 no parent is asked for, and the dialog starts on photo.
    NewGridDlg dialog(controller->GetGeoData(), -1);
    dialog.show();
    EXPECT_EQ(Child<QComboBox>(&dialog, "geoComboBox")->currentText(), QStringLiteral("photo"));
    // A mask needs polygons, and this project holds only a raster and points, so the box can be
    // neither used nor left checked.
    EXPECT_FALSE(Child<QCheckBox>(&dialog, "maskCheckBox")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(&dialog, "maskCheckBox")->isChecked());
    Choose(Child<QComboBox>(&dialog, "geoComboBox"), QStringLiteral("wells"));
    // The ids are taken after both geographies exist, so any difference later comes from the
    // refused OK.
    const QList<int> before = controller->GetGeoData().keys();
    QTest::mouseClick(Child<QPushButton>(&dialog, "OKButton"), Qt::LeftButton);
    // The whole list is compared, so a second warning would fail the test as well as a wrong text.
    EXPECT_EQ(warnings, QStringList { QStringLiteral("Invalid geography: A grid can't be created.  The geography has "
                                                     "a width or height of zero (or consists of a single point)") });
    EXPECT_TRUE(dialog.isVisible());
    // 0 is also the value of QDialog::Rejected, so this alone would not tell a refusal from a
    // cancel. The visibility check above shows that the dialog stayed open.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(controller->GetGeoData().keys(), before);
    // The name survives the refusal, so the user can pick another parent and go on.
    EXPECT_EQ(Child<QLineEdit>(&dialog, "nameLineEdit")->text(), QStringLiteral("wells grid"));
}

// Each grid made by Tools > Create matching grid writes one line to the log, naming it, its parent
// and its mask, as an import names what it made; a grid the dialog refuses writes none.
TEST_F(CreationDialogs, TheGridCommandWritesOneLogLinePerGrid)
{
    ASSERT_TRUE(AddBox(QStringLiteral("field"), 10, 10));
    ASSERT_TRUE(AddBox(QStringLiteral("plot"), 4, 4));
    const struct
    {
        const char* name;
        const char* mask; // none: every cell
        const char* line;
    } grids[] = {
        { "field grid", nullptr, "Grid geography field grid created from field geography." },
        { "field in plot", "plot",
          "Grid geography field in plot created from field geography, masked by plot geography." },
    };
    QAction* action = Action("Create matching grid");
    // A missing or disabled action would open no dialog, so the test stops here instead of failing
    // later for an unclear reason.
    ASSERT_TRUE(action && action->isEnabled());
    for (const auto& grid : grids) {
        SCOPED_TRACE(grid.name);
        // The log is read again in each pass, so the line of the first grid belongs to the
        // starting state of the second.
        const QStringList before = controller->GetLogView()->toPlainText().split(QLatin1Char('\n'));
        // trigger() returns only when the modal dialog has closed, so the answerer must be in
        // place before it. The callback does the whole job of the user, from the choice of parent
        // to OK.
        ModalAnswerer answer([&](QWidget* dialog) {
            // The parent comes before the name, because a change of parent replaces a name that
            // has not been typed.
            Choose(Child<QComboBox>(dialog, "geoComboBox"), QStringLiteral("field"));
            Type(Child<QLineEdit>(dialog, "nameLineEdit"), QString::fromLatin1(grid.name));
            Type(Child<QSpinBox>(dialog, "columnsSpinBox"), QStringLiteral("5"));
            // The mask list is disabled until its box is checked, so the click has to come before
            // the choice.
            if (grid.mask) {
                Click(Child<QCheckBox>(dialog, "maskCheckBox"));
                Choose(Child<QComboBox>(dialog, "maskGeoCombo"), QString::fromLatin1(grid.mask));
            }
            QTest::mouseClick(Child<QPushButton>(dialog, "OKButton"), Qt::LeftButton);
        });
        action->trigger();
        // One answered dialog per trigger: none would mean that the command did not open, and two
        // that something else asked as well.
        EXPECT_EQ(answer.Count(), 1);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(Named(QString::fromLatin1(grid.name)).size(), 1);
        // The old lines plus exactly one new line must match, so an extra line or a changed
        // earlier one fails too.
        EXPECT_EQ(controller->GetLogView()->toPlainText().split(QLatin1Char('\n')),
                  before + QStringList { QString::fromLatin1(grid.line) });
    }
}

// Tools > Create matching grid over NY8 with 100 columns, masked by NY8 itself: the points and
// their "X" and "Y" are the cell centres that sf keeps (tests/data/creation/ny8_grid.R).
TEST_F(CreationDialogs, TheGridCommandMakesTheMaskedNy8GridThatSfMakes)
{
    MGeoVectorData* ny8 = ImportNy8();
    ASSERT_TRUE(ny8);
    const SfGrid sf = ReadSfGrid();
    // The reference and the dialog must use the same number of columns, or the cells could not be
    // compared one by one. This guards against a reference file made with another setting.
    ASSERT_EQ(sf.columns, 100);
    ModalAnswerer answer([&](QWidget* dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "nameLineEdit")->text(), QStringLiteral("NY8 grid"));
        // The column count is only checked, not typed, so the grid is made with the dialog's own
        // default of 100.
        EXPECT_EQ(Child<QSpinBox>(dialog, "columnsSpinBox")->value(), 100);
        Click(Child<QCheckBox>(dialog, "maskCheckBox"));
        Choose(Child<QComboBox>(dialog, "maskGeoCombo"), QStringLiteral("NY8"));
        QTest::mouseClick(Child<QPushButton>(dialog, "OKButton"), Qt::LeftButton);
    });
    QAction* action = Action("Create matching grid");
    ASSERT_TRUE(action && action->isEnabled());
    action->trigger();
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    const QList<MGeoVectorData*> made = Named(QStringLiteral("NY8 grid"));
    ASSERT_EQ(made.size(), 1);
    MGeoVectorData* grid = made.first();
    // The loop below reads object i for cell i, so different counts would make it index past the
    // end or compare the wrong pairs.
    ASSERT_EQ(grid->GetObjectCount(), unsigned(sf.cells.size()));
    const QVector<double> xs = Values(grid, QStringLiteral("X"));
    const QVector<double> ys = Values(grid, QStringLiteral("Y"));
    const QVector<GridObject> objects = Objects(grid);
    int i = 0;
    // Mismatches are counted rather than reported one by one, so a shifted grid gives a single
    // failure with its size instead of one message for each cell.
    int wrong = 0;
    // The cells are walked in the container's order while i counts along, so the grid's objects
    // have to come in that same order. A correct set of points in another order would fail.
    for (auto cell = sf.cells.constBegin(); cell != sf.cells.constEnd(); ++cell, ++i) {
        const QPointF expected = cell.value();
        // Each centre is checked twice, in the "X" and "Y" datasets and in the drawn point, so the
        // two cannot drift apart unnoticed. A cell counts once at most, however many of the four
        // differences are too large.
        if (std::abs(xs[i] - expected.x()) > 1e-5 || std::abs(ys[i] - expected.y()) > 1e-5
            || std::abs(objects[i].point.x() - expected.x()) > 1e-5
            || std::abs(objects[i].point.y() - expected.y()) > 1e-5)
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(controller->IsProjectDirty());
    // After the import and the creation of the grid, no temporary file may be left behind.
    EXPECT_TRUE(TemporaryFiles().isEmpty());
}

TEST_F(CreationDialogs, TheRasterCommandByWidthCentresSquarePixelsOnTheParent)
{
    MGeoVectorData* parcels = AddBox(QStringLiteral("parcels"), 1000, 500, QStringLiteral("feet"));
    ASSERT_TRUE(parcels);
    // The two tags are treated differently: Source must reach the raster unchanged, while History
    // must open with the creation line and not with "Drawn by hand".
    parcels->GetMetaData().setTag(QStringLiteral("Source"), QStringLiteral("county survey"));
    parcels->GetMetaData().setTag(QStringLiteral("History"), QStringLiteral("Drawn by hand"));
    // A raster of the proposed name exists already.
    ASSERT_GE(controller->AddNewRasterGeography(QStringLiteral("parcels raster"), 3, 2, QRectF(0, 0, 3, 2),
                                                TimeStamp(0, 100, true, true), DateOnly, QString(), QString()),
              0);
    // The existing raster is included, so after the second run the count must be exactly one
    // higher.
    const QList<int> before = controller->GetGeoData().keys();
    // The callback reads this by reference, so one answerer serves both runs: the first cancels,
    // and after the change to false the second accepts.
    bool cancel = true;
    ModalAnswerer answer([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Create new raster geography"));
        // These checks come before the branch and so run in both openings. The second time they
        // also show that the cancelled run used up no name: the proposal is still "parcels raster
        // 2".
        EXPECT_EQ(Child<QLineEdit>(dialog, "nameLineEdit")->text(), QStringLiteral("parcels raster 2"));
        EXPECT_EQ(Child<QLineEdit>(dialog, "widthLineEdit")->text(), QStringLiteral("10"));
        if (cancel) {
            QTest::mouseClick(Child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
            return;
        }
        Click(Child<QRadioButton>(dialog, "widthRadioButton"));
        Type(Child<QLineEdit>(dialog, "widthLineEdit"), QStringLiteral("30"));
        EXPECT_EQ(Child<QSpinBox>(dialog, "columnsSpinBox")->value(), 34);
        EXPECT_EQ(Child<QLabel>(dialog, "widthTextLabel")->text(), QStringLiteral("Pixel width (unit: feet):"));
        QTest::mouseClick(Child<QPushButton>(dialog, "OKButton"), Qt::LeftButton);
    });
    QAction* action = Action("Create matching raster");
    ASSERT_TRUE(action && action->isEnabled());
    action->trigger();
    // Count runs on over both triggers, so it is 1 here and 2 after the second.
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_EQ(controller->GetGeoData().keys(), before);

    cancel = false;
    action->trigger();
    EXPECT_EQ(answer.Count(), 2);
    ASSERT_EQ(controller->GetGeoData().size(), before.size() + 1);
    // last() takes the entry with the largest key, so this relies on a new geography getting the
    // highest id.
    auto* raster = qobject_cast<MGeoRasterData*>(controller->GetGeoData().last());
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->GetName(), QStringLiteral("parcels raster 2"));
    // trunc(1000 / 30) + 1 = 34 columns and trunc(34 * 500 / 1000) = 17 rows of 30 by 30, the
    // bounds grown by (34 * 30 - 1000) / 2 = 10 and (17 * 30 - 500) / 2 = 5 on each side.
    const GeoProps props = raster->GetProperties();
    EXPECT_EQ(props.columns, 34);
    EXPECT_EQ(props.rows, 17);
    // From -10, a width of 34 * 30 = 1020 reaches 1010, as far beyond the parent's right edge as
    // the start lies before its left one. In the same way, -5 and 510 reach 505 for a height of
    // 500.
    EXPECT_NEAR(props.bounds.x(), -10, 1e-9);
    EXPECT_NEAR(props.bounds.y(), -5, 1e-9);
    EXPECT_NEAR(props.bounds.width(), 1020, 1e-9);
    EXPECT_NEAR(props.bounds.height(), 510, 1e-9);
    EXPECT_NEAR(props.pixelWidth, 30, 1e-9);
    EXPECT_NEAR(props.pixelHeight, 30, 1e-9);
    EXPECT_EQ(raster->GetMetaData()[QStringLiteral("Source")].toString(), QStringLiteral("county survey"));
    // The creation date stands in the middle of the text, so only the parts before and after it
    // are compared.
    const QString history = raster->GetMetaData()[QStringLiteral("History")].toString();
    EXPECT_TRUE(history.startsWith(QStringLiteral("Raster created on "))) << history.toStdString();
    EXPECT_TRUE(history.endsWith(QStringLiteral(" from parcels geography.\nPixel width = 30")))
        << history.toStdString();
    // The raster is valid for the same time as its parent, not from the moment it was made.
    EXPECT_EQ(raster->GetTimeBounds(), parcels->GetTimeBounds());
    EXPECT_TRUE(controller->IsProjectDirty());
}

TEST_F(CreationDialogs, TheRasterDialogRefusesWhatGivesNoRaster)
{
    MGeoVectorData* flat = Add(
        QStringLiteral("wells"),
        { { { timeRange(0, 100, true, true), { { 0, 5 } } } }, { { timeRange(0, 100, true, true), { { 10, 5 } } } } },
        RectInT(Rect2D { 0, 10, 5, 5 }, timeRange(0, 100, true, true)));
    MGeoVectorData* square = AddBox(QStringLiteral("square"), 1000, 1000);
    ASSERT_TRUE(flat && square);
    // A null width leaves the dialog in the mode it opens in, so the flat parent is refused with
    // the default settings. "12a" gets the same answer as 0 and is not read as 12. 1e-9 is above
    // zero and passes that check, but 1000 / 1e-9 would need about 1e12 columns, so the size stops
    // it.
    const struct
    {
        const char* what;
        const char* parent;
        const char* width;
        QString warning;
    } cases[] = {
        { "flat parent", "wells", nullptr,
          QStringLiteral("Invalid geography: A raster can't be created.  The geography has a width or height of zero "
                         "(or consists of a single point)") },
        { "width 0", "square", "0", QStringLiteral("Invalid parameter: The pixel width must be greater than zero") },
        { "width 12a", "square", "12a",
          QStringLiteral("Invalid parameter: The pixel width must be greater than zero") },
        { "width 1e-9", "square", "1e-9", QStringLiteral("Invalid dimensions: The raster is too large to be created") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The list belongs to the fixture and keeps growing, so the warning of an earlier case
        // would otherwise be joined to this one.
        warnings.clear();
        // Each case gets its own dialog, so no mode or text carries over from the case before.
        NewRasterDlg dialog(controller->GetGeoData(), -1);
        dialog.show();
        Choose(Child<QComboBox>(&dialog, "geoComboBox"), QString::fromLatin1(c.parent));
        if (c.width) {
            Click(Child<QRadioButton>(&dialog, "widthRadioButton"));
            Type(Child<QLineEdit>(&dialog, "widthLineEdit"), QString::fromLatin1(c.width));
        }
        QTest::mouseClick(Child<QPushButton>(&dialog, "OKButton"), Qt::LeftButton);
        // Joined into one text, no warning at all and a second warning both differ from the
        // expected one.
        EXPECT_EQ(warnings.join(QLatin1Char('|')).toStdString(), c.warning.toStdString());
        EXPECT_TRUE(dialog.isVisible());
        // After a refusal there must be no raster for the caller to pick up.
        EXPECT_EQ(dialog.GetRasterGeography(), nullptr);
    }
}

// Five of eight squares selected in a map: the map's "New geography from selected" makes a
// geography of those five with the parent's dataset.
TEST_F(CreationDialogs, TheSubsetCommandOfAMapMakesTheSelectedPolygonsAGeographyWithTheirData)
{
    // Square i covers x from i to i + 1, so the eight lie side by side and the object index equals
    // the position in the row.
    QVector<QVector<DrawnShape>> squares;
    for (int i = 0; i < 8; ++i)
        squares.append({ { timeRange(0, 100, true, true), Square(i, 0, i + 1, 1) } });
    MGeoVectorData* blocks =
        Add(QStringLiteral("blocks"), squares, RectInT(Rect2D { 0, 8, 0, 1 }, timeRange(0, 100, true, true)));
    ASSERT_TRUE(blocks);
    MVectorDataSource* source = blocks->GetVectorDataSource();
    // Object i gets the income 10 + i, so a value in the subset tells which parent object it came
    // from.
    const int income =
        source->NewVectorDataset(QStringLiteral("income"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(source->AddTimeSliceValues(income, 0, TimeStamp(0, 100, true, true),
                                           QVector<double> { 10, 11, 12, 13, 14, 15, 16, 17 }, {}, true, true));
    // A geography of the proposed name exists already.
    AddBox(QStringLiteral("blocks subset"), 1, 1);

    MMapWindow* map = nullptr;
    // The new window comes back through the map argument, which is why it is checked separately
    // from the returned result.
    ASSERT_TRUE(controller->NewMapWindow(QStringLiteral("blocks"), 0, blocks, map, QStringLiteral("blocks"), DataId()));
    ASSERT_TRUE(map);
    // Objects 0, 3 and 5 are left out, so the gaps make positions in the subset differ from those
    // in the parent. Copying the first five values would then be noticed.
    for (unsigned object : { 1u, 2u, 4u, 6u, 7u })
        blocks->GetAttributes(0)->SetAttribute(1, object, true);

    ModalAnswerer answer([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Create subset geography"));
        EXPECT_EQ(Child<QLabel>(dialog, "parentGeographyLabel")->text(), QStringLiteral("Map layer:"));
        EXPECT_EQ(Child<QComboBox>(dialog, "geoComboBox")->count(), 1);
        // "blocks subset" is taken by the extra box, so the proposal moves on to 2.
        EXPECT_EQ(Child<QLineEdit>(dialog, "geoNameLineEdit")->text(), QStringLiteral("blocks subset 2"));
        EXPECT_TRUE(Child<QCheckBox>(dialog, "includeDatasetsCheckBox")->isChecked());
        QTest::mouseClick(Child<QPushButton>(dialog, "OKButton"), Qt::LeftButton);
    });
    QMenu menu;
    map->ShowContextMenu(&menu);
    // The entry is found by its text. If the wording changes or the entry is not offered, the
    // assertion below stops the test before a null pointer is triggered.
    QAction* entry = nullptr;
    for (QAction* action : menu.actions())
        if (action->text() == QStringLiteral("New geography from selected"))
            entry = action;
    ASSERT_TRUE(entry);
    entry->trigger();
    EXPECT_EQ(answer.Count(), 1);
    const QList<MGeoVectorData*> made = Named(QStringLiteral("blocks subset 2"));
    ASSERT_EQ(made.size(), 1);
    MGeoVectorData* subset = made.first();
    EXPECT_EQ(subset->GetObjectCount(), 5u);
    // The subset remembers where its objects came from: its object 2, for example, is parent
    // object 4.
    EXPECT_EQ(subset->GetParentObjectIds(), QVector<int>({ 1, 2, 4, 6, 7 }));
    // The values follow the objects: parent object 4 had 10 + 4 = 14, which is now the third
    // value.
    EXPECT_EQ(Values(subset, QStringLiteral("income")), QVector<double>({ 11, 12, 14, 16, 17 }));
}

TEST_F(CreationDialogs, TheSubsetDialogOffersLayersWithSelectionsAndATableOnlyItsName)
{
    MGeoVectorData* parcels = AddBox(QStringLiteral("parcels"), 10, 10);
    AddBox(QStringLiteral("parcels subset"), 10, 10);
    // This raster takes "parcels subset 2" and the box above takes "parcels subset", so a check of
    // vector geographies alone would wrongly propose 2.
    controller->AddNewRasterGeography(QStringLiteral("parcels subset 2"), 3, 2, QRectF(0, 0, 3, 2),
                                      TimeStamp(0, 100, true, true), DateOnly, QString(), QString());
    ASSERT_TRUE(parcels);

    // Built for a table: the name avoids every geography, raster included.
    CreateSubsetGeographyDlg table(nullptr, parcels);
    // Children of a dialog that is not shown report isVisible() as false, so without this call the
    // two checks for hidden widgets would pass whatever the dialog did.
    table.show();
    EXPECT_FALSE(Child<QComboBox>(&table, "geoComboBox")->isVisible());
    EXPECT_FALSE(Child<QLabel>(&table, "parentGeographyLabel")->isVisible());
    EXPECT_TRUE(Child<QLineEdit>(&table, "geoNameLineEdit")->isVisible());
    EXPECT_TRUE(Child<QCheckBox>(&table, "includeDatasetsCheckBox")->isVisible());
    EXPECT_EQ(table.GeographyName(), QStringLiteral("parcels subset 3"));

    // Built from layers without a selection: nothing to accept.
    MMapWindow* map = nullptr;
    // The map has the parcels layer, but nothing in it is selected, so the layer must not be
    // offered.
    ASSERT_TRUE(controller->NewMapWindow(QStringLiteral("parcels"), 0, parcels, map, QStringLiteral("map"), DataId()));
    // This dialog is not shown, which is enough here: the count, the name and the enabled state do
    // not depend on visibility.
    CreateSubsetGeographyDlg none(map->GetMapCanvas()->GetLayers(), nullptr);
    EXPECT_EQ(Child<QComboBox>(&none, "geoComboBox")->count(), 0);
    EXPECT_TRUE(none.GeographyName().isEmpty());
    // With no layer to choose there is no parent to make a subset of, so OK stays closed and the
    // proposed name is empty.
    EXPECT_FALSE(Child<QPushButton>(&none, "OKButton")->isEnabled());
}

} // namespace
