/*
 * Fills a five-column grid from a list of classes, follows the user's edits and reads the rows
 * back into such a list. The cells are the working copy: GetClasses rebuilds the list from
 * swatches, exact bounds and labels, and the change signals carry its result. mFilling is raised
 * while code writes cells, because cellChanged leads to valueChangedSlot, which would take those
 * writes for edits. mClassPaletteItems runs beside the rows of a colour table and supplies colours
 * for reclassifying and ramps. SetTableType must precede SetClasses, since the type decides what
 * column 0 holds.
 */
#include "layerproperties/MClassificationTable.h"

#include "base/ErrorReporting.h"
#include "layerproperties/ClassBuilding.h"
#include "layerproperties/FlagScope.h"
#include "layerproperties/LayerPropertiesHelpers.h"
#include "layerproperties/MCategoryTable.h"
#include "layerproperties/SetClassAttributesDlg.h"
#include "schemes/MClassPalette.h"
#include "schemes/PointSymbols.h"
#include "velt_error.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

#include <algorithm>

namespace {

// An invalid QColor stands for "no colour" and is replaced by white, so that swatches and ramp
// ends have a real colour to work with.
QColor Painted(const QColor& color) { return color.isValid() ? color : QColor(Qt::white); }

} // namespace

// The text is shortened for display, so calculations must read value; parsing the text back could
// lose digits.
MClassificationTableValueItem::MClassificationTableValueItem(double v)
    : QTableWidgetItem(FormatNumberToWidth(v, 8)), value(v)
{
}

MClassificationTable::MClassificationTable(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(5);
    connect(this, &QTableWidget::itemClicked, this, &MClassificationTable::itemClicked);
    // A stored pattern or style the attribute dialog cannot show is reported, not thrown at Qt.
    connect(this, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem* cell) {
        ErrorReporting::RunCommand(tr("in the map properties"), [&] { doubleClickedSlot(cell); });
    });
    // cellChanged fires for changes made by code as well as by the user, which is why the writing
    // methods hold mFilling.
    connect(this, &QTableWidget::cellChanged, this, &MClassificationTable::valueChangedSlot);
    PrepareSymbologyTable(this, QAbstractItemView::SelectItems);
}

// Sets up headers, widths and tips for the kind of table. Existing rows are not converted, so
// classes have to be set again after a change of type.
void MClassificationTable::SetTableType(TableType type)
{
    mTableType = type;
    setColumnCount(5);
    const QString first = type == SizeTable ? tr("Width") : type == SymbolTable ? tr("Symbol") : tr("Fill");
    setHorizontalHeaderLabels(
        { first, tr("Minimum"), tr("Maximum"), tr("Label"), type == SizeTable ? tr("Count") : tr("#") });
    setColumnWidth(0, type == SizeTable ? 40 : type == SymbolTable ? 60 : 46);
    setColumnWidth(1, 100);
    setColumnWidth(2, 100);
    const QStringList tips { type == SizeTable ? tr("Object width (Double-click to change)")
                                               : tr("Class attributes (Double-click to change)"),
                             tr("Lower (inclusive) bound of each class"),
                             tr("Upper (non-inclusive) bound of each class"), tr("Class label"),
                             tr("Number of objects in each class") };
    // The header items exist only because setHorizontalHeaderLabels created them above; before
    // that call horizontalHeaderItem would return null.
    for (int c = 0; c < 5; ++c)
        horizontalHeaderItem(c)->setToolTip(tips[c]);
    // The view does not take ownership of a delegate, so the table is made its parent and deletes
    // it.
    if (type == SizeTable)
        setItemDelegateForColumn(0, new SpinBoxDelegate(this));
}

QString MClassificationTable::ShortNumber(double value) { return QString::number(value, 'g', 6); }

// The cast gives null for a missing cell as well as for one of another class, so both end in the
// assertion. In a size table column 0 holds a plain item, so this must not be called there.
MClassificationTableAttributeItem* MClassificationTable::Swatch(int row, const char* assertion) const
{
    auto* swatch = dynamic_cast<MClassificationTableAttributeItem*>(item(row, 0));
    if (!swatch)
        ThrowAssertion(assertion, __FILE__, __LINE__);
    return swatch;
}

MClassificationTableValueItem* MClassificationTable::Bound(int row, int column, const char* assertion) const
{
    auto* bound = dynamic_cast<MClassificationTableValueItem*>(item(row, column));
    if (!bound)
        ThrowAssertion(assertion, __FILE__, __LINE__);
    return bound;
}

