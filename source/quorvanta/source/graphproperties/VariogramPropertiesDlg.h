#pragma once
// Edits an open variogram cloud: the window and axis titles and their font, the point symbol and
// sizes, fixed bounds, tick counts, the direction window, the pair lines in linked maps and the
// two-dimensional histogram. Preview applies without closing, OK applies and closes, Cancel puts
// back the cloud as it was when the dialog opened; the pairs are made again only when the window
// or the fixed-bounds switch changed.

#include <QDialog>
#include <QFont>
#include <QRectF>

class MVariogramCloudLayer;
class MVariogramCloudWidget;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class VariogramPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    VariogramPropertiesDlg(MVariogramCloudWidget* graph, QWidget* parent);

public slots:
    void accept() override;
    void reject() override;
    virtual void on_applyButton_clicked();
    virtual void on_helpButton_clicked();
    virtual void on_mFontButton_clicked();
    virtual void on_mAnisotropicCheckBox_toggled(bool);
    virtual void on_mFixedBoundsCheckBox_toggled(bool state);

private:
    MVariogramCloudLayer* Layer() const;
    // False, after saying why, when fixed bounds are not ordered.
    bool Apply();
    bool ReadBounds(QRectF& bounds);
    void SetHistogram(bool show, int divisions);

    MVariogramCloudWidget* mGraph;
    QFont mFont;
    QString mSavedTitle;
    QString mSavedXTitle;
    QString mSavedYTitle;
    QFont mSavedFont;
    QRectF mSavedBounds;
    int mSavedSymbol;
    int mSavedPointSize;
    int mSavedSelectedSize;
    int mSavedXTicks;
    int mSavedYTicks;
    bool mSavedShowHistogram;
    int mSavedDivisions;
    bool mSavedConnectPoints;
    bool mSavedFixedBounds;
    double mSavedAngle;
    double mSavedTolerance;
    double mSavedBandwidth;

    QLineEdit* mTitleLineEdit;
    QComboBox* mSymbolComboBox;
    QSpinBox* mPointSizeSpinBox;
    QSpinBox* mSelectedSizeSpinBox;
    QLineEdit* mXLabelLineEdit;
    QLineEdit* mYLabelLineEdit;
    QCheckBox* mFixedBoundsCheckBox;
    QLineEdit* mXMinLineEdit;
    QLineEdit* mXMaxLineEdit;
    QLineEdit* mYMinLineEdit;
    QLineEdit* mYMaxLineEdit;
    QSpinBox* mXTicksSpinBox;
    QSpinBox* mYTicksSpinBox;
    QCheckBox* mAnisotropicCheckBox;
    QDoubleSpinBox* mAngleSpinBox;
    QDoubleSpinBox* mToleranceSpinBox;
    QDoubleSpinBox* mBandwidthSpinBox;
    QCheckBox* mConnectPointsCheckBox;
    QCheckBox* mShowHistogramCheckBox;
    QSpinBox* mDivisionsSpinBox;
};
