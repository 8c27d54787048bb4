#pragma once
// The one progress-and-cancel service of the process: one modal dialog whose bar nested operations
// share through a stack of sections. An instance is a scope guard: constructing it opens the
// dialog, destroying it closes the dialog. Without a widget application (command-line hosts) the
// service keeps the same state without a window, and a host cancels through RequestCancel.

#include "quenderwick_export.h"

#include <QString>

class QProgressDialog;

class QUENDERWICK_EXPORT VELT_Progress
{
public:
    VELT_Progress(const char* title, const char* text, const char* buttonText);
    ~VELT_Progress();
    VELT_Progress(const VELT_Progress&) = delete;
    VELT_Progress& operator=(const VELT_Progress&) = delete;

    static void Close();
    static bool UsingProgressBar();
    // False when the user cancelled.
    static bool SetProgressText(const char* text);
    // With skip the button cancels only the current step; the dialog stays usable afterwards.
    static void SetProgressButtonText(const char* text, bool skip);
    // A negative percent changes only the label. False when the user cancelled.
    static bool UpdateProgress(int percent, const char* text);
    // The progress-callback form: ignores its arguments, false when the user cancelled.
    static bool CheckForCancel(int percent, const char* text);
    static bool SetProgressBarSubSection(int lower, int upper);
    static bool SetNextProgressBarSubSection(int upper);
    static bool PushProgressBarSection();
    static bool PopProgressBarSection();
    static bool ProgressBarCanceled();

    // The value the bar shows (-1 when none) and the text above it (empty when none); the
    // window, null without a widget application.
    static int ProgressValue();
    static QString ProgressText();
    static QProgressDialog* Dialog();
    // The cancel button's effect, for hosts without a window.
    static void RequestCancel();
};
