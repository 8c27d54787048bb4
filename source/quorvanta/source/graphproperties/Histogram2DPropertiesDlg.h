#pragma once
// "Histogram properties" of a two-dimensional histogram, editing the live graph: its title, the
// bin rule and counts, ticks on the bin divisions, the axis titles and their font, fixed or data
// bounds, the colour classes and palette of the cells, proportions or the means of a cell dataset,
// and the permutation test with its permutations, alpha level, correction and the colours of the
// marks. "Preview" writes the settings into the graph and recomputes it, "OK" does so and closes,
// "Cancel" puts back the settings the graph had when the dialog opened and recomputes it.

#include "DataId.h"
#include "schemes/MClassPalette.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QList>

class M2DHistogramWidget;
class MColorBarWidget;
class MHistogramLayer;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class Histogram2DPropertiesDlg : public QDialog
{
    Q_OBJECT

public:
    Histogram2DPropertiesDlg(M2DHistogramWidget* graph, QWidget* parent);

    QLineEdit* mTitleLineEdit;
    QRadioButton* equalIntervalsRadioButton;
    QRadioButton* quantilesRadioButton;
    QSpinBox* hBinsSpinBox;
    QSpinBox* vBinsSpinBox;
    QCheckBox* mLabelBinsCheckBox;
    QLineEdit* xAxisLineEdit;
    QCheckBox* specifyXBoundsCheckBox;
    QLineEdit* xMinLineEdit;
    QLineEdit* xMaxLineEdit;
    QLineEdit* yAxisLineEdit;
    QCheckBox* specifyYBoundsCheckBox;
    QLineEdit* yMinLineEdit;
    QLineEdit* yMaxLineEdit;
    QLineEdit* axisFontLineEdit;
    QPushButton* axisFontButton;
    QComboBox* intervalTypeCombo;
    QComboBox* colorPaletteCombo;
    QRadioButton* proportionRadioButton;
    QRadioButton* meanRadioButton;
    QLabel* cellDatasetLabel;
    QComboBox* cellDatasetCombo;
    QCheckBox* assessSignificanceCheckBox;
    QLabel* randomizationsLabel;
    QSpinBox* randomizationsSpinBox;
    QLabel* alphaLabel;
    QLineEdit* alphaLineEdit;
    QLabel* multipleTestLabel;
    QComboBox* multipleTestCombo;
    QLabel* sigLowLabel;
    MColorBarWidget* sigLowColorWidget;
    QLabel* sigHighLabel;
    MColorBarWidget* sigHighColorWidget;
    QPushButton* helpButton;
    QPushButton* applyButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;

public slots:
    void accept() override;
    void reject() override;
    // Writes the settings into the graph and recomputes it; false when a bound is refused or the
    // graph could not be computed (the user has been told), the dialog then stays open.
    virtual bool on_applyButton_clicked();
    virtual void on_helpButton_clicked();
    virtual void on_axisFontButton_clicked();
    virtual void on_sigLowColorWidget_doubleClicked();
    virtual void on_sigHighColorWidget_doubleClicked();
    virtual void on_specifyXBoundsCheckBox_toggled(bool);
    virtual void on_specifyYBoundsCheckBox_toggled(bool);
    virtual void on_meanRadioButton_toggled(bool);
    virtual void on_assessSignificanceCheckBox_toggled(bool on);
    virtual void on_equalIntervalsRadioButton_toggled(bool on);

private:
    // What the graph held when the dialog opened, written back by Cancel.
    struct Settings
    {
        QString title;
        QString xTitle;
        QString yTitle;
        QFont font;
        int xBins = 10;
        int yBins = 10;
        bool labelBins = false;
        bool specifyX = false;
        bool specifyY = false;
        double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
        bool equalIntervals = true;
        bool proportion = true;
        DataId cellData;
        bool equalIntervalColourClasses = true;
        MClassPalette palette { QList<QColor>(), QString() };
        bool assess = false;
        int randomizations = 999;
        double alpha = 0.05;
        int correction = 0;
        QColor low;
        QColor high;
    };

    void BuildForm();
    void Fill();
    MHistogramLayer* CheckedLayer(const char* assertion) const;
    Settings Capture() const;
    void Write(const Settings& settings);
    // The bounds' fields as numbers; false, after telling the user, when they are refused.
    bool BoundsSound(QLineEdit* lower, QLineEdit* upper, bool specified, const QString& message);
    void ShowOpeningBounds(bool x);
    QList<QWidget*> SignificanceControls() const;
    static void ChooseColour(MColorBarWidget* swatch);

    M2DHistogramWidget* mHWidget;
    Settings mOpening;
    QFont mAxisFont;
    QList<MClassPalette> mPalettes;
};
