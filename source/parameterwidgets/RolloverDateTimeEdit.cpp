#include "RolloverDateTimeEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolTip>

namespace {

bool IsTyping(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint()
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Keys that end the typing: the typed text is taken (or refused) before they act.
bool EndsTyping(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    default: return false;
    }
}

} // namespace

RolloverDateTimeEdit::RolloverDateTimeEdit(QWidget* parent) : QDateTimeEdit(parent) { setTimeSpec(Qt::UTC); }

QAbstractSpinBox::StepEnabled RolloverDateTimeEdit::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

void RolloverDateTimeEdit::stepBy(int steps)
{
    if (!Commit())
        return;
    const QDateTime now = dateTime();
    QDateTime next;
    switch (currentSection()) {
    case SecondSection: next = now.addSecs(steps); break;
    case MinuteSection: next = now.addSecs(qint64(steps) * 60); break;
    case HourSection: next = now.addSecs(qint64(steps) * 3600); break;
    case DaySection: next = now.addDays(steps); break;
    case MonthSection: next = now.addMonths(steps); break;
    case YearSection: next = now.addYears(steps); break;
    default: return;
    }
    if (!(next > minimumDateTime() && next < maximumDateTime())) {
        QApplication::beep();
        return;
    }
    const Section section = currentSection();
    setDateTime(next);
    setCurrentSection(section);
}

QDateTime RolloverDateTimeEdit::Read(const QString& typed) const
{
    const QString text = typed.trimmed();
    const QString format = displayFormat();
    const Sections shown = displayedSections();
    QDate date = dateTime().date();
    QTime time = dateTime().time();
    // Dates and times are read apart where the format allows, so that no time zone has a say.
    if (!(shown & TimeSections_Mask)) {
        date = locale().toDate(text, format);
    } else if (!(shown & DateSections_Mask)) {
        time = locale().toTime(text, format);
    } else {
        const QDateTime read = locale().toDateTime(text, format);
        date = read.date();
        time = read.time();
    }
    const QDateTime result(date, time, timeSpec());
    if (!date.isValid() || !time.isValid() || result < minimumDateTime() || result > maximumDateTime())
        return QDateTime();
    return result;
}

QValidator::State RolloverDateTimeEdit::validate(QString& input, int& pos) const
{
    if (!hasFocus() && !mTyped)
        return QDateTimeEdit::validate(input, pos);
    // While the user types, nothing typed is refused or corrected; only a text that reads is final.
    if (!Read(input).isValid())
        return QValidator::Intermediate;
    // The base keeps its sections in step with a text that reads; its verdict is not needed.
    QString copy = input;
    int at = pos;
    QDateTimeEdit::validate(copy, at);
    return QValidator::Acceptable;
}

void RolloverDateTimeEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (mTyped && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        Commit();
        event->accept();
        emit editingFinished();
        return;
    }
    if (mTyped && key == Qt::Key_Escape) {
        mTyped = false;
        ShowValue();
        event->ignore();
        return;
    }
    if (mTyped && EndsTyping(key)) {
        if (!Commit()) {
            event->accept();
            return;
        }
    } else if (mTyped || IsTyping(event)) {
        Type(event);
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void RolloverDateTimeEdit::focusOutEvent(QFocusEvent* event)
{
    Commit();
    QDateTimeEdit::focusOutEvent(event);
}

bool RolloverDateTimeEdit::event(QEvent* event)
{
    if (event->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(event);
        if (mTyped || !input->commitString().isEmpty()) {
            Type(input, input->commitString());
            return true;
        }
    }
    return QDateTimeEdit::event(event);
}

void RolloverDateTimeEdit::Type(QKeyEvent* event) { Type(event, event->text()); }

void RolloverDateTimeEdit::Type(QEvent* event, const QString& text)
{
    QLineEdit* line = lineEdit();
    const QSignalBlocker quiet(line);
    const bool typed = mTyped;
    mTyped = true;
    if (StepOverSeparator(text)) {
        event->accept();
        return;
    }
    // Handed to the line edit directly, as the base class hands on its keys: sent through the
    // application, a key the line edit leaves would come back to this editor, and so on without end.
    line->event(event);
    // A key the line edit leaves goes on to the parents unaccepted (help, mnemonics, the window's keys).
    if (!event->isAccepted())
        mTyped = typed;
}

bool RolloverDateTimeEdit::StepOverSeparator(const QString& typed)
{
    if (typed.size() != 1 || typed.at(0).isLetterOrNumber())
        return false;
    QLineEdit* line = lineEdit();
    const QString text = line->text();
    const int at =
        line->hasSelectedText() ? line->selectionStart() + line->selectedText().size() : line->cursorPosition();
    if (at >= text.size() || text.at(at) != typed.at(0))
        return false;
    int end = at + 1;
    while (end < text.size() && text.at(end).isLetterOrNumber())
        ++end;
    line->setSelection(at + 1, end - at - 1);
    return true;
}

bool RolloverDateTimeEdit::Commit()
{
    if (!mTyped)
        return true;
    mTyped = false;
    const QString typed = lineEdit()->text();
    const QDateTime read = Read(typed);
    if (read.isValid()) {
        setDateTime(read);
        return true;
    }
    ShowValue();
    QApplication::beep();
    const Sections shown = displayedSections();
    const QString what = !(shown & TimeSections_Mask)   ? tr("a date")
                         : !(shown & DateSections_Mask) ? tr("a time")
                                                        : tr("a date and time");
    QToolTip::showText(mapToGlobal(QPoint(0, height())),
                       tr("\"%1\" was not taken: type %2 as %3, from %4 to %5.")
                           .arg(typed.trimmed(), what, displayFormat(), textFromDateTime(minimumDateTime()),
                                textFromDateTime(maximumDateTime())),
                       this);
    return false;
}

void RolloverDateTimeEdit::ShowValue()
{
    // Setting the value it holds redraws the text without announcing a change.
    setDateTime(dateTime());
}