QTableWidgetItem* MClassificationTable::Label(int row) const
{
    auto* label = dynamic_cast<MClassificationTableLabelItem*>(item(row, 3));
    VELT_ASSERT_MSG(label, "labelitem");
    return label;
}

// Colours come from the palette if one is given, else from the table's own list when its length
// fits, else from a default ramp if that list is empty, else from the list extended at its end.
// The rows are replaced only once classes exist, but a given palette has its class count changed
// even when the result is false.
bool MClassificationTable::CreateColorClasses(const DataId& id, MDataset::ClassificationType method, int numClasses,
                                              MClassPalette* palette)
{
    VELT_ASSERT_MSG(numClasses, "numClasses");
    QList<PaletteItem> items;
    if (palette) {
        palette->SetClassCount(numClasses);
        items = palette->GetPaletteItems();
    } else if (mClassPaletteItems.size() == numClasses) {
        items = mClassPaletteItems;
    } else if (mClassPaletteItems.isEmpty()) {
        items = MClassPalette::InterpolatePaletteItems(QColor(255, 255, 204), QColor(0, 104, 55), numClasses);
    } else {
        items = mClassPaletteItems;
        // The last colour is repeated: with 5 colours and 7 classes, classes 6 and 7 look like
        // class 5. The list is not empty here, as the branch before took that case, so last() is
        // valid.
        while (items.size() < numClasses)
            items.append(items.last());
    }
    const QList<AttributeClass> classes = BuildColorClasses(items, numClasses, id, method);
    if (classes.isEmpty())
        return false;
    SetClasses(id, classes);
    return true;
}

bool MClassificationTable::CreateSizeClasses(const DataId& id, MDataset::ClassificationType method, int numClasses)
{
    const QList<AttributeClass> classes = BuildSizeClasses(id, numClasses, method);
    if (classes.isEmpty())
        return false;
    SetClasses(id, classes);
    return true;
}

bool MClassificationTable::CreateSymbolClasses(const DataId& id, MDataset::ClassificationType method, int numClasses)
{
    const QList<AttributeClass> classes = BuildSymbolClasses(id, numClasses, method);
    if (classes.isEmpty())
        return false;
    SetClasses(id, classes);
    return true;
}

// Rebuilds the rows in the order of the list and remembers the dataset for later recounts. Bounds
// are stored as given; contiguity is kept by the editing code, not checked here.
void MClassificationTable::SetClasses(const DataId& id, const QList<AttributeClass>& classes)
{
    // Counted first: a count that fails leaves the rows as they were.
    const QVector<int> counts = ClassBuilding::Counts(id, classes);
    FlagScope filling(mFilling);
    mDataId = id;
    clearContents();
    setRowCount(classes.size());
    // Size and symbol tables leave the colour list alone, as their classes bring no colours to
    // refill it with.
    if (mTableType == FillTable || mTableType == LineTable)
        mClassPaletteItems.clear();
    for (int row = 0; row < classes.size(); ++row) {
        const AttributeClass& c = classes[row];
        if (mTableType == SizeTable) {
            setItem(row, 0, new QTableWidgetItem(QString::number(c.size)));
        } else if (mTableType == SymbolTable) {
            setItem(row, 0, new MClassificationTableAttributeItem(c.symbol));
        } else if (mTableType == FillTable || mTableType == LineTable) {
            if (mTableType == FillTable)
                setItem(row, 0, new MClassificationTableAttributeItem(Painted(c.color), c.brush));
            else
                setItem(row, 0, new MClassificationTableAttributeItem(Painted(c.color), c.pen, true));
            // Only the colour is kept here, and unlike the swatch it stays invalid if the class
            // has none. Pattern and line style live in the swatch, which is where GetClasses reads
            // them.
            mClassPaletteItems.append(PaletteItem { c.color, 1, 1 });
        } else {
            continue;
        }
        setItem(row, 1, new MClassificationTableValueItem(c.minimum));
        setItem(row, 2, new MClassificationTableValueItem(c.maximum));
        setItem(row, 3, new MClassificationTableLabelItem(c.label));
    }
    ShowCounts(counts);
    resizeColumnToContents(3);
}

// Recounts against the dataset of the last SetClasses call and rewrites column 4 only.
void MClassificationTable::UpdateCounts(const QList<AttributeClass>& classes)
{
    ShowCounts(ClassBuilding::Counts(mDataId, classes));
}

