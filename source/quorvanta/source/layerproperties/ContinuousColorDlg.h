#pragma once
// Edits the breaks of a continuous colouring of one dataset: an ascending list of values, each
// with its colour. Values come from the data library by equal intervals, quantiles or natural
// breaks, or are typed; the first and last may be tied to the dataset's minimum and maximum. The
// caller reads the results after an accepted exec().

#include "DataId.h"
#include "layerproperties/ContinuousPalette.h"

#include <QDialog>
#include <QList>
#include <QTableWidgetItem>

class QComboBox;
class QPushButton;
class QTableWidget;

// A break's colour cell: a 40 x 20 swatch over white, neither selectable nor editable.
class MTableColorItem : public QTableWidgetItem
{
public:
    explicit MTableColorItem(const QColor& color);
    void SetColor(const QColor& color);
    QColor mColor;
};

// A break's value cell; the dialog reads the value back from the text.
class MTableValueItem : public QTableWidgetItem
{
public:
    explicit MTableValueItem(double value);
    double mValue;
};

class ContinuousColorDlg : public QDialog
{
    Q_OBJECT

public:
    // Shows as many breaks as there are colours and values, and at most one more than the dataset
    // has distinct values; with none given, two breaks at the dataset's minimum and maximum.
    ContinuousColorDlg(const ContinuousPalette& palette, int uniqueValueCount, const QList<QColor>& colors,
                       const QList<double>& values, int method, const DataId& dataId, QWidget* parent);

    QList<QColor> mBreakColors;
    QList<double> mBreakValues;
    DataId mDataId;
    int mMethod = 0;
    bool mColorsEdited = false;
    int mUniqueValueCount = 0;
    bool mMinimumFromData = false;
    bool mMaximumFromData = false;
    bool mIgnoreChanges = false;
    ContinuousPalette mPalette;

    QComboBox* mIntervalCombo;
    QTableWidget* mTable;
    QPushButton* mAddBreakButton;
    QPushButton* mRemoveBreakButton;

public slots:
    void RestoreMinimumValue();
    void RestoreMaximumValue();
    void accept() override;

private slots:
    void on_helpButton_clicked();
    void on_mAddBreakButton_clicked();
    void on_mRemoveBreakButton_clicked();
    void on_mTable_customContextMenuRequested(const QPoint& position);
    void on_mTable_itemDoubleClicked(QTableWidgetItem* item);
    void on_mTable_itemSelectionChanged();
    void on_mIntervalCombo_activated(int index);
    void on_mTable_itemChanged(QTableWidgetItem* item);

private:
    void BuildForm();
    void SetRow(int row, const QColor& color, double value);
    QList<double> ComputeBreaks(int method, int n) const;
    bool ValidateBreaks();
    // The dataset's global minimum or maximum; false when it has none.
    bool DataBound(bool minimum, double& value) const;
    double CellValue(int row) const;
    MTableColorItem* ColorCell(int row) const;
    void SpreadPalette();
};
