#pragma once
// The editor of one nested variogram model: the nugget, the number of structures and one tab per
// structure. The model keeps its nugget, when it has one, as its first element, and tab k edits
// the k-th structure after it. Every user edit is announced with the whole model; setting a model
// announces nothing. "Export model" writes the model as a variogram-model XML file.

#include "VariogramModelAtT.h"

#include <QMetaType>
#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class VariogramModelTabWidget;

class VariogramModelParametersWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VariogramModelParametersWidget(QWidget* parent = nullptr);
    ~VariogramModelParametersWidget() override;

    void SetModel(const VariogramModelAtT& model);
    // Whether the tabs, and those made later, offer the power model.
    void SetTabsFlag(bool powerAllowed);
    VariogramModelAtT GetModel() const { return mModel; }
    // A tab's edit: its structure replaces the one it stands for.
    void BasicModelChanged(int tabIndex);

    // The owner's plot of the model; the widget never reads it.
    QWidget* mPlotFrame = nullptr;

    QGroupBox* mModelGroupBox;
    QLineEdit* mNuggetLineEdit;
    QSpinBox* mModelCountSpinBox;
    QTabWidget* mModelTabWidget;
    QFrame* mButtonFrame;
    QPushButton* mExportModelButton;
    QPushButton* mCalculateBestFitButton;
    QLabel* mModelErrorLabel;
    QLineEdit* mModelErrorEdit;

signals:
    void ModelChangedSignal(const VariogramModelAtT& model);

private slots:
    void on_mModelCountSpinBox_valueChanged(int value);
    void on_mNuggetLineEdit_editingFinished();
    void on_mExportModelButton_clicked();

private:
    VariogramModelTabWidget* AddTab();
    VariogramModelTabWidget* Tab(int index) const;

    bool mUpdatingTabs = false;
    VariogramModelAtT mModel;
    bool mPowerModelAllowed = true;
};

Q_DECLARE_METATYPE(VariogramModelAtT)
