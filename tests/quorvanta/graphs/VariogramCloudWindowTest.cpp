// The variogram cloud of meuse log(zinc) within 500 in its graph window beside a map of the meuse
// points, as a user meets it: the pairs gstat finds (tests/data/variogram/meuse_cloud.txt) drawn at
// their pixels, the cells of the two-dimensional histogram in greys by the pairs R counts into them,
// a rubber band over the highest pairs selecting both objects of each in the map and drawing the
// pair lines there, a click on a point of the map marking every pair of that object, the divisions
// control, the record read back; and the inputs that give no cloud or no window.

#include "../mapcanvas/MapFixture.h"
#include "../../variograms/computations/VariogramReference.h"

#include "LoadingVersionScope.h"
#include "base/ProgramServices.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "plots/MVariogramCloudLayer.h"
#include "plots/MVariogramCloudWidget.h"
#include "layers/MLayerProperties.h"
#include "map/MGeoLayerCanvas.h"
#include "VELT_Progress.h"

#include <QBuffer>
#include <QCheckBox>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "QtWaitsFailTests.h"

namespace {

// Opens a variogram cloud window beside a map of the same points, works both through mouse and
// keyboard events, and compares what they draw and count with gstat's pair list. The fixture
// registers the points and their values; ShowMap and OpenCloud then make the windows, and the
// accessors read through those window pointers, so a window has to exist before its accessors are
// used. In the first test the expected cell counts, pair counts and selections are worked out from
// the reference pairs rather than asked of the layer. The two windows meet in the selection of the
// shared geography, which SelectedObjects reads.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// One row of the reference. The two object numbers are used directly as indexes into the fixture's
// places and as members of the selection, so they count from 0.
struct ReferencePair
{
    int first;
    int second;
    double dist;
    double gamma;
};

// gstat's pairs of meuse log(zinc) within 500.
QVector<ReferencePair> GstatPairs()
{
    QVector<ReferencePair> pairs;
    // The first field names the cloud a row belongs to, and rows under another name are skipped;
    // the two objects, the distance and the semivariance follow in that order.
    for (const QStringList& row : VariogramReference::Rows(QStringLiteral("meuse_cloud.txt")))
        if (row.at(0) == QLatin1String("all500"))
            pairs.append({ row.at(1).toInt(), row.at(2).toInt(), row.at(3).toDouble(), row.at(4).toDouble() });
    return pairs;
}

// Compares channel by channel and ignores alpha. With the default tolerance a grey of 100 matches
// 98 to 102, which absorbs rounding in the colour arithmetic.
bool Near(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// The highlight colour (255, 146, 0), also as the rubber band that stays over the plot tints it:
// red above green above blue.
bool Highlighted(const QColor& c) { return c.red() > c.green() + 20 && c.green() > c.blue() + 20; }

// A point two pixels wide covers the pixel it falls on or those beside it, whichever way the
// transform rounds; at the plot's edge only the part inside is drawn.
template <class Test>
bool PixelNear(const QImage& image, const QPoint& pixel, const Test& test)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            // The search covers a square of 5 by 5 pixels around the expected one, and a single
            // hit is enough.
            const QPoint at = pixel + QPoint(dx, dy);
            // The bounds are tested first, because QImage gives an invalid colour outside the
            // image, whose channels read as 0 and would pass for black.
            if (image.rect().contains(at) && test(image.pixelColor(at)))
                return true;
        }
    return false;
}

bool ColourNear(const QImage& image, const QPoint& pixel, const QColor& colour)
{
    return PixelNear(image, pixel, [&colour](const QColor& c) { return Near(c, colour); });
}

bool HighlightNear(const QImage& image, const QPoint& pixel) { return PixelNear(image, pixel, Highlighted); }

// The moves between press and release make this a drag and not a click. They stop at each quarter
// of the way and end exactly on the target: from (2, 2) to (402, 42) the first is at (102, 12) and
// the fourth at (402, 42).
void Drag(QWidget* viewport, const QPoint& from, const QPoint& to)
{
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step)
        DragTo(viewport, from + (to - from) * step / 4);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

class VariogramCloudWindowTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        // The replacement captures this fixture, so TearDown has to clear it before the fixture is
        // gone. Title and text are joined as "title: text", the form in which the cases of the
        // last test give their expected warning.
        ProgramServices::warningBox = [this](const QString& title, const QString& text) {
            warnings << title + ": " + text;
        };
        const VariogramPairInput points = VariogramReference::Points(QStringLiteral("meuse_points.txt"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // points being there.
        ASSERT_EQ(points.positions.size(), 155);
        places = points.positions;
        meuse = AddPlaces(places, QStringLiteral("meuse"));
        ASSERT_TRUE(meuse);
        zinc = Dataset(meuse, QStringLiteral("log(zinc)"), points.values);
    }

    void TearDown() override
    {
        // The windows go before the base fixture is torn down. The pointers are null for a window
        // that was never made or is already deleted, and deleting null does nothing.
        delete cloudWindow.data();
        delete mapWindow.data();
        ProgramServices::warningBox = nullptr;
        // The budget is static and outlives the fixture; without this the 10 set by the last
        // test's final case would carry over to whichever test runs next.
        MVariogramCloudLayer::memoryBudget = qint64(1) << 30;
        MapFixture::TearDown();
    }

    MGeoVectorData* AddPlaces(const QVector<QPointF>& at, const QString& name)
    {
        // The box starts inside out, so the first point replaces all four bounds. The points (0,
        // 0), (0, 0) and (3, 0) end with x from 0 to 3 and y from 0 to 0.
        Rect2D box { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL };
        for (const QPointF& p : at)
            box = Rect2D { std::min(box.xmin, p.x()), std::max(box.xmax, p.x()), std::min(box.ymin, p.y()),
                           std::max(box.ymax, p.y()) };
        VELTBuilder builder(RectInT(box, timeRange(0, 100, true, true)), nullptr, nullptr);
        // The point at position i becomes chain i, the number shared by places, the dataset values
        // and the reference pairs. Points at the same place stay separate objects, on which the
        // pair at distance 0 in the last test depends.
        for (int i = 0; i < at.size(); ++i)
            builder.CreateChain({ new KRPoint(at[i].x(), at[i].y()) }, { Range("[0,100]") }, i);
        return Register(builder, name);
    }

    static DataId Dataset(MGeoVectorData* geography, const QString& name, const QVector<double>& values)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        // One time slice, as long as the geography's own time range, holds a value for each object
        // in order. The check is not a fatal one because googletest's ASSERT macros need a
        // function that returns void.
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), values, {}, true, true));
        return DataId(id);
    }

    // The map of the points, their selection filled in the highlight colour.
    void ShowMap()
    {
        mapWindow = new StandInMapWindow(QStringLiteral("Meuse map"));
        mapLayer = new MMapLayer(MLayer::Points, meuse);
        ASSERT_TRUE(mapLayer->CreateGraphicsItems());
        mapWindow->canvas->AddGeoLayer(mapLayer, 0);
        // The properties are changed in a local variable and take effect on the layer only when
        // they are set back.
        MLayerProperties properties = mapLayer->GetProperties();
        properties.drawSelectedFill = true;
        properties.selectedFillColor = kHighlight;
        properties.selectedFillPattern = 1;
        mapLayer->SetProperties(properties);
        meuse->AddObjectManager(mapLayer);
        mapWindow->canvas->UpdateTime(mapWindow->time, DateOnly);
        mapWindow->resize(500, 400);
        mapWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mapWindow.data()));
        // The zoom waits until the window is exposed and its viewport laid out, because MapPixel
        // depends on the transform that results.
        mapWindow->canvas->ZoomToFit();
    }

    // The cloud window as the program's command opens it.
    MGeoLayer* OpenCloud(MGeoData* geography, DataId dataset, double range, double angle = 0, double tolerance = 90,
                         double bandwidth = 0)
    {
        // With the default angle and tolerance the cloud takes pairs in every direction: 90
        // degrees to either side of the angle cover them all, since a pair has no forward or
        // backward.
        GraphRequests::Request request;
        request.kind = MVariogramCloudWidget::kRecordTag;
        request.geography = geography;
        request.datasets = { dataset };
        request.range = range;
        request.angle = angle;
        request.angleTolerance = tolerance;
        request.bandwidth = bandwidth;
        cloudWindow = new MAnimatedGraphWindow(DateOnly);
        cloudWindow->resize(500, 350);
        // This holds even for the cases that end without a cloud; a cancel or a lack of memory
        // shows only in the null layer that SetUp returns. The window itself exists by then and is
        // left for the caller or TearDown to delete.
        EXPECT_TRUE(GraphWindowSetup::CanSetUp(request));
        return GraphWindowSetup::SetUp(*cloudWindow, request);
    }

    MVariogramCloudWidget* Graph() const { return dynamic_cast<MVariogramCloudWidget*>(cloudWindow->GetGraphWidget()); }
    // Gives null when there is no cloud widget, whereas Canvas and the functions built on it need
    // one.
    MVariogramCloudLayer* Layer() const { return Graph() ? Graph()->GetCloudLayer() : nullptr; }
    MGeoLayerCanvas* Canvas() const { return Graph()->GetLayerCanvas(); }
    // The grab renders the viewport anew, and its pixels share the viewport coordinates that
    // mapFromScene returns, so CloudPixel can index the image directly.
    QImage CloudImage() const { return Canvas()->viewport()->grab().toImage(); }
    QPoint CloudPixel(double x, double y) const { return Canvas()->mapFromScene(QPointF(x, y)); }
    QImage MapImage() const { return mapWindow->canvas->viewport()->grab().toImage(); }
    QPoint MapPixel(int object) const { return mapWindow->canvas->mapFromScene(places[object]); }
    // Reads the selection from the geography and not from either window, so it shows what both
    // have to follow.
    QSet<int> SelectedObjects() const
    {
        QSet<int> objects;
        MAttributes* layers = meuse->GetAttributes(0);
        for (int i = 0; i < layers->GetSize(); ++i)
            if (layers->GetAttribute(1, unsigned(i)))
                objects.insert(i);
        return objects;
    }

    QStringList warnings;
    QVector<QPointF> places;
    MGeoVectorData* meuse = nullptr;
    DataId zinc;
    QPointer<StandInMapWindow> mapWindow;
    MMapLayer* mapLayer = nullptr;
    QPointer<MAnimatedGraphWindow> cloudWindow;
};

