#pragma once
// The properties of a scatterplot in an animated graph window: the window title, the axis titles
// and their font, the bounds, the tick counts, the axis lines through an origin, the look of
// selected points, and on the layer pages the points' fill colours, sizes and symbols. Preview
// applies everything, OK checks, applies and closes, and Cancel or closing puts back the plot as
// it was when the dialog opened.

#include "graphproperties/ScatterAxesState.h"
#include "layerproperties/BuiltInPalettes.h"
#include "layers/MLayerProperties.h"

#include <QDialog>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class FillAttributesTab;
class MColorBarWidget;
class MGeoLayer;
class SizeTab;
class SymbolTab;
class MScatterPlotWidget;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

class ScatterplotPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    // The plot's canvas must hold exactly one layer.
    ScatterplotPropertiesDlg(MScatterPlotWidget* plot, QWidget* parent);

public slots:
    void accept() override;
    void reject() override;
    void on_applyButton_clicked();
    void on_helpButton_clicked();
    void on_mFontButton_clicked();
    void on_mShowAxesCheckBox_toggled(bool);
    void on_mSelectedPointFillColorButton_clicked();
    void on_mSelectedPointOutlineColorButton_clicked();
    void on_mNoSelectedPointFillColorCheckBox_toggled(bool checked);
    void on_mNoSelectedPointOutlineColorCheckBox_toggled(bool checked);
    void on_mSelectedPointSizeSBox_valueChanged(int value);
    void on_mXMinLineEdit_editingFinished();
    void on_mXMaxLineEdit_editingFinished();
    void on_mYMinLineEdit_editingFinished();
    void on_mYMaxLineEdit_editingFinished();

private:
    void BuildForm();
    // The pages of the layer's fill, size and symbol, each holding its tab.
    void BuildLayerPages();
    void Connect();
    void Fill();
    // Hands the layer pages the working record and the palettes they offer.
    void FillLayerPages();
    // Both bound pairs ascending; otherwise the user is told which is not, and false.
    bool BoundsAreAscending() const;
    MGeoLayer* Layer() const;
    QWidget* GraphWindow() const;
    static void ShowColor(MColorBarWidget* bar, const QColor& color, bool shown);
    // The colour dialog from the colour; a colour chosen replaces it and shows in the bar.
    static void ChooseColor(QColor& color, MColorBarWidget* bar);
    static void WarnUnlessAscending(const QLineEdit* minimum, const QLineEdit* maximum, QLabel* warning);
    // The plot's bounds as the four fields give them, minimum x, maximum x, minimum y, maximum y.
    QRectF BoundsOfFields() const;

public:
    QLineEdit* mTitleLineEdit;
    QTabWidget* tabWidget;
    QWidget* mGeneralTab;
    QWidget* mFillTab;
    QWidget* mSizeTab;
    QWidget* mSymbolTab;
    FillAttributesTab* mFillAttributesTab;
    SizeTab* mSizeAttributesTab;
    SymbolTab* mSymbolAttributesTab;
    QPushButton* mSelectedPointFillColorButton;
    QCheckBox* mNoSelectedPointFillColorCheckBox;
    MColorBarWidget* mSelectedPointFillColorBar;
    QPushButton* mSelectedPointOutlineColorButton;
    QCheckBox* mNoSelectedPointOutlineColorCheckBox;
    MColorBarWidget* mSelectedPointOutlineColorBar;
    QSpinBox* mSelectedPointSizeSBox;
    QLineEdit* mXLabelLineEdit;
    QLineEdit* mYLabelLineEdit;
    QPushButton* mFontButton;
    QLineEdit* mXMinLineEdit;
    QLineEdit* mXMaxLineEdit;
    QLabel* horizontalBoundsWarningLabel;
    QLineEdit* mYMinLineEdit;
    QLineEdit* mYMaxLineEdit;
    QLabel* verticalBoundsWarningLabel;
    QSpinBox* mXTicksSpinBox;
    QSpinBox* mYTicksSpinBox;
    QCheckBox* mShowAxesCheckBox;
    QLineEdit* mXOriginLineEdit;
    QLineEdit* mYOriginLineEdit;
    QCheckBox* mDrawAxisLabelsCheckBox;
    QPushButton* helpButton;
    QPushButton* applyButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;

private:
    MScatterPlotWidget* mSPWidget;
    QFont mAxisTitleFont;
    MLayerProperties mSavedProperties;
    MLayerProperties mProperties;
    BuiltInPalettes mPalettes;
    ScatterAxesState mSaved;
    // What the canvas showed at opening, which Cancel shows again.
    QRectF mSavedVisibleRect;
    bool mSavedZoomedToFit = true;
    // The ranges the axes labelled at opening, which the bound fields start from, and the texts
    // they were shown as: a bound whose text is left as it was keeps its exact value.
    QRectF mShownBounds;
    QString mShownBoundTexts[4];
};
