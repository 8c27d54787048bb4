#pragma once
// The modal "Model fitting specifications" dialog: how the automatic fit of a nested variogram model
// searches (one structure, two, or the better of both), which model types it tries for each, whether
// the nugget is fitted or fixed, how the lags are weighted and whether every time interval gets a
// model. Its caller keeps the choices between runs as a ModelFittingSpecs record, loads them with
// SetSpecs and, after an accepted run, reads mode and the type lists from the dialog and the rest
// from its controls.

#include <QDialog>
#include <QVector>

class CheckableComboBox;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

struct ModelFittingSpecs
{
    // 1 one structure, 2 two structures, 3 one or two (the fit keeps the better).
    int mode = 3;
    // Basic model type codes to try: for the first structure (either one in mode 3), and the second.
    QVector<int> firstTypes { 1, 2, 5 };
    QVector<int> secondTypes { 1, 2, 5 };
    // The nugget is fixed at nugget instead of fitted.
    bool specifyNugget = false;
    double nugget = 0.0;
    // The row of the lag-weight list and its weighting code, 1 to 5.
    int lagWeightIndex = 0;
    int lagWeight = 1;
    bool fitEachInterval = true;
};

class ModelFittingSpecsDlg : public QDialog
{
    Q_OBJECT

public:
    ModelFittingSpecsDlg();

    void SetSpecs(const QVector<int>& firstTypes, int specificationType, const QVector<int>& secondTypes,
                  bool nuggetSpecified, int lagWeightIndex, bool fitEachTimeInterval, double nuggetValue);
    // The dialog's choices as a record, after an accepted run.
    ModelFittingSpecs Specs() const;

    // Set by an accepted run.
    int mode = 0;
    QVector<int> firstTypes;
    QVector<int> secondTypes;

    QGroupBox* groupBox;
    QRadioButton* mAnyModelRadioButton;
    QLabel* label_5;
    CheckableComboBox* mAnyModelComboBox;
    QRadioButton* mOneModelRadioButton;
    QLabel* label;
    CheckableComboBox* mSingleModelComboBox;
    QRadioButton* mTwoModelsRadioButton;
    QLabel* label_2;
    CheckableComboBox* mFirstModelComboBox;
    QLabel* label_3;
    CheckableComboBox* mSecondModelComboBox;
    QCheckBox* mNuggetCheckBox;
    QDoubleSpinBox* mNuggetSpinBox;
    QLabel* label_4;
    QComboBox* mLagWeightsComboBox;
    QCheckBox* mFitToAllCheckBox;
    QPushButton* OKButton;
    QPushButton* cancelButton;

public slots:
    void accept() override;

private slots:
    void on_mNuggetCheckBox_toggled(bool checked);
    void on_mAnyModelRadioButton_toggled(bool checked);
    void on_mOneModelRadioButton_toggled(bool checked);
    void on_mTwoModelsRadioButton_toggled(bool checked);

private:
    void EnableTypeLists();
    // Nothing checked: the warning, and false.
    bool TakeTypes(const CheckableComboBox* list, QVector<int>& types, const QString& warning);
};