TEST_F(VariogramCloudWindowTest, PairsAtTheirPixelsSelectAndFollowTheMap)
{
    ShowMap();
    ASSERT_TRUE(OpenCloud(meuse, zinc, 500));
    cloudWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cloudWindow.data()));
    MVariogramCloudLayer* layer = Layer();
    ASSERT_TRUE(layer);
    // The cells follow the canvas's shape once its size has settled.
    QTRY_VERIFY_WITH_TIMEOUT(!Canvas()->IsResizePending(), 5000);
    EXPECT_EQ(cloudWindow->windowTitle(), QStringLiteral("Variogram cloud: log(zinc)"));
    EXPECT_EQ(Graph()->GetYAxisTitle(), QStringLiteral("Semivariance"));
    const QVector<ReferencePair> r = GstatPairs();
    // The count must agree before anything else, as the steps below index into the reference
    // pairs.
    ASSERT_EQ(int(layer->GetPairs().size()), r.size());
    // The world reaches from 0 to the range and from 0 to half the squared spread of the values.
    const double low = std::log(113.0), high = std::log(1839.0);
    EXPECT_EQ(Canvas()->GetWorldRect().left(), 0);
    EXPECT_EQ(Canvas()->GetWorldRect().width(), 500);
    // A pair's semivariance is half the squared difference of its values, so none can exceed this
    // height: the logarithms of 113 and 1839 lie about 2.79 apart, which gives about 3.89.
    EXPECT_NEAR(Canvas()->GetWorldRect().height(), 0.5 * (high - low) * (high - low), 1e-12);

    // The histogram first: the fullest cell of R's pairs is black, a cell of one pair light grey.
    ASSERT_TRUE(layer->mShowHistogram);
    const int columns = layer->mDivisions, rows = layer->mRows;
    EXPECT_EQ(columns, 100);
    // The rows follow the viewport's shape so that cells come out about square: 100 divisions on a
    // viewport of 400 by 300 give 75 rows.
    EXPECT_EQ(rows, int(100.0 * Canvas()->viewport()->height() / Canvas()->viewport()->width()));
    const QRectF world = Canvas()->GetWorldRect();
    QVector<int> counts(columns * rows, 0);
    for (const ReferencePair& p : r) {
        // Truncation picks the cell: columns are 5 wide, so a distance of 237.4 falls in column
        // 47. A pair exactly at the right or top edge would land one past the last cell, and the
        // test below leaves it out.
        const int c = int(p.dist / (world.width() / columns)), row = int(p.gamma / (world.height() / rows));
        if (c < columns && row < rows)
            ++counts[c + columns * row];
    }
    const int fullest = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
    // The search gives the end position when no cell holds exactly one pair, which the assertion
    // after it catches before the cell is used.
    const int single = int(std::find(counts.begin(), counts.end(), 1) - counts.begin());
    ASSERT_LT(single, counts.size());
    // Undoes the numbering of the cells: with 100 columns, cell 247 is column 47 of row 2, and its
    // centre lies at a distance of 237.5.
    const auto cellCentre = [&](int cell) {
        return CloudPixel((cell % columns + 0.5) * world.width() / columns,
                          (cell / columns + 0.5) * world.height() / rows);
    };
    EXPECT_EQ(layer->mMaxBinCount, counts[fullest]);
    // The grey falls with the logarithm of the count. One pair has logarithm 0, which leaves 0.9
    // of 255, cut to 229; the fullest cell would come to -0.1, below black, hence the plain black
    // expected of it.
    const int grey = int((0.9 - std::log(1.0) / std::log(double(counts[fullest]))) * 255);
    EXPECT_EQ(layer->CellCount(fullest % columns, fullest / columns), counts[fullest]);
    QTRY_VERIFY_WITH_TIMEOUT(Near(CloudImage().pixelColor(cellCentre(fullest)), Qt::black), 5000);
    EXPECT_TRUE(Near(CloudImage().pixelColor(cellCentre(single)), QColor(grey, grey, grey)));

    // Points: every pair black at its pixel.
    QCheckBox* histogram = Graph()->GetHistogramCheckBox();
    ASSERT_TRUE(histogram);
    QTest::mouseClick(histogram, Qt::LeftButton);
    EXPECT_FALSE(layer->mShowHistogram);
    // Painting follows the click only when events are processed, so the first pair is waited for;
    // one image taken afterwards then serves for the whole list.
    QTRY_VERIFY_WITH_TIMEOUT(ColourNear(CloudImage(), CloudPixel(r[0].dist, r[0].gamma), Qt::black), 5000);
    {
        const QImage image = CloudImage();
        for (const ReferencePair& p : r)
            ASSERT_TRUE(ColourNear(image, CloudPixel(p.dist, p.gamma), Qt::black)) << p.first << " " << p.second;
    }

    // A rubber band over the highest pairs, down to the widest gap between the ten highest, selects
    // both objects of each in the map and draws their lines there.
    layer->mConnectPairs = true;
    QVector<ReferencePair> byGamma = r;
    std::sort(byGamma.begin(), byGamma.end(),
              [](const ReferencePair& a, const ReferencePair& b) { return a.gamma > b.gamma; });
    // Counts the pairs above the widest gap, the first one on a tie. For semivariances 3.8, 3.7,
    // 3.1 and 3.0 the gap of 0.6 after the second pair wins, so two are taken and the cut lies at
    // 3.4.
    int taken = 1;
    for (int k = 1; k < 10; ++k)
        if (byGamma[k - 1].gamma - byGamma[k].gamma > byGamma[taken - 1].gamma - byGamma[taken].gamma)
            taken = k;
    const double cut = (byGamma[taken - 1].gamma + byGamma[taken].gamma) / 2;
    // Pixel rows grow downwards, so the lower pair has the larger y. More than 8 pixels between
    // them keep the band's edge clear of points that are drawn wider than one pixel.
    ASSERT_GT(CloudPixel(0, byGamma[taken].gamma).y() - CloudPixel(0, byGamma[taken - 1].gamma).y(), 8);
    QSet<int> highest;
    // An object that occurs in several of these pairs enters the set once, so the set can be
    // smaller than twice the number of pairs.
    for (int k = 0; k < taken; ++k)
        highest << byGamma[k].first << byGamma[k].second;
    QWidget* plot = Canvas()->viewport();
    Drag(plot, QPoint(2, 2), QPoint(plot->width() - 2, CloudPixel(0, cut).y()));
    EXPECT_EQ(SelectedObjects(), highest);
    // Only the pairs inside the band count, even where the selected objects also form other pairs
    // among themselves.
    EXPECT_EQ(layer->SelectedPairCount(), taken);
    EXPECT_EQ(mapLayer->GetPairLinkCount(), taken);
    QTRY_VERIFY_WITH_TIMEOUT(Near(MapImage().pixelColor(MapPixel(*highest.begin())), kHighlight), 5000);
    for (int object : highest)
        EXPECT_TRUE(Near(MapImage().pixelColor(MapPixel(object)), kHighlight)) << object;
    QTRY_VERIFY_WITH_TIMEOUT(HighlightNear(CloudImage(), CloudPixel(byGamma[0].dist, byGamma[0].gamma)), 5000);

    // A click on one point of the map marks every pair of that object, as first or second, and the
    // lines go.
    const int object = r[0].first;
    QTest::mouseClick(mapWindow->canvas->viewport(), Qt::LeftButton, Qt::NoModifier, MapPixel(object));
    EXPECT_EQ(SelectedObjects(), QSet<int> { object });
    EXPECT_EQ(mapLayer->GetPairLinkCount(), 0);
    int touching = 0;
    for (const ReferencePair& p : r)
        touching += p.first == object || p.second == object;
    EXPECT_EQ(layer->SelectedPairCount(), touching);
    // The first reference pair contains the clicked object by construction, so it is a sure one to
    // wait for.
    QTRY_VERIFY_WITH_TIMEOUT(HighlightNear(CloudImage(), CloudPixel(r[0].dist, r[0].gamma)), 5000);
    {
        const QImage image = CloudImage();
        for (const ReferencePair& p : r) {
            if (p.first == object || p.second == object) {
                EXPECT_TRUE(HighlightNear(image, CloudPixel(p.dist, p.gamma))) << p.first << " " << p.second;
            }
        }
    }

    // Back to the histogram with half the divisions: the cell of the marked pairs takes the
    // highlight colour.
    QTest::mouseClick(histogram, Qt::LeftButton);
    QSpinBox* divisions = Graph()->GetDivisionsSpinBox();
    ASSERT_TRUE(divisions);
    EXPECT_EQ(divisions->minimum(), 10);
    EXPECT_EQ(divisions->maximum(), 1000);
    EXPECT_EQ(divisions->singleStep(), 10);
    divisions->setFocus();
    // Selecting the old number first makes the typed digits replace it instead of joining it, and
    // Enter commits the entry.
    divisions->selectAll();
    QTest::keyClicks(divisions, QStringLiteral("50"));
    QTest::keyClick(divisions, Qt::Key_Enter);
    EXPECT_EQ(layer->mDivisions, 50);
    EXPECT_EQ(layer->mRows, int(50.0 * Canvas()->viewport()->height() / Canvas()->viewport()->width()));
    // With 50 divisions a column is 10 wide, so a distance of 237.4 now falls in column 23.
    const int c = int(r[0].dist / (world.width() / 50)), row = int(r[0].gamma / (world.height() / layer->mRows));
    EXPECT_TRUE(layer->IsCellSelected(c, row));
    QTRY_VERIFY_WITH_TIMEOUT(Highlighted(CloudImage().pixelColor(CloudPixel(
                                 (c + 0.5) * world.width() / 50, (row + 0.5) * world.height() / layer->mRows))),
                             5000);
}

