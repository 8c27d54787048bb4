#pragma once
// A time increment (type code 8), shown as text in the time format of the associated geography
// and changed in the application's time-increment dialog behind "Set".

#include "CustomMethodParameter.h"
#include "parameter_widgets_export.h"
#include "TimeAPI.h"

#include <functional>

class QLineEdit;
class QPushButton;

class PARAMETER_WIDGETS_EXPORT TimeStepParameter : public CustomMethodParameter
{
    Q_OBJECT

public:
    // Lets the user edit a step for a time format; false when the user cancels.
    using StepEditor = std::function<bool(TimeFormat format, TimeStep* step)>;

    explicit TimeStepParameter(QWidget* parent);

    // The application's time-increment dialog; "Set" stays disabled while there is none.
    static void setStepEditor(StepEditor editor);

    void saveValue(QDomElement& element) override;
    bool restoreValue(const QDomElement& element) override;
    MethodParameter getMethodParameter() override;
    QString getValueString() override;
    bool isValid() override;
    // Takes over the associated geography's time format and gives the step a use in it.
    void otherParameterChanged(CustomMethodParameter* other) override;
    void setParameterVisible(bool visible) override;
    void applyPreset(const MethodParameter& preset) override;

    virtual TimeStep getTimeStep() const { return mStep; }
    // Stores the step and shows it; announces nothing.
    virtual void setTimeStep(const TimeStep& step);

    QLineEdit* stepText() const { return mText; }
    QPushButton* setButton() const { return mButton; }

public slots:
    virtual void buttonClicked();

private:
    // The time format of the associated geography; date and time when there is none.
    TimeFormat associatedFormat() const;
    void showStep();

    TimeStep mStep;
    TimeFormat mFormat = DateAndTime;
    QLineEdit* mText;
    QPushButton* mButton;
};
