#pragma once
// The table in which a layer's classes are shown and edited: one row per interval of the dataset's
// values, with its swatch (colour and pattern, colour and line style, or symbol) or its width, its
// bounds, label and count. Moving a bound moves the neighbours' bounds with it so that the classes
// stay contiguous. The table never writes the layer's settings: every edit ends with one class list.

#include "DataId.h"
#include "MDataset.h"
#include "layerproperties/SwatchTableItem.h"
#include "layerproperties/TableType.h"
#include "schemes/AttributeClass.h"
#include "schemes/PaletteItem.h"

#include <QTableWidget>
#include <QTableWidgetItem>

class MClassPalette;

// The swatch cell of a class: colour and pattern, colour and line style, or symbol.
class MClassificationTableAttributeItem : public SwatchTableItem
{
public:
    MClassificationTableAttributeItem(const QColor& color, int pattern) { SetBrush(color, pattern); }
    MClassificationTableAttributeItem(const QColor& color, int lineStyle, bool) { SetPen(color, lineStyle); }
    explicit MClassificationTableAttributeItem(int symbol) { SetSymbol(symbol); }
};

// A bound: the exact number beside the text shown.
class MClassificationTableValueItem : public QTableWidgetItem
{
public:
    explicit MClassificationTableValueItem(double value);
    double value;
};

class MClassificationTableLabelItem : public QTableWidgetItem
{
public:
    explicit MClassificationTableLabelItem(const QString& label) : QTableWidgetItem(label) {}
};

class MClassificationTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit MClassificationTable(QWidget* parent = nullptr);

    void SetTableType(TableType type);
    TableType GetTableType() const { return mTableType; }

    // Classify the dataset and show the classes; false, with the rows as they were, when no class
    // results. Without a palette the table's own colours serve, or a yellow-to-green ramp.
    virtual bool CreateColorClasses(const DataId& id, MDataset::ClassificationType method, int numClasses,
                                    MClassPalette* palette);
    virtual bool CreateSizeClasses(const DataId& id, MDataset::ClassificationType method, int numClasses);
    virtual bool CreateSymbolClasses(const DataId& id, MDataset::ClassificationType method, int numClasses);
    // Shows the classes; emits nothing.
    virtual void SetClasses(const DataId& id, const QList<AttributeClass>& classes);
    virtual void UpdateCounts(const QList<AttributeClass>& classes);
    virtual QList<AttributeClass> GetClasses() const;

    void SetBrushPattern(int pattern);
    void SetLineStyle(int style);
    void SetPalette(MClassPalette* palette);

    static QList<AttributeClass> BuildColorClasses(const QList<PaletteItem>& items, int numClasses, const DataId& id,
                                                   MDataset::ClassificationType method);
    static QList<AttributeClass> BuildSizeClasses(const DataId& id, int numClasses,
                                                  MDataset::ClassificationType method);
    static QList<AttributeClass> BuildSymbolClasses(const DataId& id, int numClasses,
                                                    MDataset::ClassificationType method);

    const QList<PaletteItem>& ClassPaletteItems() const { return mClassPaletteItems; }

signals:
    void SwitchToCustomClassPalette();
    void SwitchToCustomClassMethod();
    void ColorClassesChanged(const QList<AttributeClass>& classes);
    void SizeClassesChanged(const QList<AttributeClass>& classes);
    void SymbolClassesChanged(const QList<AttributeClass>& classes);

public slots:
    virtual void valueChangedSlot(int row, int column);
    // Reversing the classes is not offered: the classes ascend by their bounds.
    void ReverseRowOrder();
    // Ramps the colours between the selected rows (two or three single rows, or one range).
    void ColorRamp();
    void doubleClickedSlot(QTableWidgetItem* item);
    void itemClicked(QTableWidgetItem* item);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    MClassificationTableAttributeItem* Swatch(int row, const char* assertion) const;
    MClassificationTableValueItem* Bound(int row, int column, const char* assertion) const;
    QTableWidgetItem* Label(int row) const;
    void SetBound(int row, int column, double value);
    void ShowCounts(const QVector<int>& counts);
    void WriteLabel(int row);
    void AdjustPreviousRows(int row, double value);
    void AdjustNextRows(int row, double value);
    void EmitClasses();
    // Interpolated colours for rows from..to (inclusive) between the two rows' swatch colours.
    void Ramp(int from, int to);
    void RepaintFromPalette();
    int SelectedRowCount() const;
    static QString ShortNumber(double value);

    bool mFilling = false;
    DataId mDataId;
    QList<PaletteItem> mClassPaletteItems;
    TableType mTableType = FillTable;
};

Q_DECLARE_METATYPE(QList<AttributeClass>)
