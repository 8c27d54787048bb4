// A movie of a map whose squares come and go: A exists from 1 to 4 January, B from 5 to 10
// January, C throughout. Exported from 1 to 10 January at a 4-day step, each frame decoded by
// ffmpeg shows A's fill only on 1 January, B's from 5 January on, and C's always; the map is back
// at its own time afterwards.

#include "../mapcanvas/MapFixture.h"
#include "MovieProbe.h"

#include "movie/AnimatedWindowFrames.h"
#include "movie/MovieExport.h"

#include <algorithm>

namespace {

qint64 Day(int day) { return TimeAPI::ConvertFromDate(QDate(2000, 1, day)); }

std::string Span(int first, int last)
{
    return "[" + std::to_string(Day(first)) + "," + std::to_string(Day(last)) + "]";
}

// The stand-in map window with what movie export reads of an animated canvas window: its canvas,
// its time range and step, and an UpdateTime that moves the canvas, as the map window's does.
class MovieMapWindow : public StandInMapWindow
{
public:
    MovieMapWindow()
    {
        mCanvas = canvas;
        SetTimeRange(Day(1), Day(10));
    }
    TimeStep GetTimeStep() const override
    {
        TimeStep step;
        step.days = 4;
        return step;
    }
    void UpdateTime(qint64 to, bool force) override
    {
        StandInMapWindow::UpdateTime(to, force);
        canvas->UpdateTime(to, DateOnly);
    }
};

class MapMovieTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        timed = AddTimedSquares();
        ASSERT_TRUE(timed);
        window.time = Day(3);
        window.resize(400, 200);
        layer = new MMapLayer(MLayer::Polygons, timed);
        ASSERT_TRUE(layer->CreateGraphicsItems());
        window.canvas->AddGeoLayer(layer, 0);
        layer->SetFillColorScheme(CategoryFills(timed, TimeStamp(Day(1), Day(10), true, true)));
        window.canvas->UpdateTime(window.time, DateOnly);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(DrawingDone());
    }

    void TearDown() override
    {
        window.canvas->ShutDownLayers();
        MapFixture::TearDown();
    }

    // The layer's worker has done what the view shows.
    bool DrawingDone()
    {
        return QTest::qWaitFor([this] { return CanvasFrameSource::IsSettled(*window.canvas); }, 10000);
    }

    MGeoVectorData* AddTimedSquares()
    {
        VELTBuilder builder(RectInT(Rect2D { 0, 50, 0, 10 }, timeRange(Day(1), Day(10), true, true)), nullptr, nullptr);
        builder.CreateChain({ new KRPolygon(Square(0, 0, 10)) }, { Range(Span(1, 4)) }, 0);
        builder.CreateChain({ new KRPolygon(Square(20, 0, 10)) }, { Range(Span(5, 10)) }, 1);
        builder.CreateChain({ new KRPolygon(Square(40, 0, 10)) }, { Range(Span(1, 10)) }, 2);
        return Register(builder, QStringLiteral("timed"));
    }

    MovieMapWindow window;
    MGeoVectorData* timed = nullptr;
    MMapLayer* layer = nullptr;
};

TEST_F(MapMovieTest, FramesShowTheSquaresOfTheirDay)
{
    QTemporaryDir out;
    MovieExport::Settings settings;
    settings.output = out.filePath(QStringLiteral("map.avi"));
    settings.width = 300;
    settings.startTime = Day(1);
    settings.endTime = Day(10);
    settings.step = window.GetTimeStep();
    AnimatedWindowFrames source(&window);
    ASSERT_TRUE(MovieExport(source).Export(settings));

    const QSize canvas = source.GetCanvasSize();
    const int width = 300;
    const int height = MovieExport::FrameHeight(width, canvas);
    const auto stream = MovieProbe::VideoStream(settings.output);
    EXPECT_EQ(stream.value("nb_read_frames").toInt(), 4);
    EXPECT_EQ(stream.value("height").toInt(), height);
    const QByteArray rgb = MovieProbe::DecodeRgb(settings.output);

    // The viewport drawn into the frame at one scale for both axes, from the top-left corner.
    const QSize viewport = window.canvas->viewport()->size();
    const double ratio = std::min(double(width) / viewport.width(), double(height) / viewport.height());
    auto frameColor = [&](int frame, const QPointF& world) {
        const QPointF pixel = QPointF(window.canvas->mapFromScene(world)) * ratio;
        return MovieProbe::RgbAt(rgb, frame, width, height, int(pixel.x()), int(pixel.y()));
    };
    const struct
    {
        int frame;
        QColor a;
        QColor b;
    } frames[] = {
        { 0, kFillA, kBackground }, // 1 January
        { 1, kBackground, kFillB }, // 5 January
        { 2, kBackground, kFillB }, // 9 January
        { 3, kBackground, kFillB }, // 10 January
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.frame);
        EXPECT_EQ(frameColor(f.frame, { 5, 5 }), f.a);
        EXPECT_EQ(frameColor(f.frame, { 25, 5 }), f.b);
        EXPECT_EQ(frameColor(f.frame, { 45, 5 }), kFillC);
        EXPECT_EQ(frameColor(f.frame, { 15, 5 }), kBackground);
    }

    // Back at 3 January: A drawn, B not.
    EXPECT_EQ(window.time, Day(3));
    ASSERT_TRUE(DrawingDone());
    const QImage image = Grab(*window.canvas);
    EXPECT_EQ(image.pixelColor(window.canvas->mapFromScene(QPointF(5, 5))), kFillA);
    EXPECT_EQ(image.pixelColor(window.canvas->mapFromScene(QPointF(25, 5))), kBackground);
}

} // namespace
