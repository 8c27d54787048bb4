// The shape check of a dock and tool-bar layout read from a project: a layout Qt's saveState
// writes passes, and one whose counts reach past its bytes, whose areas are not among the four or
// whose sections Qt does not know is refused before any run of the program checks it.

#include "frames/DockLayoutCheck.h"
#include "frames/DockLayoutShape.h"
#include "ShellApplication.h"

#include <QDataStream>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>

#include <functional>

#include <gtest/gtest.h>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Qt's frame (version marker 0xff, the caller's version 0), then the sections the writer adds.
QByteArray Layout(const std::function<void(QDataStream&)>& sections)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(0xff) << qint32(0);
    sections(out);
    return bytes;
}

// A tool-bar section (marker 0xfc) claiming the lines; one line is written, in the area, with the
// count of tool bars claimed and written: name, shown, position, size, two numbers of geometry.
void ToolBars(QDataStream& out, qint32 lines, qint32 area, qint32 count)
{
    out << quint8(0xfc) << lines << area << count;
    for (qint32 i = 0; i < count; ++i)
        out << QStringLiteral("bar") << quint8(1) << qint32(0) << qint32(-1) << quint32(0) << quint32(0);
}

// A dock section claiming the areas; one is written: left (0), its size, a sequence (0xfc) of one
// dock (0xfb, name, visible, position, size, minimum, maximum), the central size and corners.
void Docks(QDataStream& out, qint32 areas, qint32 area)
{
    out << quint8(0xfd) << areas << area << QSize(200, 400) << quint8(0xfc) << quint8(2) << qint32(1) << quint8(0xfb)
        << QStringLiteral("dock") << quint8(1) << qint32(0) << qint32(100) << qint32(0) << qint32(0);
    out << QSize(600, 400) << qint32(1) << qint32(1) << qint32(8) << qint32(8);
}

QByteArray WindowLayout()
{
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    for (const char* name : { "first", "second", "third" }) {
        auto* dock = new QDockWidget(&window);
        dock->setObjectName(QString::fromLatin1(name));
        dock->setWidget(new QWidget);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    }
    auto docks = window.findChildren<QDockWidget*>();
    window.tabifyDockWidget(docks[0], docks[1]);
    docks[2]->setFloating(true);
    window.addToolBar(QStringLiteral("tools"))->setObjectName(QStringLiteral("tools"));
    window.addToolBar(Qt::LeftToolBarArea, new QToolBar(QStringLiteral("side")));
    window.findChildren<QToolBar*>().last()->setObjectName(QStringLiteral("side"));
    window.resize(800, 600);
    window.show();
    return window.saveState(0);
}

