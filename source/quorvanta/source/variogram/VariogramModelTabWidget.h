#pragma once
// One structure of a nested variogram model in its own tab: the type, the sill (the slope of a
// power structure), and the anisotropy ellipse as an angle in degrees and the minimum and maximum
// ranges (slopes). Every edit is handed to the owning parameters widget.

#include "VariogramBasicModel.h"

#include <QMetaType>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class VariogramModelParametersWidget;

class VariogramModelTabWidget : public QWidget
{
    Q_OBJECT

public:
    VariogramModelTabWidget(int tabIndex, bool powerAllowed);
    ~VariogramModelTabWidget() override;

    Q_INVOKABLE VariogramBasicModel GetBasicModel() const;
    // Shows the structure without telling the owner.
    Q_INVOKABLE void SetBasicModel(const VariogramBasicModel& model);
    // A tab showing a power structure when the power model goes falls back to the first type and
    // tells the owner.
    void SetPowerAllowed(bool allowed);

    VariogramModelParametersWidget* mParametersWidget = nullptr;
    const int mTabIndex;
    bool mPowerModelAllowed;

    QLabel* mModelTypeLabel;
    QComboBox* mModelTypeCombo;
    QLabel* mSillOrSlopeLabel;
    QLineEdit* mSillOrSlopeLineEdit;
    QGroupBox* mEllipseGroupBox;
    QLabel* mAngleLabel;
    QLineEdit* mAngleLineEdit;
    QLabel* mMinRangeOrExponentLabel;
    QLineEdit* mMinRangeOrExponentLineEdit;
    QLabel* mMaxRangeOrExponentLabel;
    QLineEdit* mMaxRangeOrExponentLineEdit;

protected slots:
    virtual void on_mModelTypeCombo_activated(int index);
    virtual void on_mSillOrSlopeLineEdit_editingFinished();
    virtual void on_mAngleLineEdit_editingFinished();
    virtual void on_mMinRangeOrExponentLineEdit_editingFinished();
    virtual void on_mMaxRangeOrExponentLineEdit_editingFinished();

private:
    void FillTypes();
    void SetLabels(int type);
    int SelectedType() const;
    void Changed();
};

Q_DECLARE_METATYPE(VariogramBasicModel)
