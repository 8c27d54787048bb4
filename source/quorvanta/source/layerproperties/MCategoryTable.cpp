/*
 * Shows the categories of an attribute as table rows and lets the user relabel, restyle, merge and
 * split them. Row i of the table and mEntries[i] describe the same category, so an edit changes
 * both in step, and the lists handed out are built from mEntries, not from the cells. SetTableType
 * comes before SetCategories, because the type decides the columns and which attributes are taken
 * over. While the code itself writes cells, a FlagScope holds mFilling so that valueChangedSlot
 * ignores the resulting cellChanged signals; after an edit the complete category list is emitted.
 */
#include "layerproperties/MCategoryTable.h"

#include "base/ErrorReporting.h"
#include "MDataSource.h"
#include "ProgramRandom.h"
#include "layerproperties/CategoryBuilding.h"
#include "layerproperties/FlagScope.h"
#include "layerproperties/LayerPropertiesHelpers.h"
#include "layerproperties/SetClassAttributesDlg.h"
#include "layerproperties/SplitCategoryDlg.h"
#include "schemes/PointSymbols.h"
#include "schemes/ProjectDatasets.h"
#include "velt_error.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSpinBox>

#include <algorithm>

namespace {

// A QSet has no defined order. Sorting gives a stable text, and lets SplitSelected match the rows
// of its dialog to values by index.
QList<MDatum> Ordered(const QSet<MDatum>& values)
{
    QList<MDatum> list(values.begin(), values.end());
    std::sort(list.begin(), list.end());
    return list;
}

QTableWidgetItem* ReadOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Leaving out the editable flag keeps the cell from opening an editor, while it can still be
    // selected with its row.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

QWidget* SpinBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The view's parent widget owns the editor. The range is wider than what is kept:
    // valueChangedSlot limits the number further.
    auto* editor = new QSpinBox(parent);
    editor->setRange(0, 100);
    return editor;
}

void SpinBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QSpinBox*>(editor)->setValue(index.model()->data(index, Qt::EditRole).toInt());
}

void SpinBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* spin = static_cast<QSpinBox*>(editor);
    // Typed text that the spin box has not yet parsed would otherwise be lost, and value() could
    // return the old number.
    spin->interpretText();
    model->setData(index, QString::number(spin->value()), Qt::EditRole);
}

void SpinBoxDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

// The same number is a brush pattern in a fill swatch and a pen style in a line swatch, so the
// swatch kind must match the table type.
MCategoryTableColorItem::MCategoryTableColorItem(const QColor& c, int style, Swatch swatch)
{
    if (swatch == FillSwatch)
        SetBrush(c, style);
    else
        SetPen(c, style);
}

MCategoryTable::MCategoryTable(QWidget* parent) : QTableWidget(parent)
{
    // A stored pattern or style the attribute dialog cannot show is reported, not thrown at Qt.
    connect(this, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem* cell) {
        ErrorReporting::RunCommand(tr("in the map properties"), [&] { doubleClickedSlot(cell); });
    });
    // This signal also fires when the program writes a cell, which is why such writes are wrapped
    // in a FlagScope on mFilling.
    connect(this, &QTableWidget::cellChanged, this, &MCategoryTable::valueChangedSlot);
    PrepareSymbologyTable(this, QAbstractItemView::SelectRows);
}

void MCategoryTable::SetTableType(TableType type)
{
    mTableType = type;
    // A size table has no swatch: its column 0 holds the values, and its label stands in column 1
    // instead of 2.
    if (type == SizeTable) {
        setColumnCount(3);
        setHorizontalHeaderLabels({ tr("Values"), tr("Group"), tr("Width") });
        setColumnWidth(0, 200);
        setColumnWidth(1, 90);
        setColumnWidth(2, 40);
        // The view does not take ownership of a delegate; the table deletes it as its parent.
        setItemDelegateForColumn(2, new SpinBoxDelegate(this));
        return;
    }
    setColumnCount(4);
    setHorizontalHeaderLabels({ type == SymbolTable ? tr("Symbol") : tr("Fill"), tr("Values"), tr("Group"), tr("#") });
    setColumnWidth(0, type == SymbolTable ? 60 : 46);
    setColumnWidth(1, 180);
    setColumnWidth(2, 70);
    setColumnWidth(3, 40);
}

