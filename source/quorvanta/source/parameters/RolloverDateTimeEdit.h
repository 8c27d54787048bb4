#pragma once
// A date and time editor whose up and down steps are always enabled: a step of n adds n units of
// the current section to the whole date and time, so that stepping past the end of a unit carries
// into the next larger unit (23:59 plus one minute is 00:00 of the next day). While it has the
// keyboard focus, incomplete input counts as intermediate.

#include <QDateTimeEdit>

class RolloverDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit RolloverDateTimeEdit(QWidget* parent);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
};
