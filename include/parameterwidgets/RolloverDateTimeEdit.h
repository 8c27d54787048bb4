#pragma once
// A date and time editor whose up and down steps are always enabled: a step of n adds n units of
// the current section to the whole date and time, so that stepping past the end of a unit carries
// into the next larger unit (23:59 plus one minute is 00:00 of the next day). A step that would
// leave the editor's range beeps and changes nothing; the AM/PM marker does not step.
// Typed text stays as typed until editing ends (Return, Tab, a step or leaving the field): then it
// is taken when it reads as a date and time of the display format within the editor's range, and
// otherwise refused, with the value left as it was.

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
    // Text an input method commits is typed like keys.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The date and time the text names in the display format, the fields it does not show taken
    // from the value; invalid when it names none, or one outside the editor's range.
    QDateTime Read(const QString& text) const;
    // Edits the text as it stands, outside the section logic of the base class, which would take
    // or drop a text half typed whenever the cursor crosses a section. A key or input the line
    // edit does not take is left unaccepted.
    void Type(QKeyEvent* event);
    void Type(QEvent* event, const QString& text);
    // Typing the separator that follows the cursor steps over it and selects the next field.
    bool StepOverSeparator(const QString& typed);
    // Takes the typed text or refuses it; false when refused.
    bool Commit();
    void ShowValue();

    bool mTyped = false;
};
