#pragma once
// The table in which a layer's categories are shown and edited: one row per group of dataset
// values, with its swatch (colour and fill pattern, colour and line style, or symbol) or its size,
// its values, its name and how often its values occur. The table never writes the layer's
// settings: every edit ends with one change signal that carries all rows in order.

#include "DataId.h"
#include "layerproperties/SwatchTableItem.h"
#include "layerproperties/TableType.h"
#include "schemes/AttributeCategory.h"
#include "schemes/PaletteItem.h"

#include <QItemDelegate>
#include <QMap>
#include <QTableWidget>
#include <QTableWidgetItem>

class MPalette;

// The spin-box editor of size cells, 0 to 100; the table keeps sizes within 1 .. 30.
class SpinBoxDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    using QItemDelegate::QItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

// The swatch cell of a category.
class MCategoryTableColorItem : public SwatchTableItem
{
public:
    enum Swatch { FillSwatch, LineSwatch, SymbolSwatch };
    MCategoryTableColorItem(const QColor& color, int style, Swatch swatch);
    explicit MCategoryTableColorItem(int symbol) { SetSymbol(symbol); }
};

struct CategoryEntry
{
    QColor color;
    int brushPattern = 1;
    int lineStyle = 1;
    int size = 1;
    int symbol = 0;
    QString label;
    QSet<MDatum> values;
    QMap<MDatum, int> valueCounts;
};

class MCategoryTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit MCategoryTable(QWidget* parent = nullptr);

    // Once, right after construction: the columns of the kind.
    void SetTableType(TableType type);
    TableType GetTableType() const { return mTableType; }

    // Replaces every row; emits nothing. A dataset without recorded values ("valueCounts.size()")
    // or a category without values ("categories[i].values.size()") is an internal error that
    // leaves the table as it was.
    virtual void SetCategories(const DataId& id, const QList<AttributeCategory>& categories);
    virtual QList<AttributeCategory> GetColorCategories() const;
    virtual QList<AttributeCategory> GetSizeCategories() const;
    virtual QList<AttributeCategory> GetSymbolCategories() const;

    // Every row takes the pattern (fill tables) or line style (line tables).
    void SetBrushPattern(int pattern);
    void SetLineStyle(int style);
    // Row i takes item i's colour and pattern; one item per row.
    void SetColors(const QList<PaletteItem>& items);

    // First categories of a dataset, the palette's colours.
    static QList<AttributeCategory> CreateColorCategories(const DataId& id, MPalette* palette);
    static QList<AttributeCategory> CreateSizeCategories(const DataId& id);
    static QList<AttributeCategory> CreateSymbolCategories(const DataId& id);

    const QList<CategoryEntry>& Entries() const { return mEntries; }

signals:
    void CategoryPaletteColorChanged(int row, QColor& color);
    void ColorCategoriesChanged(const QList<AttributeCategory>& categories);
    void SizeCategoriesChanged(const QList<AttributeCategory>& categories);
    void SymbolCategoriesChanged(const QList<AttributeCategory>& categories);

public slots:
    // Merges the selected rows into one named group where the topmost stood.
    virtual void GroupSelected();
    // Moves chosen values of the one selected row into a new group directly above it.
    virtual void SplitSelected();
    virtual void doubleClickedSlot(QTableWidgetItem* item);
    virtual void valueChangedSlot(int row, int column);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QList<int> SelectedRows() const;
    // The rows as categories carrying the fields of the kind.
    QList<AttributeCategory> Categories(TableType kind) const;
    int LabelColumn() const { return mTableType == SizeTable ? 1 : 2; }
    // The cells of a row from its entry; values listed whole or cut after 21.
    void WriteRow(int row, const CategoryEntry& entry, bool cutValues);
    QTableWidgetItem* NewSwatch(const CategoryEntry& entry) const;
    MCategoryTableColorItem* Swatch(int row, const char* assertion) const;
    void EmitCategories();
    static QString ValuesText(const QSet<MDatum>& values, bool cut);
    static int Count(const CategoryEntry& entry);

    TableType mTableType = FillTable;
    bool mFilling = false;
    QList<CategoryEntry> mEntries;
};

Q_DECLARE_METATYPE(QList<AttributeCategory>)
