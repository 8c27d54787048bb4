/*
 * Shows progress in a modal dialog or, when the application cannot host widgets, keeps the same
 * value, text and cancel state in plain fields. A single static ProgressState serves the whole
 * process, so one progress can be open at a time. Percentages pass through a stack of nested
 * sections before they reach the bar, and pending events are run so that a press on the cancel
 * button is noticed. In testing mode no progress is opened.
 */
#include "VELT_Progress.h"

#include "VELT_TestingMode.h"
#include "velt_error.h"

#include <QApplication>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QProgressDialog>

#include <climits>
#include <cmath>

namespace {

struct ProgressState
{
    bool open = false;
    // Becomes null by itself if the dialog is destroyed elsewhere; the code then falls back on
    // value and cancelled.
    QPointer<QProgressDialog> dialog;
    // Innermost first; (lower, upper) of the next outer scale.
    QList<QPair<int, int>> sections;
    // When set, a cancel ends just the current step: UpdateProgress() reports it once and clears
    // it.
    bool skip = false;
    // The label, with or without a window.
    QString text;
    // The bar and the cancel state when there is no window.
    int value = -1;
    bool cancelled = false;
};

ProgressState& state()
{
    static ProgressState s;
    return s;
}

bool testing() { return VELT_TestingMode::IsOn(); }

void requireOpen()
{
    if (!state().open)
        VELT_FAIL("Progress bar has not been created");
}

void runEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool widgetsAvailable() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Truncation toward zero; sections have no enforced range, so the mapping may leave int.
int truncated(double v)
{
    // Converting a double outside the range of int is undefined, so the ends are clamped first.
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

bool wasCancelled()
{
    ProgressState& s = state();
    return s.dialog ? s.dialog->wasCanceled() : s.cancelled;
}

void resetBar()
{
    ProgressState& s = state();
    if (s.dialog)
        s.dialog->reset();
    s.value = -1;
    s.cancelled = false;
}

void showValue(int v)
{
    ProgressState& s = state();
    if (s.dialog) {
        s.dialog->setValue(v);
        return;
    }
    // The bar ignores values outside its range and resets itself at the maximum.
    if (v < 0 || v > 100)
        return;
    s.value = v;
    // After 100 the value therefore reads -1 again, as it does in a QProgressDialog that resets
    // itself.
    if (v == 100)
        resetBar();
}

} // namespace

VELT_Progress::VELT_Progress(const char* title, const char* text, const char* buttonText)
{
    if (testing())
        return;
    ProgressState& s = state();
    if (s.open)
        VELT_FAIL("Progress bar already exists");
    s.value = -1;
    s.cancelled = false;
    s.text = QString::fromUtf8(text);
    if (widgetsAvailable()) {
        auto* dialog = new QProgressDialog(QString::fromUtf8(text), QString::fromUtf8(buttonText), 0, 100, nullptr,
                                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);
        dialog->setObjectName(QStringLiteral("ProgressBar"));
        dialog->setModal(true);
        dialog->setWindowTitle(QString::fromUtf8(title));
        dialog->setMinimumDuration(500);
        dialog->show();
        s.dialog = dialog;
    }
    s.open = true;
    s.sections.clear();
    // The bottom entry maps 0 to 100 onto itself, and one entry has to remain because the section
    // calls use sections.first().
    s.sections.prepend(qMakePair(0, 100));
}

VELT_Progress::~VELT_Progress()
{
    if (!testing())
        Close();
}

void VELT_Progress::Close()
{
    if (testing())
        return;
    ProgressState& s = state();
    if (!s.open)
        return;
    // The dialog has no parent, so it is deleted here; deleting null is harmless when there was no
    // window.
    delete s.dialog.data();
    s.dialog = nullptr;
    s.open = false;
    s.sections.clear();
    s.value = -1;
    s.cancelled = false;
    s.text.clear();
}

bool VELT_Progress::UsingProgressBar() { return !testing() && state().open; }

bool VELT_Progress::SetProgressText(const char* text)
{
    if (testing())
        return false;
    requireOpen();
    state().text = text ? QString::fromUtf8(text) : QString();
    if (state().dialog)
        state().dialog->setLabelText(state().text);
    runEvents();
    return !ProgressBarCanceled();
}

void VELT_Progress::SetProgressButtonText(const char* text, bool skip)
{
    if (testing())
        return;
    requireOpen();
    ProgressState& s = state();
    if (s.dialog) {
        s.dialog->setCancelButtonText(QString::fromUtf8(text));
        s.dialog->setAutoClose(!skip);
    }
    s.skip = skip;
    runEvents();
}

bool VELT_Progress::UpdateProgress(int percent, const char* text)
{
    if (testing())
        return true;
    requireOpen();
    ProgressState& s = state();
    if (text) {
        s.text = QString::fromUtf8(text);
        if (s.dialog)
            s.dialog->setLabelText(s.text);
    }
    // A negative percent leaves the bar alone, so the call only updates the text and checks for a
    // cancel.
    if (percent >= 0) {
        int v = percent;
        // Each section maps the value into the next outer one: with (0, 50) inside (50, 80), 50
        // becomes 25, then 57.5, cut to 57.
        for (const QPair<int, int>& section : s.sections) {
            const double width = static_cast<double>(section.second) - section.first;
            v = truncated(width * (v * 0.01) + section.first);
        }
        if (v >= 0)
            showValue(v);
    }
    runEvents();
    if (!wasCancelled())
        return true;
    // Clearing the cancel lets the next step go on; without skip it stays set and later updates
    // return false too.
    if (s.skip)
        resetBar();
    return false;
}

bool VELT_Progress::CheckForCancel(int, const char*)
{
    if (testing() || !state().open)
        return true;
    return !ProgressBarCanceled();
}

bool VELT_Progress::SetProgressBarSubSection(int lower, int upper)
{
    if (testing())
        return true;
    VELT_ASSERT(lower <= upper);
    requireOpen();
    state().sections.first() = qMakePair(lower, upper);
    return true;
}

bool VELT_Progress::SetNextProgressBarSubSection(int upper)
{
    if (testing())
        return true;
    requireOpen();
    QPair<int, int>& innermost = state().sections.first();
    // Starts where the last one ended: (0, 30) followed by upper 70 gives (30, 70). A freshly
    // pushed section is (0, 100), so its first bounds need SetProgressBarSubSection().
    innermost = qMakePair(innermost.second, upper);
    return true;
}

bool VELT_Progress::PushProgressBarSection()
{
    if (testing())
        return true;
    requireOpen();
    // The new scale spans the whole of the current section, so nested work can report its own 0 to
    // 100 until the matching pop.
    state().sections.prepend(qMakePair(0, 100));
    return true;
}

bool VELT_Progress::PopProgressBarSection()
{
    if (testing())
        return true;
    requireOpen();
    if (state().sections.size() <= 1)
        VELT_FAIL("Unmatched section pop");
    state().sections.removeFirst();
    return true;
}

bool VELT_Progress::ProgressBarCanceled()
{
    if (testing())
        return false;
    requireOpen();
    runEvents();
    return wasCancelled();
}

int VELT_Progress::ProgressValue()
{
    const ProgressState& s = state();
    return s.dialog ? s.dialog->value() : s.value;
}

QString VELT_Progress::ProgressText()
{
    const ProgressState& s = state();
    return s.dialog ? s.dialog->labelText() : s.text;
}

QProgressDialog* VELT_Progress::Dialog() { return state().dialog.data(); }

void VELT_Progress::RequestCancel()
{
    ProgressState& s = state();
    if (!s.open)
        return;
    // Acts like a press on the cancel button; the next UpdateProgress() reports it.
    if (s.dialog)
        s.dialog->cancel();
    else
        s.cancelled = true;
}
