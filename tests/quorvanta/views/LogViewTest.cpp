// The log pane: fragments appended as HTML paragraphs, and a loaded log followed by the fragments
// that waited for it; stored image references reach no file outside the program.

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "ShellApplication.h"
#include "frames/MLogView.h"

#include <QBuffer>
#include <QDataStream>
#include <QDockWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Registered before main runs; GoogleTest owns the object, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Builds a stored log: one QString in a QDataStream. Neither this nor the reading side sets a
// stream version, so both use the same default. A null string becomes a length marker with no
// characters after it.
QByteArray Record(const QString& html)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << html;
    return bytes;
}

// Counts how often the project is marked modified.
class CountingController : public ControllerBase
{
public:
    // Counts calls instead of setting a flag, so a test can tell a further call from an earlier
    // one.
    void MarkProjectDirty() override { ++dirty; }
    int dirty = 0;
};

} // namespace

TEST(LogView, ALineFeedBreaksTheLineInsideOneParagraph)
{
    MLogView log(nullptr);
    EXPECT_EQ(log.objectName(), QStringLiteral("LogEdit"));
    EXPECT_EQ(log.wordWrapMode(), QTextOption::NoWrap);
    log.AppendText(QStringLiteral("a\nb"));
    EXPECT_EQ(log.document()->blockCount(), 1);
    // A <br> inside a paragraph is a line separator, not a new block.
    EXPECT_EQ(log.document()->firstBlock().text(),
              QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b"));
    log.AppendText(QStringLiteral("<b>c</b>"));
    // The second fragment opens a block of its own, while the line feed in the first did not.
    EXPECT_EQ(log.document()->blockCount(), 2);
    EXPECT_EQ(log.document()->lastBlock().text(), QStringLiteral("c"));
    // A fragment without a tag is HTML too: its escaped characters read as themselves.
    log.AppendText(QStringLiteral("Fields of a.shp: rate -&gt; rate, A &amp; B"));
    EXPECT_EQ(log.document()->blockCount(), 3);
    EXPECT_EQ(log.document()->lastBlock().text(), QStringLiteral("Fields of a.shp: rate -> rate, A & B"));
}

TEST(LogView, AppendingBringsAScrolledViewBackToTheEnd)
{
    MLogView log(nullptr);
    // Small enough for 60 unwrapped lines to overflow, and shown so that the scroll bar gets its
    // range.
    log.resize(200, 80);
    log.show();
    for (int i = 0; i < 60; ++i)
        log.AppendText(QStringLiteral("line %1").arg(i));
    QScrollBar* bar = log.verticalScrollBar();
    // With no range, value and maximum would both be 0 and the check after the last append would
    // pass without any scrolling.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    log.AppendText(QStringLiteral("last"));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(log.textCursor().atEnd());
}

TEST(LogView, QueuedFragmentsFollowTheLoadedLogInOrder)
{
    MLogView log(nullptr);
    log.AppendText(QStringLiteral("before the load"));
    // AppendText writes to the document at once, so the queue is filled directly to stand for
    // fragments that arrive during a load.
    log.mPendingText << QStringLiteral("first") << QStringLiteral("second");
    QByteArray bytes = Record(QStringLiteral("<p>loaded</p>"));
    QDataStream in(&bytes, QIODevice::ReadOnly);
    log.SetLogText(in);
    // Loading replaces the earlier line, then appends the queue in order. The queue must end up
    // empty, or the next load would append the same fragments again.
    EXPECT_EQ(log.toPlainText(), QStringLiteral("loaded\nfirst\nsecond"));
    EXPECT_TRUE(log.mPendingText.isEmpty());
}

TEST(LogView, AnEmptyLoadedLogLeavesOnlyTheQueuedFragments)
{
    MLogView log(nullptr);
    log.AppendText(QStringLiteral("old"));
    log.mPendingText << QStringLiteral("queued");
    QByteArray bytes = Record(QString());
    QDataStream in(&bytes, QIODevice::ReadOnly);
    log.SetLogText(in);
    // An emptied document still keeps one block, so an empty line may precede the queued fragment;
    // trimming makes the check independent of it.
    EXPECT_EQ(log.toPlainText().trimmed(), QStringLiteral("queued"));
}

TEST(LogView, MovingOrHidingItsDockMarksTheProjectModified)
{
    CountingController controller;
    InitializeCInterface(&controller);
    QDockWidget dock;
    // The dock is the parent and deletes the log view, so the test must not.
    auto* log = new MLogView(&dock);
    dock.setWidget(log);
    // The view learns of the dock's moves and visibility by filtering its events; without this
    // line the counter would stay at 0.
    dock.installEventFilter(log);
    dock.show();
    // How many events a show brings depends on the platform, so the checks ask for growth and not
    // for exact counts.
    const int afterShow = controller.dirty;
    EXPECT_GT(afterShow, 0);
    dock.hide();
    EXPECT_GT(controller.dirty, afterShow);
    // The controller is a local of this test, so the interface has to let go of it before it is
    // destroyed.
    InitializeCInterface(nullptr);
}

TEST(LogView, AStoredImageReferenceReadsNoFileOutsideTheProgram)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("secret.png"));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The file must really exist and be readable, or the refusal below would prove nothing.
    ASSERT_TRUE(image.save(picture));
    MLogView log(nullptr);
    // The one argument fills both places, giving the same file as a bare path and as a file URL.
    log.SetLogHtml(QStringLiteral("<p>imported <img src=\"%1\"> and <img src=\"file://%1\"></p>").arg(picture));
    log.resize(300, 200);
    log.show();
    QCoreApplication::processEvents();
    // Layout asks for the images; the pane gives none from outside the program.
    for (const QUrl& url : { QUrl(picture), QUrl::fromLocalFile(picture) }) {
        const QVariant shown = log.document()->resource(QTextDocument::ImageResource, url);
        // The size tells the picture apart: a null image is 0 x 0, and a substitute of another
        // size passes too. The raw bytes are checked as well, since an image resource can also be
        // handed over undecoded.
        EXPECT_NE(shown.value<QImage>().size(), QSize(4, 4)) << qPrintable(url.toString());
        EXPECT_TRUE(shown.toByteArray().isEmpty()) << qPrintable(url.toString());
    }
    EXPECT_TRUE(log.document()->toPlainText().contains(QStringLiteral("imported")));
    // The program's own images still show.
    log.SetLogHtml(QStringLiteral("<img src=\":/application.png\">"));
    QCoreApplication::processEvents();
    const QImage own(QStringLiteral(":/application.png"));
    // The image is null when the resource is not built into the running program, and there is then
    // no size to compare.
    if (!own.isNull()) {
        EXPECT_EQ(log.document()
                      ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral(":/application.png")))
                      .value<QImage>()
                      .size(),
                  own.size());
    }
}
