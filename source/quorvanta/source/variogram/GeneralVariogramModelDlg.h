#pragma once
// The dialog in which the user defines a variogram model that belongs to no dataset (a
// non-conditional model, for simulations): its name, the time stamp it holds for in one of the
// four time formats, the nested model and the directions in which its curve is plotted. It keeps no
// state of its own: the model lives in the parameters widget and the plot. OK accepts as entered.

#include "TimeAPI.h"
#include "VariogramModel.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialog>
#include <QMap>

class MGeoData;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;
class VariogramModelParametersWidget;
class VariogramPlotFrame;
class VariogramPlotLabelFrame;

// A date editor with the standard validation.
class NonRetardedDateEdit : public QDateEdit
{
public:
    explicit NonRetardedDateEdit(QWidget* parent = nullptr) : QDateEdit(parent) {}
};

// A date-and-time editor that never rejects or corrects a partly typed date while it has the
// keyboard focus: the input counts as intermediate until the editor loses the focus.
class NonRetardedDateTimeEdit : public QDateTimeEdit
{
public:
    explicit NonRetardedDateTimeEdit(QWidget* parent = nullptr) : QDateTimeEdit(parent) {}
    QValidator::State validate(QString& input, int& position) const override;
};

class GeneralVariogramModelDlg : public QDialog
{
    Q_OBJECT

public:
    GeneralVariogramModelDlg(const QMap<int, MGeoData*>& geographies, QWidget* parent = nullptr);

    // Loads a stored non-conditional model from its earliest point-support entry; a model without
    // one is an internal error.
    void SetModel(const VariogramModel& model);
    // A new model without an id: the time stamp closed at both ends, the model stored under it as
    // both the centroid and the point-support model.
    VariogramModel GetVariogramModel() const;

    QLineEdit* mModelNameLineEdit;
    QComboBox* mTimeFormatCombo;
    QStackedWidget* mTimeStampStack;
    NonRetardedDateEdit* mStartDateEdit;
    NonRetardedDateEdit* mEndDateEdit;
    QTimeEdit* mStartTimeEdit;
    QTimeEdit* mEndTimeEdit;
    NonRetardedDateTimeEdit* mStartDateTimeEdit;
    NonRetardedDateTimeEdit* mEndDateTimeEdit;
    QSpinBox* mStartUnitlessSpinBox;
    QSpinBox* mEndUnitlessSpinBox;
    QSpinBox* mAngleCountSpinBox;
    QDoubleSpinBox* mStartAngleSpinBox;
    QDoubleSpinBox* mAngleLagSpinBox;
    VariogramPlotLabelFrame* mYAxisPlotLabelFrame;
    VariogramPlotFrame* mPlotFrame;
    VariogramPlotLabelFrame* mXAxisPlotLabelFrame;
    QComboBox* mAngleDisplayCombo;
    VariogramModelParametersWidget* mModelParametersWidget;
    QPushButton* helpButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;

public slots:
    void ModelChangedSlot(const VariogramModelAtT& model);

private slots:
    void on_mAngleCountSpinBox_editingFinished();
    void on_mStartAngleSpinBox_editingFinished();
    void on_mAngleLagSpinBox_editingFinished();
    void on_mAngleDisplayCombo_activated(int index);

private:
    void BuildForm();
    void ShowTimeStamp(TimeFormat format, qint64 start, qint64 end);
    void ResetPlotClasses();
    void UpdateDirections();
    void FillAngleDisplayCombo();
    void RedrawPlot();
};