TEST_F(VariogramCloudWindowTest, RecordReadsBackTheCloudAndItsSettings)
{
    // Angle, tolerance and bandwidth all differ from OpenCloud's defaults, so a setting that was
    // not written or not read back would show.
    ASSERT_TRUE(OpenCloud(meuse, zinc, 300, 45, 22.5, 100));
    MVariogramCloudLayer* layer = Layer();
    ASSERT_TRUE(layer);
    layer->mDivisions = 40;
    layer->mConnectPairs = true;
    layer->mPointSize = 4;
    layer->ShowHistogram(false);
    const size_t pairs = layer->GetPairs().size();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        Graph()->Save(out);
    }
    MVariogramCloudWidget read;
    {
        LoadingVersionScope scope(serializationVersionNumber);
        QDataStream in(bytes);
        read.Restore(in);
        EXPECT_EQ(in.status(), QDataStream::Ok);
        // Reading must use up exactly the bytes written; a remainder would mean that Save and
        // Restore disagree about the record.
        EXPECT_TRUE(in.atEnd());
    }
    MVariogramCloudLayer* back = read.GetCloudLayer();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetDataId(), zinc);
    EXPECT_EQ(back->mRange, 300);
    EXPECT_EQ(back->mAngle, 45);
    EXPECT_EQ(back->mAngleTolerance, 22.5);
    EXPECT_EQ(back->mBandwidth, 100);
    EXPECT_EQ(back->mDivisions, 40);
    EXPECT_TRUE(back->mConnectPairs);
    EXPECT_FALSE(back->mShowHistogram);
    EXPECT_EQ(back->mPointSize, 4);
    EXPECT_EQ(back->GetPairs().size(), pairs);
    EXPECT_EQ(read.GetYAxisTitle(), QStringLiteral("Semivariance"));

    // A layer record cut short, or with divisions no control gives, is damage.
    for (int cut : { 4, 9 }) {
        // Each cut gets a fresh widget, stream and version scope. Bytes are taken from the end of
        // the record, and any status other than Ok counts as damage noticed.
        MVariogramCloudWidget damaged;
        LoadingVersionScope scope(serializationVersionNumber);
        QDataStream in(bytes.left(bytes.size() - cut));
        damaged.Restore(in);
        EXPECT_NE(in.status(), QDataStream::Ok) << cut;
    }
}

