#pragma once
// A date and time editor whose up and down steps are always enabled: a step of n adds n units of
// the current section to the whole date and time, so that stepping past the end of a unit carries
// into the next larger unit (23:59 plus one minute is 00:00 of the next day). A step that would
// leave the editor's range beeps and changes nothing; the AM/PM marker does not step. While it has
// the keyboard focus any text is accepted until editing ends.

#include "parameter_widgets_export.h"

#include <QDateTimeEdit>

class PARAMETER_WIDGETS_EXPORT RolloverDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit RolloverDateTimeEdit(QWidget* parent = nullptr);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
};