TEST(DockLayoutShape, LayoutsOfQtsShapePassAndOthersAreRefused)
{
    const QByteArray oneLine = Layout([](QDataStream& out) { ToolBars(out, 1, 2, 1); });
    // A project's layout as a fuzzer found it: no docks, then a tool-bar section whose line count
    // (0x7f000000) is read from the last four bytes; Qt's checking run spun on it for a minute.
    const QByteArray spinning = QByteArray::fromHex("000000ff00000000fd000000000000ff00000000fd0000000200"
                                                    "000000000025269ce6ac5efe7f000000");
    struct Case
    {
        const char* what;
        QByteArray layout;
        bool wellFormed;
    };
    const Case cases[] = {
        { "a window's own layout", WindowLayout(), true },
        { "the frame alone", Layout([](QDataStream&) {}), true },
        { "one line of one tool bar", oneLine, true },
        { "one dock area", Layout([](QDataStream& out) { Docks(out, 1, 0); }), true },
        { "no frame", QByteArray(), false },
        { "another version marker", QByteArray(oneLine).replace(0, 4, QByteArray::fromHex("000000fe")), false },
        { "two thousand million tool-bar lines", Layout([](QDataStream& out) { ToolBars(out, 0x7f000000, 2, 1); }),
          false },
        { "the layout the fuzzer found", spinning, false },
        { "a negative count of tool bars", Layout([](QDataStream& out) { ToolBars(out, 1, 2, -1); }), false },
        { "a tool-bar line in a fifth area", Layout([](QDataStream& out) { ToolBars(out, 1, 4, 1); }), false },
        { "a tool bar cut short", oneLine.left(oneLine.size() - 4), false },
        { "five dock areas", Layout([](QDataStream& out) { Docks(out, 5, 0); }), false },
        { "a dock area in a fifth area", Layout([](QDataStream& out) { Docks(out, 1, 4); }), false },
        { "a section Qt does not write", oneLine + QByteArray(1, '\0'), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DockLayoutShape::IsWellFormed(c.layout), c.wellFormed) << c.what;
}

// The shape check comes before the checking run: with a run that accepts every layout, a layout of
// Qt's shape is taken and the one the fuzzer found is still refused.
TEST(DockLayoutShape, IsCheckedBeforeTheCheckingRun)
{
    const QString checking = DockLayoutCheck::checkingProgram;
    DockLayoutCheck::checkingProgram = QStringLiteral("/bin/true");
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    EXPECT_TRUE(DockLayoutCheck::IsSafe(Layout([](QDataStream& out) { ToolBars(out, 1, 2, 1); }), window));
    EXPECT_FALSE(DockLayoutCheck::IsSafe(Layout([](QDataStream& out) { ToolBars(out, 0x7f000000, 2, 1); }), window));
    DockLayoutCheck::checkingProgram = checking;
}

// Qt packs a floating tool bar's place and size into its two numbers of geometry: damaged to -1 they
// float it at (32768, 32768) with 32767 x 65535 pixels, which the window system would back with
// 8 GB. Once a layout is applied, a floating tool bar out of sight is docked again, and one in sight
// is no larger than the screen.
TEST(DockLayoutShape, FloatingToolBarsOfALayoutStayWithinTheScreen)
{
    const QString checking = DockLayoutCheck::checkingProgram;
    DockLayoutCheck::checkingProgram = QStringLiteral("/bin/true");
    // Qt's packing: the floating flag, then x and y offset by 0x7fff, width and height above them.
    auto floating = [](int x, int y, int width, int height) {
        QByteArray layout;
        QDataStream out(&layout, QIODevice::WriteOnly);
        const quint32 first = (((quint32(width) << 16) | quint32(x + 0x7fff)) << 1) | 1u;
        const quint32 second = (quint32(height) << 16) | quint32(y + 0x7fff);
        out << qint32(0xff) << qint32(0) << quint8(0xfc) << qint32(1) << qint32(2) << qint32(1) << QStringLiteral("bar")
            << quint8(1) << qint32(0) << qint32(-1) << first << second;
        return layout;
    };
    QByteArray damaged;
    {
        QDataStream out(&damaged, QIODevice::WriteOnly);
        out << qint32(0xff) << qint32(0) << quint8(0xfc) << qint32(1) << qint32(2) << qint32(1) << QStringLiteral("bar")
            << quint8(1) << qint32(0) << qint32(-1) << qint32(-1) << qint32(-1);
    }
    struct Case
    {
        const char* what;
        QByteArray layout;
        bool staysFloating;
    };
    const Case cases[] = {
        { "both numbers -1: out of sight", damaged, false },
        { "in sight, 32767 x 65535", floating(10, 10, 32767, 65535), true },
        { "in sight, 300 x 40", floating(10, 10, 300, 40), true },
    };
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    for (const Case& c : cases) {
        QMainWindow window;
        window.setCentralWidget(new QWidget);
        QToolBar* bar = window.addToolBar(QStringLiteral("bar"));
        bar->setObjectName(QStringLiteral("bar"));
        bar->addAction(QStringLiteral("tool"));
        window.resize(600, 300);
        window.show();
        ASSERT_TRUE(DockLayoutCheck::Apply(c.layout, window)) << c.what;
        EXPECT_EQ(bar->isFloating(), c.staysFloating) << c.what;
        if (bar->isFloating()) {
            EXPECT_LE(bar->width(), screen.width()) << c.what;
            EXPECT_LE(bar->height(), screen.height()) << c.what;
        }
    }
    DockLayoutCheck::checkingProgram = checking;
}

} // namespace