void MClassificationTable::ShowCounts(const QVector<int>& counts)
{
    FlagScope filling(mFilling);
    for (int row = 0; row < rowCount() && row < counts.size(); ++row) {
        auto* cell = new QTableWidgetItem(QString::number(counts[row]));
        // Leaving out Qt::ItemIsEditable keeps the count read-only while it can still be selected.
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        setItem(row, 4, cell);
    }
}

// Reads the classes from the cells, so it reflects edits at once. The range check relies on the
// order of the TableType values; a type outside it gives an empty list.
QList<AttributeClass> MClassificationTable::GetClasses() const
{
    QList<AttributeClass> classes;
    if (mTableType < LineTable || mTableType > SymbolTable)
        return classes;
    for (int row = 0; row < rowCount(); ++row) {
        AttributeClass c;
        c.minimum = Bound(row, 1, "valueitem")->value;
        c.maximum = Bound(row, 2, "valueitem")->value;
        c.label = Label(row)->text();
        // Only the last class includes its upper bound. With 0 to 10, 10 to 20 and 20 to 30, the
        // value 10 belongs to the second class, while 30 still belongs to the third instead of
        // falling out.
        c.inclusive = row == rowCount() - 1;
        if (mTableType == SizeTable) {
            // The width exists only as cell text; a missing cell reads as 0.
            c.size = item(row, 0) ? item(row, 0)->text().toInt() : 0;
        } else {
            const MClassificationTableAttributeItem* swatch = Swatch(row, "coloritem");
            if (mTableType == SymbolTable) {
                c.symbol = swatch->symbol;
            } else {
                c.color = swatch->color;
                c.brush = swatch->brushPattern;
                c.pen = swatch->lineStyle;
            }
        }
        classes << c;
    }
    return classes;
}

// The type picks the signal, and fill and line tables share the colour one. The list is built at
// the moment of emission, so cells must be final before this is called.
void MClassificationTable::EmitClasses()
{
    if (mTableType == SizeTable)
        emit SizeClassesChanged(GetClasses());
    else if (mTableType == SymbolTable)
        emit SymbolClassesChanged(GetClasses());
    else if (mTableType == FillTable || mTableType == LineTable)
        emit ColorClassesChanged(GetClasses());
    else
        VELT_FAIL("Invalid table type");
}

void MClassificationTable::SetBound(int row, int column, double value)
{
    MClassificationTableValueItem* bound = Bound(row, column, column == 1 ? "minitem" : "maxitem");
    bound->value = value;
    bound->setText(ShortNumber(value));
}

// Builds the label from the exact bounds, for example "2.5 to 10", and replaces whatever text
// stood there, including one typed by hand. Callers hold mFilling, as setText would otherwise
// count as an edit.
void MClassificationTable::WriteLabel(int row)
{
    Label(row)->setText(ShortNumber(Bound(row, 1, "minitem")->value) + tr(" to ")
                        + ShortNumber(Bound(row, 2, "maxitem")->value));
}

// Carries a lowered or raised boundary upwards from the given row. With 0 to 10, 10 to 20 and 20
// to 30, setting the third minimum to 5 calls this with row 1: that row becomes 5 to 5, then row 0
// becomes 0 to 5 and the loop stops. A row that is overrun shrinks to zero width but is not
// removed.
void MClassificationTable::AdjustPreviousRows(int row, double value)
{
    for (; row >= 0; --row) {
        MClassificationTableValueItem* maximum = Bound(row, 2, "prevmaxitem");
        MClassificationTableValueItem* minimum = Bound(row, 1, "prevminitem");
        maximum->value = value;
        maximum->setText(ShortNumber(value));
        // Decided before the minimum is overwritten, since the comparison could no longer tell
        // afterwards. Equality stops the loop: the row above already ends at that number.
        const bool pushOn = value < minimum->value;
        if (pushOn) {
            minimum->value = value;
            minimum->setText(ShortNumber(value));
        }
        WriteLabel(row);
        if (!pushOn)
            return;
    }
}

