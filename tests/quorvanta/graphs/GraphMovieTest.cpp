// The animation of a histogram window exported as a user does it, through "Export animation" in
// its "&Graph" menu: four points whose values sit in the first bin from 1 to 3 January, in the
// last from 4 to 6 January and one in each bin from 7 to 10 January, exported from 1 to 10 January
// at a step of three days. ffprobe and ffmpeg read the movie back (four frames at one frame a
// second, of the chosen width, bars where each day has them), the frames are named by their day
// inside the chosen folder, and the window is back at its own day afterwards.

#include "../importdialogs/DialogScript.h"
#include "../mapcanvas/MapFixture.h"
#include "../movie/MovieProbe.h"
#include "DrawnGraph.h"
#include "ShownBarCounts.h"
#include "UserTyping.h"

#include "TimeAPI.h"
#include "base/ProcessValues.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "map/MGeoLayerCanvas.h"
#include "movie/ExportAnimationDlg.h"

#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>

#include <algorithm>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

qint64 Day(int day) { return TimeAPI::ConvertFromDate(QDate(2000, 1, day)); }

// A bar's fill, as decoded from a movie frame or read from an image.
bool IsBar(const QColor& color) { return std::abs(qGray(color.rgb()) - 128) < 40; }
bool IsBackground(const QColor& color) { return qGray(color.rgb()) > 225; }

} // namespace

class GraphMovieTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        VELTBuilder builder(RectInT(Rect2D { 0, 4, 0, 1 }, timeRange(Day(1), Day(10), true, true)), nullptr, nullptr);
        const std::string life = "[" + std::to_string(Day(1)) + "," + std::to_string(Day(10)) + "]";
        for (int i = 0; i < 4; ++i)
            builder.CreateChain({ new KRPoint(i, 0.5) }, { Range(life) }, i);
        four = Register(builder, QStringLiteral("four"));
        ASSERT_TRUE(four);
        MVectorDataSource* source = four->GetVectorDataSource();
        const int id =
            source->NewVectorDataset(QStringLiteral("v"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        const struct
        {
            int first, last;
            QVector<double> values;
        } stamps[] = { { 1, 3, { 1, 1, 1, 1 } }, { 4, 6, { 4, 4, 4, 4 } }, { 7, 10, { 1, 2, 3, 4 } } };
        for (int s = 0; s < 3; ++s)
            ASSERT_TRUE(source->AddTimeSliceValues(id, 0,
                                                   TimeStamp(Day(stamps[s].first), Day(stamps[s].last), true, true),
                                                   stamps[s].values, {}, true, true));
        window = new MAnimatedGraphWindow(DateOnly);
        window->resize(640, 480);
        ASSERT_TRUE(GraphWindowSetup::SetupHistogram(4, DataId(id), *window, four, QString()));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The user was last in the test's folder, where the choosers start.
        ProcessValues::lastFolder = dir.path();
        window->GoToTime(Day(5), true, false);
        ASSERT_EQ(ShownBarCounts(Graph()), (QVector<int> { 0, 0, 0, 4 }));
    }
    void TearDown() override
    {
        delete window.data();
        ProcessValues::lastFolder.clear();
        MapFixture::TearDown();
    }

    MHistogramWidget* Graph() const { return dynamic_cast<MHistogramWidget*>(window->GetGraphWidget()); }
    MGeoLayerCanvas* Canvas() const { return Graph()->GetLayerCanvas(); }

    // The export dialog filled in: 1 to 10 January every three days, the width, the format
    // ("BMP frames" one entry below "AVI"); then OK, which asks for the file or folder.
    DialogScript::Step FillExport(int width, bool frames)
    {
        return [width, frames](QWidget* modal) {
            auto* dialog = qobject_cast<ExportAnimationDlg*>(modal);
            ASSERT_TRUE(dialog);
            if (frames)
                QTest::keyClick(dialog->formatComboBox, Qt::Key_Down);
            EXPECT_EQ(dialog->formatComboBox->currentText(),
                      frames ? QStringLiteral("BMP frames") : QStringLiteral("AVI"));
            Retype(dialog->mYearSpinBox, QStringLiteral("0"));
            Retype(dialog->mMonthSpinBox, QStringLiteral("0"));
            Retype(dialog->mDaySpinBox, QStringLiteral("3"));
            Retype(dialog->mAnimationWidthSpinBox, QString::number(width));
            DialogScript::Click(dialog, "OKButton");
        };
    }
    void ExportAnimation()
    {
        for (QAction* action : window->GetGraphMenu()->actions())
            if (action->text() == QLatin1String("Export animation")) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no Export animation entry";
    }
    // The frame pixel of a world point, the viewport drawn from the frame's corner at one scale.
    QPoint FramePixel(const QPointF& world, const QSize& frame) const
    {
        const QSize viewport = Canvas()->viewport()->size();
        const double ratio =
            std::min(double(frame.width()) / viewport.width(), double(frame.height()) / viewport.height());
        const QPointF pixel = QPointF(Canvas()->mapFromScene(world)) * ratio;
        return QPoint(int(pixel.x()), int(pixel.y()));
    }

    QTemporaryDir dir;
    MGeoVectorData* four = nullptr;
    QPointer<MAnimatedGraphWindow> window;
};