QString MCategoryTable::ValuesText(const QSet<MDatum>& values, bool cut)
{
    QStringList texts;
    const QList<MDatum> ordered = Ordered(values);
    for (int i = 0; i < ordered.size(); ++i) {
        texts << ordered[i].toString(15);
        // A cut list holds 21 values and the mark, also when there are exactly 21.
        if (cut && i == 20)
            return texts.join(QStringLiteral(", ")) + QStringLiteral(", ...");
    }
    return texts.join(QStringLiteral(", "));
}

// The sum of the frequencies of the entry's values, shown in the "#" column: values occurring 3
// and 4 times give 7.
int MCategoryTable::Count(const CategoryEntry& entry)
{
    int count = 0;
    for (int n : entry.valueCounts)
        count += n;
    return count;
}

QTableWidgetItem* MCategoryTable::NewSwatch(const CategoryEntry& entry) const
{
    if (mTableType == FillTable)
        return new MCategoryTableColorItem(entry.color, entry.brushPattern, MCategoryTableColorItem::FillSwatch);
    if (mTableType == SymbolTable)
        return new MCategoryTableColorItem(entry.symbol);
    return new MCategoryTableColorItem(entry.color, entry.lineStyle, MCategoryTableColorItem::LineSwatch);
}

// The row must already exist. setItem deletes the cell it replaces, so a swatch pointer fetched
// before this call is no longer valid after it.
void MCategoryTable::WriteRow(int row, const CategoryEntry& entry, bool cutValues)
{
    FlagScope filling(mFilling);
    if (mTableType == SizeTable) {
        setItem(row, 0, ReadOnlyItem(ValuesText(entry.values, false)));
        setItem(row, 1, new QTableWidgetItem(entry.label));
        setItem(row, 2, new QTableWidgetItem(QString::number(entry.size)));
        return;
    }
    setItem(row, 0, NewSwatch(entry));
    // Symbol tables, like size tables, list all values whatever cutValues says.
    setItem(row, 1, ReadOnlyItem(ValuesText(entry.values, cutValues && mTableType != SymbolTable)));
    setItem(row, 2, new QTableWidgetItem(entry.label));
    setItem(row, 3, ReadOnlyItem(QString::number(Count(entry))));
}

void MCategoryTable::SetCategories(const DataId& id, const QList<AttributeCategory>& categories)
{
    const MDataSource* source = ProjectDatasets::DataSource(id);
    const QMap<MDatum, int> valueCounts = source ? source->GetDataFrequencies(id) : QMap<MDatum, int>();
    // A missing data source gives an empty map and so ends here as well. Both checks run before
    // the table is cleared, so the old rows are still untouched at this point.
    VELT_ASSERT_MSG(valueCounts.size(), "valueCounts.size()");
    for (const AttributeCategory& category : categories)
        VELT_ASSERT_MSG(category.values.size(), "categories[i].values.size()");
    FlagScope filling(mFilling);
    clearContents();
    setRowCount(categories.size());
    mEntries.clear();
    if (mTableType < LineTable || mTableType > SymbolTable)
        return;
    for (int i = 0; i < categories.size(); ++i) {
        const AttributeCategory& category = categories[i];
        CategoryEntry entry;
        entry.label = category.label;
        entry.values = category.values;
        // Only the attributes of the table's type are taken over; the others keep the defaults of
        // a new CategoryEntry.
        if (mTableType == FillTable || mTableType == LineTable) {
            entry.color = category.color;
            entry.brushPattern = category.brush;
            entry.lineStyle = category.pen;
        } else if (mTableType == SizeTable) {
            entry.size = category.size;
        } else {
            entry.symbol = category.symbol;
        }
        // A value that does not occur in the data is kept, with count 0.
        for (const MDatum& value : category.values)
            entry.valueCounts.insert(value, valueCounts.value(value, 0));
        mEntries.append(entry);
        WriteRow(i, entry, true);
    }
    viewport()->update();
}

// The kind comes from the caller and not from mTableType. The colour kind carries both brush and
// pen, so it serves fill and line tables alike.
QList<AttributeCategory> MCategoryTable::Categories(TableType kind) const
{
    QList<AttributeCategory> categories;
    for (const CategoryEntry& entry : mEntries) {
        AttributeCategory category;
        category.label = entry.label;
        category.values = entry.values;
        if (kind == SizeTable) {
            category.size = entry.size;
        } else if (kind == SymbolTable) {
            category.symbol = entry.symbol;
        } else {
            category.color = entry.color;
            category.brush = entry.brushPattern;
            category.pen = entry.lineStyle;
        }
        categories << category;
    }
    return categories;
}