// The mirror of AdjustPreviousRows, going down. With 0 to 10, 10 to 20 and 20 to 30, setting the
// first maximum to 25 makes row 1 25 to 25 and row 2 25 to 30, where it stops because 25 is not
// above 30.
void MClassificationTable::AdjustNextRows(int row, double value)
{
    for (; row < rowCount(); ++row) {
        MClassificationTableValueItem* minimum = Bound(row, 1, "nextminitem");
        MClassificationTableValueItem* maximum = Bound(row, 2, "nextmaxitem");
        minimum->value = value;
        minimum->setText(ShortNumber(value));
        const bool pushOn = value > maximum->value;
        if (pushOn) {
            maximum->value = value;
            maximum->setText(ShortNumber(value));
        }
        WriteLabel(row);
        if (!pushOn)
            return;
    }
}

// Handles a cell edited by the user. A width is clamped, a bound is carried to the neighbours and
// recounted, and a change elsewhere, such as a typed label, just sends the classes as they now
// stand. Writes made under mFilling return at once.
void MClassificationTable::valueChangedSlot(int row, int column)
{
    if (mFilling || row < 0 || row >= rowCount())
        return;
    if (mTableType == SizeTable && column == 0) {
        QTableWidgetItem* cell = item(row, 0);
        if (!cell)
            return;
        // Text that is no whole number gives 0 from toInt and so becomes 1; an entry of 45 becomes
        // 30.
        const int size = std::clamp(cell->text().toInt(), 1, 30);
        {
            // Without the flag, writing the clamped text back could enter this slot again and emit
            // a second list.
            FlagScope filling(mFilling);
            cell->setText(QString::number(size));
        }
        emit SizeClassesChanged(GetClasses());
        return;
    }
    if (column == 1 || column == 2) {
        emit SwitchToCustomClassMethod();
        MClassificationTableValueItem* minimum = Bound(row, 1, "minitem");
        MClassificationTableValueItem* maximum = Bound(row, 2, "maxitem");
        // The result is dropped on purpose: the call asserts that the label cell exists before any
        // bound is changed, so a failure cannot leave the rows half adjusted.
        Label(row);
        {
            // The neighbours follow under the flag, each with the exact number, so that the edit
            // ends in one recount and one class list.
            FlagScope filling(mFilling);
            if (column == 1) {
                const double m = minimum->text().trimmed().toDouble();
                // The typed text has only updated the cell's display so far; value must follow,
                // because GetClasses, the neighbours and the label use it.
                minimum->value = m;
                if (row > 0)
                    AdjustPreviousRows(row - 1, m);
                // A minimum above the row's own maximum takes the maximum along. In a row of 10 to
                // 20, entering 25 gives 25 to 25, and the next row then starts at 25.
                if (m > maximum->value) {
                    maximum->value = m;
                    maximum->setText(ShortNumber(m));
                    if (row < rowCount() - 1)
                        AdjustNextRows(row + 1, m);
                }
            } else {
                const double x = maximum->text().trimmed().toDouble();
                maximum->value = x;
                if (row < rowCount() - 1)
                    AdjustNextRows(row + 1, x);
                // The same in the other direction: in a row of 10 to 20, a maximum of 5 gives 5 to
                // 5, and the row above then ends at 5.
                if (x < minimum->value) {
                    minimum->value = x;
                    minimum->setText(ShortNumber(x));
                    if (row > 0)
                        AdjustPreviousRows(row - 1, x);
                }
            }
            WriteLabel(row);
        }
        // The recount needs the final bounds of all the rows, so it comes after the neighbours
        // have been adjusted.
        UpdateCounts(GetClasses());
        EmitClasses();
        return;
    }
    EmitClasses();
}

void MClassificationTable::ReverseRowOrder() { VELT_FAIL("Can't reverse row order"); }

// A single click on a bound opens its editor with the text selected, so that typing replaces the
// number. Other columns are left to the view's usual handling.
void MClassificationTable::itemClicked(QTableWidgetItem* cell)
{
    if (!cell || (cell->column() != 1 && cell->column() != 2))
        return;
    editItem(cell);
    if (auto* editor = qobject_cast<QLineEdit*>(focusWidget()))
        editor->selectAll();
}

