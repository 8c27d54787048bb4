#pragma once
// The progress strip at the foot of the variogram model dialog: a text, a bar and a Stop button.
// Long computations started from the dialog report here instead of through the program's progress
// dialog. Uses nest and only the outermost one switches the dialog busy and back (Busy, Idle, then
// ProgressBarFinished); nested sections map an inner percentage into the outer range. A Stop stays
// requested until the outermost use ends.

#include <QList>
#include <QObject>
#include <QPair>

class QLabel;
class QProgressBar;
class QPushButton;

class VariogramProgressStrip : public QObject
{
    Q_OBJECT

public:
    VariogramProgressStrip(QLabel* text, QProgressBar* bar, QPushButton* stop, QObject* parent = nullptr);

    void BeginProgress();
    void EndProgress();
    // Shows the text (when not null) and the percentage mapped through every section, and lets
    // pending events run; false once the user pressed Stop.
    bool UpdateProgress(int percent, const char* text = nullptr);
    void SetProgressText(const char* text);
    // A section covering the whole of its parent's range, then narrowed with SetProgressSection.
    void PushProgressSection();
    void SetProgressSection(int low, int high);
    void PopProgressSection();

    int Usage() const { return mProgressBarUsage; }
    bool CancelRequested() const { return mCancelRequested; }
    // What the Stop button does.
    void RequestCancel() { mCancelRequested = true; }

signals:
    // The first use began: the dialog freezes its size and disables its controls.
    void Busy();
    // The last use ended: the dialog restores its controls, before ProgressBarFinished.
    void Idle();
    void ProgressBarFinished();

private:
    void EnableStrip(bool enabled);

    QLabel* mText;
    QProgressBar* mBar;
    QPushButton* mStop;
    int mProgressBarUsage = 0;
    bool mCancelRequested = false;
    // Innermost first; the base section is never removed.
    QList<QPair<int, int>> mProgressSections = { { 0, 100 } };
};
