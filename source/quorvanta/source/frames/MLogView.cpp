#include "frames/MLogView.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "frames/RichTextCost.h"

#include <QDataStream>
#include <QEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QImage>
#include <QUrl>
#include <QVariant>

namespace {
// The text of HTML without tags: the character references toHtmlEscaped writes, and a few more.
QString UnescapedHtml(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&nbsp;"), QString(QChar::Nbsp));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// The log's images: only the program's own; any other is a blank pixel, since an empty answer
// would let the document read local files itself.
bool OwnImage(const QUrl& name)
{
    return name.scheme() == QLatin1String("qrc")
           || (name.scheme().isEmpty() && name.path().startsWith(QLatin1Char(':')));
}

QImage BlankPixel()
{
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

// A document that reads a log as the view does, without laying it out.
class LogDocument : public QTextDocument
{
protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        return OwnImage(name) ? QTextDocument::loadResource(type, name) : QVariant(BlankPixel());
    }
};
} // namespace

MLogView::MLogView(QWidget* parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("LogEdit"));
    setWordWrapMode(QTextOption::NoWrap);
    // A record: selected and copied with the mouse and the keys, never typed, pasted, cut, dropped
    // or undone into, so that the window's shortcuts reach their actions while the log has the focus.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
}

MLogView::~MLogView() = default;

void MLogView::AppendText(const QString& fragment)
{
    QString text = fragment;
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (Qt::mightBeRichText(text)) {
        append(text);
    } else {
        // A fragment without a tag is still HTML: its escaped characters are shown as themselves,
        // where QTextEdit::append would take the fragment for plain text and show "&gt;" as typed.
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        const QTextCursor current = textCursor();
        if (document()->isEmpty())
            end.setCharFormat(current.charFormat());
        else
            end.insertBlock(current.blockFormat(), current.charFormat());
        end.insertText(UnescapedHtml(text));
    }
    ScrollToEnd();
}

void MLogView::SetLogText(QDataStream& stream)
{
    QString html;
    stream >> html;
    SetLogHtml(html);
}

void MLogView::SetLogHtml(const QString& html)
{
    setHtml(html);
    ScrollToEnd();
    const QStringList pending = mPendingText;
    mPendingText.clear();
    for (const QString& fragment : pending)
        AppendText(fragment);
}

bool MLogView::MayShow(const QString& html)
{
    if (!RichTextCost::ShowsQuickly(html))
        return false;
    LogDocument document;
    document.setHtml(html);
    return RichTextCost::ShowsQuickly(document.toHtml());
}

bool MLogView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (ControllerBase* controller = InstalledController())
            controller->MarkProjectDirty();
        break;
    default: break;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

QVariant MLogView::loadResource(int type, const QUrl& name)
{
    return OwnImage(name) ? QTextEdit::loadResource(type, name) : QVariant(BlankPixel());
}

void MLogView::ScrollToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