TEST_F(VariogramCloudWindowTest, InputsThatGiveNoCloudOrNoWindow)
{
    struct Case
    {
        const char* what;
        QVector<double> values;
        double range;
        bool cancel;
        qint64 budget;
        // Whether a layer is expected. The pair count and height are compared only when there is
        // one, so their values in the cancelled and the memory case have no effect.
        bool window;
        int pairs;
        // Half the squared spread of the values: 1, 2 and 4 give 0.5 * 3 * 3 = 4.5. Constant
        // values would give 0, and the layer is expected to use 1 instead.
        double height;
        // Empty means that no box may appear, which also holds for the cancelled case.
        const char* warning;
    };
    // Three points at (0, 0), (0, 0) and (3, 0).
    const Case cases[] = {
        { "constant data: a vertical range of 1", { 2, 2, 2 }, 5, false, qint64(1) << 30, true, 3, 1.0, "" },
        { "range 0: only the pair at one place", { 1, 2, 4 }, 0, false, qint64(1) << 30, true, 1, 4.5, "" },
        { "cancel while the pairs are made", { 1, 2, 4 }, 5, true, qint64(1) << 30, false, 0, 4.5, "" },
        { "not memory enough",
          { 1, 2, 4 },
          5,
          false,
          10,
          false,
          0,
          4.5,
          "Insufficient memory: Sorry, there is insufficient memory to create the variogram cloud" },
    };
    for (const Case& c : cases) {
        warnings.clear();
        MGeoVectorData* three = AddPlaces({ { 0, 0 }, { 0, 0 }, { 3, 0 } }, QStringLiteral("three"));
        ASSERT_TRUE(three);
        const DataId values = Dataset(three, QStringLiteral("v"), c.values);
        MVariogramCloudLayer::memoryBudget = c.budget;
        // The user presses Cancel once the progress dialog is up.
        QTimer press;
        // A timer with interval 0 fires whenever events are processed, so it gets its turn while
        // OpenCloud is still working. It keeps polling until a progress bar is in use, asks once
        // for the cancel and stops.
        QObject::connect(&press, &QTimer::timeout, [&press] {
            if (VELT_Progress::UsingProgressBar()) {
                VELT_Progress::RequestCancel();
                press.stop();
            }
        });
        if (c.cancel)
            press.start(0);
        MGeoLayer* layer = OpenCloud(three, values, c.range);
        EXPECT_EQ(layer != nullptr, c.window) << c.what;
        EXPECT_EQ(warnings.join(QStringLiteral("; ")).toStdString(), c.warning) << c.what;
        if (layer) {
            EXPECT_EQ(int(Layer()->GetPairs().size()), c.pairs) << c.what;
            EXPECT_EQ(Layer()->GetBounds().ymax, c.height) << c.what;
        } else {
            // Either outcome will do: no cloud widget in the window, or a widget without a layer.
            EXPECT_TRUE(!Graph() || !Graph()->GetCloudLayer()) << c.what;
        }
        // The window goes first, while the geography it was opened on still exists. The geography
        // is then taken out of the controller's collection before it is deleted, so that no
        // dangling pointer stays there for the next case or TearDown.
        delete cloudWindow.data();
        controller.GetGeoData().remove(three->GetId());
        delete three;
    }
}
