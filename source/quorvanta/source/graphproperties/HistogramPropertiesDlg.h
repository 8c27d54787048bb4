#pragma once
// Edits a histogram's window title, axis title and its font, bin count and bin-break labels,
// vertical scale and tick count, and horizontal bounds. Preview applies the fields and recounts
// the bars with the dialog open; OK applies and closes; Cancel (or the close button) puts back the
// settings the histogram had when the dialog opened and recounts.

#include <QDialog>
#include <QFont>
#include <QString>

class MHistogramLayer;
class MHistogramWidget;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class HistogramPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    // The histogram must show exactly one histogram layer.
    HistogramPropertiesDlg(MHistogramWidget* histogram, QWidget* parent);

    QLineEdit* mTitleLineEdit;
    QLineEdit* mLabelLineEdit;
    QPushButton* mFontButton;
    QSpinBox* mBinCountSpinBox;
    QCheckBox* mLabelBinsCheckBox;
    QGroupBox* groupBox;
    QCheckBox* mUseFixedScaleCheckBox;
    QSpinBox* mUpperBoundSpinBox;
    QSpinBox* mYTicksSpinBox;
    QGroupBox* groupBox_2;
    QCheckBox* mUseGlobalHBoundsCheckBox;
    QLineEdit* mHBoundMinLineEdit;
    QLineEdit* mHBoundMaxLineEdit;
    QPushButton* helpButton;
    QPushButton* applyButton;
    QPushButton* OKButton;
    QPushButton* CancelButton;

public slots:
    void accept() override;
    void reject() override;
    // False when the bounds were refused, the recount was cancelled or failed.
    virtual bool on_applyButton_clicked();
    virtual void on_helpButton_clicked();
    virtual void on_mFontButton_clicked();
    virtual void on_mUseFixedScaleCheckBox_toggled(bool checked);
    virtual void on_mUseGlobalHBoundsCheckBox_toggled(bool checked);

private:
    // The widget's one histogram layer, or an internal error.
    MHistogramLayer* CheckedLayer() const;
    void BuildForm();
    // Recounts under the progress text; on success repaints and recomputes the statistics lines.
    bool Recount(MHistogramLayer* layer, const char* progressText);

    MHistogramWidget* mHistogram;
    QFont mFont;
    // The settings at opening, for Cancel.
    QString mSavedTitle;
    QString mSavedXAxisTitle;
    QFont mSavedFont;
    int mSavedXTicks;
    int mSavedYTicks;
    int mSavedBinCount;
    bool mSavedLabelBins;
    int mSavedUpperBound;
    bool mSavedFixedScale;
    bool mSavedDatasetBounds;
    double mSavedLower;
    double mSavedUpper;
};