QList<AttributeCategory> MCategoryTable::GetColorCategories() const { return Categories(FillTable); }

QList<AttributeCategory> MCategoryTable::GetSizeCategories() const { return Categories(SizeTable); }

QList<AttributeCategory> MCategoryTable::GetSymbolCategories() const { return Categories(SymbolTable); }

// Fill and line tables share the colour signal.
void MCategoryTable::EmitCategories()
{
    if (mTableType == SymbolTable)
        emit SymbolCategoriesChanged(GetSymbolCategories());
    else if (mTableType == SizeTable)
        emit SizeCategoriesChanged(GetSizeCategories());
    else
        emit ColorCategoriesChanged(GetColorCategories());
}

MCategoryTableColorItem* MCategoryTable::Swatch(int row, const char* assertion) const
{
    // The cast gives null for an empty cell as well as for a plain item, such as column 0 of a
    // size table; both end in the assertion.
    auto* swatch = dynamic_cast<MCategoryTableColorItem*>(item(row, 0));
    if (!swatch)
        ThrowAssertion(assertion, __FILE__, __LINE__);
    return swatch;
}

void MCategoryTable::SetBrushPattern(int pattern)
{
    VELT_ASSERT(mTableType == FillTable);
    {
        // The scope closes before the signal below is emitted, so cell edits that a receiver makes
        // are not swallowed.
        FlagScope filling(mFilling);
        for (int row = 0; row < rowCount(); ++row) {
            MCategoryTableColorItem* swatch = Swatch(row, "colorItem");
            swatch->SetBrush(swatch->color, pattern);
            mEntries[row].brushPattern = pattern;
        }
    }
    emit ColorCategoriesChanged(GetColorCategories());
}

void MCategoryTable::SetLineStyle(int style)
{
    VELT_ASSERT(mTableType == LineTable);
    {
        FlagScope filling(mFilling);
        for (int row = 0; row < rowCount(); ++row) {
            MCategoryTableColorItem* swatch = Swatch(row, "colorItem");
            // Each row keeps its own colour; only the pen style becomes common.
            swatch->SetPen(swatch->color, style);
            mEntries[row].lineStyle = style;
        }
    }
    emit ColorCategoriesChanged(GetColorCategories());
}

void MCategoryTable::SetColors(const QList<PaletteItem>& items)
{
    VELT_ASSERT_MSG(items.size() == rowCount(), "colors.size() == rowCount()");
    {
        FlagScope filling(mFilling);
        // A first pass checks that all rows have a swatch, so a failure comes before any row is
        // changed.
        for (int row = 0; row < rowCount(); ++row)
            Swatch(row, "rowitem");
        for (int row = 0; row < rowCount(); ++row) {
            MCategoryTableColorItem* swatch = Swatch(row, "rowitem");
            mEntries[row].color = items[row].color;
            mEntries[row].brushPattern = items[row].brush;
            // A line table draws the new colour in the pen style the row already has; the palette
            // item's brush is only stored in the entry.
            if (mTableType == FillTable)
                swatch->SetBrush(items[row].color, items[row].brush);
            else
                swatch->SetPen(items[row].color, swatch->lineStyle);
        }
    }
    emit ColorCategoriesChanged(GetColorCategories());
}

