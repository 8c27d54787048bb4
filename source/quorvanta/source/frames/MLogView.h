#pragma once
// The project's log: a rich-text pane that the controller appends HTML fragments to and the user
// only reads, selects and copies. Fragments given while a project is being loaded wait in
// mPendingText until the project's log text is in.

#include <QStringList>
#include <QTextEdit>

class QDataStream;

class MLogView : public QTextEdit
{
public:
    explicit MLogView(QWidget* parent);
    ~MLogView() override;

    // Line feeds become "<br>"; the fragment is appended as a paragraph and the view scrolls to it.
    void AppendText(const QString& fragment);
    // Replaces the log with the record's HTML, then appends and empties the pending fragments.
    void SetLogText(QDataStream& stream);
    // The same with the record's text already read.
    void SetLogHtml(const QString& html);
    // Whether a log text from a file may be shown: the view shows it at once, and so does what the
    // view writes of it into the next save, in which each cell and line gains elements of its own.
    static bool MayShow(const QString& html);

    // Moving, resizing, showing or hiding the watched dock marks the project modified.
    bool eventFilter(QObject* watched, QEvent* event) override;

    QStringList mPendingText;

protected:
    // The log shows what projects and imports wrote into it: only the program's own images are
    // loaded, so that a stored <img src="file:..."> cannot make the pane read other files.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void ScrollToEnd();
};