// Opens the attribute dialog for the swatch in column 0 and applies the choice to that row. Widths
// are edited in the cell by the spin-box delegate, so size tables return early. Cancelling changes
// nothing and emits nothing.
void MClassificationTable::doubleClickedSlot(QTableWidgetItem* cell)
{
    if (!cell || cell->column() != 0 || mTableType == SizeTable)
        return;
    const int row = cell->row();
    MClassificationTableAttributeItem* swatch = Swatch(row, "coloritem");
    if (mTableType == FillTable) {
        // The clamp affects only what the dialog starts with; the stored pattern is untouched
        // unless the dialog is accepted.
        SetClassAttributesDlg dialog(swatch->color, std::clamp(swatch->brushPattern, 0, 14), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        {
            FlagScope filling(mFilling);
            // Transparency is stored as an invalid colour together with pattern 0.
            if (dialog.IsTransparent())
                swatch->SetBrush(QColor(), 0);
            else
                swatch->SetBrush(dialog.GetColor(), dialog.GetPattern());
        }
        // The colour list can be shorter than the table, for instance after a palette delivered
        // fewer items than there are rows, hence the check.
        if (row < mClassPaletteItems.size())
            mClassPaletteItems[row] = PaletteItem { dialog.GetColor(), dialog.GetPattern(), 1 };
        // Listeners hear that the palette is now custom before they receive the classes with the
        // new colour.
        emit SwitchToCustomClassPalette();
        emit ColorClassesChanged(GetClasses());
    } else if (mTableType == LineTable) {
        SetClassAttributesDlg dialog(swatch->color, std::clamp(swatch->lineStyle, 0, 5), this,
                                     SetClassAttributesDlg::Line);
        if (dialog.exec() != QDialog::Accepted)
            return;
        {
            FlagScope filling(mFilling);
            if (dialog.IsTransparent())
                swatch->SetPen(QColor(), 0);
            else
                swatch->SetPen(dialog.GetColor(), dialog.GetLineStyle());
        }
        if (row < mClassPaletteItems.size())
            mClassPaletteItems[row] = PaletteItem { dialog.GetColor(), 1, dialog.GetLineStyle() };
        emit SwitchToCustomClassPalette();
        emit ColorClassesChanged(GetClasses());
    } else if (mTableType == SymbolTable) {
        SetClassAttributesDlg dialog(swatch->symbol, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        {
            FlagScope filling(mFilling);
            swatch->SetSymbol(dialog.GetSymbol());
        }
        emit SymbolClassesChanged(GetClasses());
    }
}

// Gives all rows one pattern while each keeps its colour. The signal is sent after the loop, so
// listeners get one complete list instead of one per row.
void MClassificationTable::SetBrushPattern(int pattern)
{
    VELT_ASSERT(mTableType == FillTable);
    {
        FlagScope filling(mFilling);
        for (int row = 0; row < rowCount(); ++row) {
            MClassificationTableAttributeItem* swatch = Swatch(row, "colorItem");
            swatch->SetBrush(swatch->color, pattern);
        }
    }
    emit ColorClassesChanged(GetClasses());
}

// The counterpart of SetBrushPattern for line tables; colours stay as they are.
void MClassificationTable::SetLineStyle(int style)
{
    VELT_ASSERT(mTableType == LineTable);
    {
        FlagScope filling(mFilling);
        for (int row = 0; row < rowCount(); ++row) {
            MClassificationTableAttributeItem* swatch = Swatch(row, "colorItem");
            swatch->SetPen(swatch->color, style);
        }
    }
    emit ColorClassesChanged(GetClasses());
}

// Asks the palette for as many items as there are rows and recolours the swatches. Null is
// ignored. Bounds, labels and counts do not change.
void MClassificationTable::SetPalette(MClassPalette* palette)
{
    VELT_ASSERT(mTableType != SizeTable);
    if (!palette)
        return;
    palette->SetClassCount(rowCount());
    mClassPaletteItems = palette->GetPaletteItems();
    {
        FlagScope filling(mFilling);
        // Rows beyond the end of the palette's list keep their present swatch.
        for (int row = 0; row < rowCount() && row < mClassPaletteItems.size(); ++row) {
            MClassificationTableAttributeItem* swatch = Swatch(row, "coloritem");
            const PaletteItem& paletteItem = mClassPaletteItems[row];
            if (mTableType == FillTable)
                swatch->SetBrush(paletteItem.color, paletteItem.brush);
            else if (mTableType == LineTable)
                swatch->SetPen(paletteItem.color, swatch->lineStyle);
        }
    }
    emit ColorClassesChanged(GetClasses());
}

// Adds up the heights of the selected ranges: rows 1 to 3 and row 5 give 4.
int MClassificationTable::SelectedRowCount() const
{
    int rows = 0;
    for (const QTableWidgetSelectionRange& range : selectedRanges())
        rows += range.bottomRow() - range.topRow() + 1;
    return rows;
}

void MClassificationTable::contextMenuEvent(QContextMenuEvent* event)
{
    if (mTableType != FillTable && mTableType != LineTable)
        return;
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    const int rows = SelectedRowCount();
    // A ramp needs rows to fill: one block must span at least three rows, because two adjacent
    // rows have nothing between them. Otherwise exactly two or three separate single rows serve as
    // its fixed points.
    const bool offered =
        (ranges.size() == 1 && rows >= 3) || (ranges.size() == 2 && rows == 2) || (ranges.size() == 3 && rows == 3);
    event->accept();
    if (!offered)
        return;
    QMenu menu(this);
    menu.addAction(tr("Ramp color between selected rows"), this, &MClassificationTable::ColorRamp);
    menu.exec(event->globalPos());
}

// Reads the end colours from the swatches but writes only to mClassPaletteItems, so
// RepaintFromPalette must follow to show the result. Rows 2 to 5 ask for 4 colours, k = 0 going to
// row 2 and k = 3 to row 5. If both ends are the same row, nothing happens.
void MClassificationTable::Ramp(int from, int to)
{
    if (to <= from)
        return;
    const QColor start = Swatch(from, "coloritem")->color;
    const QColor end = Swatch(to, "coloritem")->color;
    const QList<PaletteItem> ramp = MClassPalette::InterpolatePaletteItems(Painted(start), Painted(end), to - from + 1);
    for (int k = 0; k < ramp.size() && from + k < mClassPaletteItems.size(); ++k)
        mClassPaletteItems[from + k] = PaletteItem { ramp[k].color, 1, mClassPaletteItems[from + k].pen };
}

// Chooses the rows to ramp from the shape of the selection, then repaints and announces the new
// colours once. It accepts more than the context menu offers, such as a single selected row.
void MClassificationTable::ColorRamp()
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    const int rows = SelectedRowCount();
    if (rows == 1 && rowCount() >= 2) {
        // One selected row gives no span, so the ramp runs over the whole table.
        Ramp(0, rowCount() - 1);
    } else if (ranges.size() == 1 && rows >= 2) {
        Ramp(ranges[0].topRow(), ranges[0].bottomRow());
    } else if (ranges.size() == 2 && rows == 2) {
        // Ranges need not arrive in row order, and Ramp ignores a span that runs backwards.
        const int a = ranges[0].topRow(), b = ranges[1].topRow();
        Ramp(std::min(a, b), std::max(a, b));
    } else if (ranges.size() == 3) {
        VELT_ASSERT(rows == 3);
        QList<int> r { ranges[0].topRow(), ranges[1].topRow(), ranges[2].topRow() };
        // With rows 8, 1 and 4 selected, sorting gives ramps from 1 to 4 and from 4 to 8. Row 4
        // keeps its colour as the joint, since the second call still reads the unchanged swatch.
        std::sort(r.begin(), r.end());
        Ramp(r[0], r[1]);
        Ramp(r[1], r[2]);
    }
    RepaintFromPalette();
    emit SwitchToCustomClassPalette();
    emit ColorClassesChanged(GetClasses());
}

// Copies colours from the list to the swatches. Pattern and line style are taken from the swatch
// itself, because the list may hold only the placeholder 1 for them.
void MClassificationTable::RepaintFromPalette()
{
    FlagScope filling(mFilling);
    for (int row = 0; row < rowCount() && row < mClassPaletteItems.size(); ++row) {
        MClassificationTableAttributeItem* swatch = Swatch(row, "coloritem");
        if (mTableType == FillTable)
            swatch->SetBrush(mClassPaletteItems[row].color, swatch->brushPattern);
        else
            swatch->SetPen(mClassPaletteItems[row].color, swatch->lineStyle);
    }
}

// Static like the two builders below, so classes can be made without a table. Note the differing
// parameter order: here the class count comes before the dataset, there after it.
QList<AttributeClass> MClassificationTable::BuildColorClasses(const QList<PaletteItem>& items, int numClasses,
                                                              const DataId& id, MDataset::ClassificationType method)
{
    return ClassBuilding::ColorClasses(items, numClasses, id, method);
}

QList<AttributeClass> MClassificationTable::BuildSizeClasses(const DataId& id, int numClasses,
                                                             MDataset::ClassificationType method)
{
    return ClassBuilding::SizeClasses(id, numClasses, method);
}

QList<AttributeClass> MClassificationTable::BuildSymbolClasses(const DataId& id, int numClasses,
                                                               MDataset::ClassificationType method)
{
    return ClassBuilding::SymbolClasses(id, numClasses, method);
}