// Selected cells and fully selected rows are merged without duplicates: four selected cells of one
// row count once. GroupSelected relies on the ascending order.
QList<int> MCategoryTable::SelectedRows() const
{
    QList<int> rows;
    for (const QTableWidgetItem* selected : selectedItems())
        if (!rows.contains(selected->row()))
            rows << selected->row();
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (!rows.contains(index.row()))
            rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void MCategoryTable::GroupSelected()
{
    const QList<int> rows = SelectedRows();
    if (rows.size() < 2)
        return;
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, tr("New group name"), tr("Specify new group name:"), QLineEdit::Normal,
                              tr("new group"), &ok, Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (!ok || name.isEmpty())
        return;
    // The group starts as a copy of the topmost selected row and so inherits its colour, pattern,
    // style, size and symbol.
    CategoryEntry group = mEntries[rows.first()];
    group.label = name;
    group.values.clear();
    group.valueCounts.clear();
    for (int row : rows) {
        group.values.unite(mEntries[row].values);
        // A key not yet in the map starts at 0, so counts add up whether or not rows share a
        // value.
        for (auto it = mEntries[row].valueCounts.constBegin(); it != mEntries[row].valueCounts.constEnd(); ++it)
            group.valueCounts[it.key()] += it.value();
    }
    {
        FlagScope filling(mFilling);
        // Removing from the bottom keeps the smaller row numbers valid. For rows 1, 3 and 4 the
        // order is 4, 3, 1, and the group is then inserted at 1, where the topmost one stood.
        for (int i = rows.size() - 1; i >= 0; --i) {
            removeRow(rows[i]);
            mEntries.removeAt(rows[i]);
        }
        insertRow(rows.first());
        mEntries.insert(rows.first(), group);
        WriteRow(rows.first(), group, false);
    }
    scrollToItem(item(rows.first(), 0));
    EmitCategories();
}

void MCategoryTable::SplitSelected()
{
    const QList<int> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    const int row = rows.first();
    const QList<MDatum> values = Ordered(mEntries[row].values);
    // exec runs its own event loop, in which the dialog can be destroyed along with its parent.
    // The pointer then turns null, and the method returns without touching any member.
    QPointer<SplitCategoryDlg> dialog = new SplitCategoryDlg(this);
    for (const MDatum& value : values)
        dialog->mItemList->addItem(value.toString(15));
    if (dialog->mItemList->count() > 0)
        dialog->mItemList->item(0)->setSelected(true);
    dialog->mGroupName->setText(tr("New group"));
    const bool accepted = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return;
    // Item i of the dialog is values[i]. The selection and the name are read before the dialog is
    // deleted.
    QList<bool> chosen;
    for (int i = 0; i < values.size(); ++i)
        chosen << dialog->mItemList->item(i)->isSelected();
    const QString name = dialog->mGroupName->text();
    delete dialog;
    if (!accepted || !chosen.contains(true))
        return;
    CategoryEntry moved;
    // In Qt's enums 1 is the solid brush and the solid line.
    moved.brushPattern = 1;
    moved.lineStyle = 1;
    moved.size = 1;
    moved.symbol = 0;
    moved.label = name;
    // A reference into mEntries: it must not be used after the list has entries removed or
    // inserted below.
    CategoryEntry& kept = mEntries[row];
    for (int i = 0; i < values.size(); ++i) {
        if (!chosen[i])
            continue;
        moved.values.insert(values[i]);
        moved.valueCounts.insert(values[i], kept.valueCounts.value(values[i], 0));
        kept.values.remove(values[i]);
        kept.valueCounts.remove(values[i]);
    }
    // The generator's 32-bit numbers divided by 2^32 lie in [0, 1), so int(u * 256) stays within 0
    // to 255. Separate statements fix the order of the draws, which the arguments of a single call
    // would not.
    std::mt19937& random = ProgramRandom::Generator();
    const double u1 = random() * (1.0 / 4294967296.0);
    const double u2 = random() * (1.0 / 4294967296.0);
    const double u3 = random() * (1.0 / 4294967296.0);
    moved.color = QColor(int(u3 * 256), int(u2 * 256), int(u1 * 256), 255);
    {
        FlagScope filling(mFilling);
        // When all values were chosen nothing remains of the old row, and the new one takes its
        // place. Otherwise the new row goes above the rest: taking 2 out of {1, 2, 3} leaves 2 in
        // this row and {1, 3} in the next.
        if (kept.values.isEmpty()) {
            removeRow(row);
            mEntries.removeAt(row);
        } else {
            WriteRow(row, kept, false);
        }
        insertRow(row);
        mEntries.insert(row, moved);
        WriteRow(row, moved, false);
    }
    clearSelection();
    selectRow(row);
    EmitCategories();
}

void MCategoryTable::valueChangedSlot(int row, int column)
{
    // Skips writes by the program itself and rows that have no entry yet.
    if (mFilling || row < 0 || row >= mEntries.size())
        return;
    QTableWidgetItem* cell = item(row, column);
    if (!cell)
        return;
    if (column == LabelColumn()) {
        mEntries[row].label = cell->text();
        EmitCategories();
        return;
    }
    if (mTableType == SizeTable && column == 2) {
        // Text that is not a number converts to 0 and becomes 1; 50 becomes 30.
        const int size = std::clamp(cell->text().toInt(), 1, 30);
        {
            // Writing the corrected text fires cellChanged again; the flag stops this slot from
            // handling its own change.
            FlagScope filling(mFilling);
            cell->setText(QString::number(size));
        }
        mEntries[row].size = size;
        emit SizeCategoriesChanged(GetSizeCategories());
    }
}

void MCategoryTable::doubleClickedSlot(QTableWidgetItem* cell)
{
    // Only the swatch column opens a dialog; a double click on a label starts the normal cell
    // editor.
    if (!cell || mTableType == SizeTable || cell->column() != 0)
        return;
    const int row = cell->row();
    MCategoryTableColorItem* swatch = Swatch(row, "coloritem");
    if (mTableType == FillTable) {
        SetClassAttributesDlg dialog(swatch->color, swatch->brushPattern, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        QColor chosen = dialog.GetColor();
        {
            FlagScope filling(mFilling);
            // Transparent is kept as an invalid colour with pattern 0, in the swatch and in the
            // entry alike.
            if (dialog.IsTransparent())
                swatch->SetBrush(QColor(), 0);
            else
                swatch->SetBrush(chosen, dialog.GetPattern());
        }
        // The entry is updated before either signal goes out, because the emitted list is built
        // from mEntries.
        mEntries[row].color = dialog.IsTransparent() ? QColor() : chosen;
        mEntries[row].brushPattern = dialog.IsTransparent() ? 0 : dialog.GetPattern();
        emit CategoryPaletteColorChanged(row, chosen);
        emit ColorCategoriesChanged(GetColorCategories());
    } else if (mTableType == LineTable) {
        // The clamp keeps the style within Qt's predefined pens, from no pen (0) to dash-dot-dot
        // (5).
        SetClassAttributesDlg dialog(swatch->color, std::clamp(swatch->lineStyle, 0, 5), this,
                                     SetClassAttributesDlg::Line);
        if (dialog.exec() != QDialog::Accepted)
            return;
        QColor chosen = dialog.GetColor();
        {
            FlagScope filling(mFilling);
            swatch->SetPen(dialog.IsTransparent() ? QColor() : chosen,
                           dialog.IsTransparent() ? 0 : dialog.GetLineStyle());
        }
        mEntries[row].color = dialog.IsTransparent() ? QColor() : chosen;
        mEntries[row].lineStyle = dialog.IsTransparent() ? 0 : dialog.GetLineStyle();
        emit CategoryPaletteColorChanged(row, chosen);
        emit ColorCategoriesChanged(GetColorCategories());
    } else if (mTableType == SymbolTable) {
        SetClassAttributesDlg dialog(swatch->symbol, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        {
            FlagScope filling(mFilling);
            swatch->SetSymbol(dialog.GetSymbol());
        }
        // Symbols have neither colour nor transparency, so no palette signal is sent.
        mEntries[row].symbol = dialog.GetSymbol();
        emit SymbolCategoriesChanged(GetSymbolCategories());
    }
}

void MCategoryTable::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu requested from the keyboard is left to the base class.
    if (event->reason() != QContextMenuEvent::Mouse) {
        QTableWidget::contextMenuEvent(event);
        return;
    }
    const int rows = SelectedRows().size();
    // Accepted even when no row is selected and no menu appears, so the event does not pass on to
    // the parent widget.
    event->accept();
    if (rows == 0)
        return;
    QMenu menu(this);
    // One row can only be split and several only grouped, which matches the row counts that
    // SplitSelected and GroupSelected insist on.
    if (rows == 1)
        menu.addAction(tr("Split selected row"), this, &MCategoryTable::SplitSelected);
    else
        menu.addAction(tr("Group selected rows"), this, &MCategoryTable::GroupSelected);
    menu.exec(event->globalPos());
}

// This and the two functions below only forward to CategoryBuilding; they change neither the rows
// nor mEntries. The result reaches a table through SetCategories.
QList<AttributeCategory> MCategoryTable::CreateColorCategories(const DataId& id, MPalette* palette)
{
    return CategoryBuilding::ColorCategories(id, palette);
}

QList<AttributeCategory> MCategoryTable::CreateSizeCategories(const DataId& id)
{
    return CategoryBuilding::SizeCategories(id);
}

QList<AttributeCategory> MCategoryTable::CreateSymbolCategories(const DataId& id)
{
    return CategoryBuilding::SymbolCategories(id);
}
