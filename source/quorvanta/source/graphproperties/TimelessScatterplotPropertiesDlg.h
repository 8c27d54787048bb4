#pragma once
// The display of a scatterplot in a plain graph window, such as one dataset at two times: the
// window title, the points' symbol, size, selected size and fill colour, the axis titles and their
// font, the bounds, the tick counts and the axis lines through an origin. The points have one look
// for all of them. Preview applies everything, OK checks, applies and closes, Cancel or closing
// puts back the plot as it was at opening.

#include "graphproperties/ScatterAxesState.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class MGeoLayer;
class MScatterPlotWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TimelessScatterplotPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    // The plot's canvas must hold one layer whose points have a single look.
    TimelessScatterplotPropertiesDlg(MScatterPlotWidget* plot, QWidget* parent);

public slots:
    void accept() override;
    void reject() override;
    virtual void on_applyButton_clicked();
    virtual void on_helpButton_clicked();
    virtual void on_mFontButton_clicked();
    virtual void on_mShowAxesCheckBox_toggled(bool checked);
    virtual void on_mFillColorButton_clicked();
    virtual void on_mNoFillColorCheckBox_toggled(bool checked);

private:
    void BuildForm();
    void Fill();
    bool BoundsAreAscending() const;
    MGeoLayer* Layer() const;
    QWidget* PlotWindow() const;
    // The look of every point: its fill (invalid: none), size and symbol.
    void GiveLook(const QColor& fill, int size, int symbol, int selectedSize);
    void ShowSwatch();
    // A bound as the dataset's values read: whole numbers unless the dataset is decimal.
    static QString BoundText(double value, bool decimal);

public:
    QLineEdit* mTitleLineEdit;
    QComboBox* mSymbolComboBox;
    QSpinBox* mPointSizeSpinBox;
    QSpinBox* mSelectedSizeSpinBox;
    QLabel* mFillLabel;
    QPushButton* mFillColorButton;
    QCheckBox* mNoFillColorCheckBox;
    QLineEdit* mXLabelLineEdit;
    QLineEdit* mYLabelLineEdit;
    QPushButton* mFontButton;
    QLineEdit* mXMinLineEdit;
    QLineEdit* mXMaxLineEdit;
    QLineEdit* mYMinLineEdit;
    QLineEdit* mYMaxLineEdit;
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
    MScatterPlotWidget* mPlot;
    QFont mFont;
    QColor mFillColor;
    QColor mRememberedFillColor;
    ScatterAxesState mSaved;
    int mSavedPointSize = 5;
    int mSavedSelectedPointSize = 5;
    int mSavedSymbol = 0;
    QColor mSavedFillColor;
};
