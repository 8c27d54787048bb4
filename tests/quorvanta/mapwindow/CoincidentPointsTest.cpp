// A map of points that all lie at one place, as rows geocoded to one address import: shown and left
// idle, the program keeps answering events and stays near the size of its data; a click on the dot
// selects the one point drawn on top, a rubber band over the dot selects every point, and the band
// moved off the dot and back deselects and selects them all again, each answered at once. 1,000
// points and 100,000 points behave alike.

#include "../mapcanvas/MapFixture.h"

#include "map/MMapWindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <iostream>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

const QPointF kPlace(5, 5);
// Longer than Qt's two seconds after which a scene's tree index takes in new items.
constexpr int kIdleMs = 3000;
// What the user waits for at most: for the event loop during the idle spell, and for each click
// and drag step.
constexpr qint64 kAnswerMs = 1000;
#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer pads every block and holds up to 256 MiB of freed ones back: the same map takes
// about five times the resident memory it takes in a release build (1,000 points: 345 MiB against 70).
constexpr double kMostResidentMiB = 2048;
#else
constexpr double kMostResidentMiB = 1024;
#endif

// The process's resident memory in MiB, from the kernel's status of the process.
double ResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// The milliseconds that one user action takes to be answered: the action and what it left the
// event loop to do, the repaint of what it changed among it.
template <typename Action>
qint64 Timed(Action action)
{
    QElapsedTimer clock;
    clock.start();
    action();
    QApplication::processEvents();
    return clock.elapsed();
}

} // namespace

class CoincidentPointsTest : public MapFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        const int n = GetParam();
        VELTBuilder builder(
            RectInT(Rect2D { kPlace.x(), kPlace.x(), kPlace.y(), kPlace.y() }, timeRange(0, 100, true, true)), nullptr,
            nullptr);
        for (int i = 0; i < n; ++i)
            builder.CreateChain({ new KRPoint(kPlace.x(), kPlace.y()) }, { Range("[0,100]") }, i);
        place = Register(builder, QStringLiteral("place"));
        ASSERT_TRUE(place);
        ASSERT_EQ(place->GetObjectCount(), unsigned(n));
    }

    void TearDown() override
    {
        delete window.data();
        MapFixture::TearDown();
    }

    int SelectedCount() const { return int(place->GetAttributes(0)->GetStateCount(1, true)); }
    bool Selected(int object) const { return place->GetAttributes(0)->GetAttribute(1, unsigned(object)); }

    QPointer<MMapWindow> window;
    MGeoVectorData* place = nullptr;
};

TEST_P(CoincidentPointsTest, TheMapAnswersAtOnceIdleAndToClicksAndBands)
{
    const int n = GetParam();
    window = new MMapWindow(DateOnly);
    window->resize(500, 400);
    DataId none(-1);
    ASSERT_TRUE(window->AddGeography(place, QStringLiteral("place"), &none, 0));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    MMapCanvas* canvas = window->GetMapCanvas();
    QWidget* viewport = canvas->viewport();
    const QPoint dot = canvas->mapFromScene(kPlace);
    ASSERT_TRUE(viewport->rect().contains(dot));
    QTRY_VERIFY_WITH_TIMEOUT(Grab(*canvas).pixelColor(dot) != kBackground, 20000);

    // Left alone, the program handles every event within the answer time.
    QElapsedTimer idle;
    idle.start();
    qint64 lastBeat = 0;
    qint64 longestGap = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, idle.elapsed() - lastBeat);
        lastBeat = idle.elapsed();
    });
    beat.start(20);
    while (idle.elapsed() < kIdleMs)
        QTest::qWait(20);
    beat.stop();
    longestGap = std::max(longestGap, idle.elapsed() - lastBeat);
    EXPECT_LT(longestGap, kAnswerMs) << n << " points";
    EXPECT_LT(ResidentMiB(), kMostResidentMiB) << n << " points, idle";

    // A click on the dot selects the one point on top: the last drawn, the last object.
    const qint64 click =
        Timed([&] { QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, canvas->mapFromScene(kPlace)); });
    EXPECT_LT(click, kAnswerMs);
    EXPECT_EQ(SelectedCount(), 1);
    EXPECT_TRUE(Selected(n - 1));
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(QStringLiteral("1 object selected")))
        << window->statusBar()->currentMessage().toStdString();

    // A band drawn from beside the dot over it selects every point; each step answers at once. The
    // band stops at the edge of the world, which is the dot.
    const QPoint from = dot - QPoint(40, 40);
    const QPoint to = dot + QPoint(40, 40);
    qint64 drawn = Timed([&] { QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from); });
    for (const QPoint& step : { from + QPoint(8, 8), dot - QPoint(20, 20), dot + QPoint(20, 20), to })
        drawn = std::max(drawn, Timed([&] { DragTo(viewport, step); }));
    drawn = std::max(drawn, Timed([&] { QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to); }));
    EXPECT_LT(drawn, kAnswerMs) << n << " points, band drawn";
    EXPECT_EQ(SelectedCount(), n);
    EXPECT_EQ(window->GetSelectionText(), QStringLiteral("Objects selected: %1").arg(n));

    // The band, held inside and moved off the dot, lets every point go; moved back, it takes them
    // all again. The view follows the band as it goes, so each move aims at a point of the world.
    const QPointF grip = canvas->mapToScene(canvas->mapFromScene(kPlace) - QPoint(20, 20));
    const QPointF off = grip + QPointF(100 * canvas->mapToScene(QRect(0, 0, 1, 1)).boundingRect().width(), 0);
    const auto pixel = [&](const QPointF& world) { return canvas->mapFromScene(world); };
    qint64 moved = Timed([&] { QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pixel(grip)); });
    moved = std::max(moved, Timed([&] { DragTo(viewport, pixel(off)); }));
    EXPECT_EQ(SelectedCount(), 0);
    moved = std::max(moved, Timed([&] { DragTo(viewport, pixel(grip)); }));
    moved = std::max(moved, Timed([&] { QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pixel(grip)); }));
    EXPECT_LT(moved, kAnswerMs) << n << " points, band moved";
    EXPECT_EQ(SelectedCount(), n);
    const double resident = ResidentMiB();
    EXPECT_LT(resident, kMostResidentMiB) << n << " points, after the selections";
    std::cout << n << " points: longest idle gap " << longestGap << " ms, click " << click << " ms, slowest band step "
              << drawn << " ms, slowest moved band step " << moved << " ms, " << resident << " MiB resident"
              << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Points, CoincidentPointsTest, ::testing::Values(1000, 100000));