// The bins run from 1 to 4 in steps of 0.75 and up to four objects high: the middle of the first
// and of the last bin at half height, and the first bin a quarter high.
const QPointF kFirstBinMiddle(1.375, 2);
const QPointF kLastBinMiddle(3.625, 2);
const QPointF kFirstBinLow(1.375, 0.5);

TEST_F(GraphMovieTest, TheMovieHoldsAFrameForEachStepAtOneASecondAndTheChosenWidth)
{
    const QImage shown = DrawnGraph(Graph());
    const QSize viewport = Canvas()->viewport()->size();
    const int width = viewport.width() / 2;
    // The frame's height keeps the viewport's shape, truncated.
    const int height = width * viewport.height() / viewport.width();
    DialogScript script;
    script.On("ExportAnimationDlg", FillExport(width, false));
    script.On("QFileDialog", DialogScript::TypePath(dir.filePath("graph")));
    ExportAnimation();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join(", ").toStdString();

    const QString movie = dir.filePath("graph.avi");
    ASSERT_TRUE(QFileInfo::exists(movie));
    const auto stream = MovieProbe::VideoStream(movie);
    // 1, 4, 7 and 10 January.
    EXPECT_EQ(stream.value("nb_read_frames").toInt(), 4);
    EXPECT_EQ(stream.value("r_frame_rate"), QStringLiteral("1/1"));
    EXPECT_EQ(stream.value("width").toInt(), width);
    EXPECT_EQ(stream.value("height").toInt(), height);

    const QByteArray rgb = MovieProbe::DecodeRgb(movie);
    const QSize frame(width, height);
    auto at = [&](int index, const QPointF& world) {
        const QPoint p = FramePixel(world, frame);
        return MovieProbe::RgbAt(rgb, index, width, height, p.x(), p.y());
    };
    EXPECT_TRUE(IsBar(at(0, kFirstBinMiddle)));
    EXPECT_TRUE(IsBackground(at(0, kLastBinMiddle)));
    EXPECT_TRUE(IsBackground(at(1, kFirstBinMiddle)));
    EXPECT_TRUE(IsBar(at(1, kLastBinMiddle)));
    for (const int later : { 2, 3 }) {
        SCOPED_TRACE(later);
        EXPECT_TRUE(IsBackground(at(later, kFirstBinMiddle)));
        EXPECT_TRUE(IsBar(at(later, kFirstBinLow)));
    }

    // The window is back at 5 January, with that day's bars.
    EXPECT_EQ(window->GetCurrentTime(), Day(5));
    EXPECT_EQ(ShownBarCounts(Graph()), (QVector<int> { 0, 0, 0, 4 }));
    EXPECT_EQ(DrawnGraph(Graph()), shown);
}

TEST_F(GraphMovieTest, FramesAreNamedByTheirDayInsideTheChosenFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("frames")));
    const QSize viewport = Canvas()->viewport()->size();
    const int width = viewport.width();
    DialogScript script;
    script.On("ExportAnimationDlg", FillExport(width, true));
    script.On("QFileDialog", DialogScript::TypePath(dir.filePath("frames")));
    ExportAnimation();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();

    QDir frames(dir.filePath("frames"));
    QStringList names = frames.entryList(QDir::Files);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QStringList { "1 Jan 2000.bmp", "10 Jan 2000.bmp", "4 Jan 2000.bmp", "7 Jan 2000.bmp" }));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    const QSize frame(width, width * viewport.height() / viewport.width());
    const struct
    {
        const char* name;
        bool firstBin;
        bool lastBin;
    } expected[] = { { "1 Jan 2000.bmp", true, false }, { "4 Jan 2000.bmp", false, true } };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const QImage image(frames.filePath(QString::fromLatin1(e.name)));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), frame);
        EXPECT_EQ(IsBar(image.pixelColor(FramePixel(kFirstBinMiddle, frame))), e.firstBin);
        EXPECT_EQ(IsBar(image.pixelColor(FramePixel(kLastBinMiddle, frame))), e.lastBin);
    }
    EXPECT_EQ(window->GetCurrentTime(), Day(5));
    EXPECT_EQ(ShownBarCounts(Graph()), (QVector<int> { 0, 0, 0, 4 }));
}
