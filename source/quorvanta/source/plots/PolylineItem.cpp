#include "plots/PolylineItem.h"

#include "plots/PolylineLayer.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Fewer polylines than this are not worth a thread of their own.
constexpr size_t kLinesPerThread = 4096;
// More threads than this mostly add covers to merge.
constexpr int kMostThreads = 8;

// The pixels a set of strokes covers, in an area of the device: level and upright runs go into
// running sums per row and per column, the pixels of slanted strokes into a mask.
class PixelCover
{
public:
    PixelCover(int width, int height)
        : mWidth(width), mHeight(height), mRows(size_t(width + 1) * size_t(height), 0),
          mColumns(size_t(height + 1) * size_t(width), 0), mMask(size_t(width) * size_t(height), 0)
    {
    }

    // A stroke of the pen width from a to b, in device pixels of the area.
    void Stroke(QPointF a, QPointF b, int pen)
    {
        // Clipped to the area and a pen's width round it first, so that the pixels fit in an int;
        // most segments lie inside and need no cutting.
        const double margin = pen + 1.0;
        if (!(Inside(a, margin) && Inside(b, margin)) && !Clip(a, b, margin))
            return;
        const int x0 = Floor(a.x()), y0 = Floor(a.y());
        const int x1 = Floor(b.x()), y1 = Floor(b.y());
        const int before = (pen - 1) / 2, after = pen / 2;
        if (y0 == y1) {
            for (int y = y0 - before; y <= y0 + after; ++y)
                Row(y, std::min(x0, x1) - before, std::max(x0, x1) + after);
            return;
        }
        if (x0 == x1) {
            for (int x = x0 - before; x <= x0 + after; ++x)
                Column(x, std::min(y0, y1) - before, std::max(y0, y1) + after);
            return;
        }
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const int steps = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
        for (int i = 0; i <= steps; ++i) {
            const int x = Floor(a.x() + dx * i / steps), y = Floor(a.y() + dy * i / steps);
            for (int py = y - before; py <= y + after; ++py)
                for (int px = x - before; px <= x + after; ++px)
                    if (px >= 0 && py >= 0 && px < mWidth && py < mHeight)
                        mMask[size_t(py) * size_t(mWidth) + size_t(px)] = 1;
        }
    }

    // Takes in the pixels another cover of the same area covers.
    void Add(const PixelCover& other)
    {
        std::transform(mRows.begin(), mRows.end(), other.mRows.begin(), mRows.begin(), std::plus<int>());
        std::transform(mColumns.begin(), mColumns.end(), other.mColumns.begin(), mColumns.begin(), std::plus<int>());
        std::transform(mMask.begin(), mMask.end(), other.mMask.begin(), mMask.begin(), std::bit_or<uchar>());
    }

    // Writes the colour into every covered pixel of the image.
    void Paint(QImage& image, QRgb color)
    {
        for (int x = 0; x < mWidth; ++x) {
            int covered = 0;
            const int* column = mColumns.data() + size_t(x) * size_t(mHeight + 1);
            for (int y = 0; y < mHeight; ++y) {
                covered += column[y];
                if (covered > 0)
                    mMask[size_t(y) * size_t(mWidth) + size_t(x)] = 1;
            }
        }
        for (int y = 0; y < mHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            const int* row = mRows.data() + size_t(y) * size_t(mWidth + 1);
            const uchar* mask = mMask.data() + size_t(y) * size_t(mWidth);
            int covered = 0;
            for (int x = 0; x < mWidth; ++x) {
                covered += row[x];
                if (covered > 0 || mask[x])
                    line[x] = color;
            }
        }
    }

private:
    void Row(int y, int left, int right)
    {
        left = std::max(left, 0);
        right = std::min(right, mWidth - 1);
        if (y < 0 || y >= mHeight || left > right)
            return;
        int* row = mRows.data() + size_t(y) * size_t(mWidth + 1);
        ++row[left];
        --row[right + 1];
    }

    void Column(int x, int top, int bottom)
    {
        top = std::max(top, 0);
        bottom = std::min(bottom, mHeight - 1);
        if (x < 0 || x >= mWidth || top > bottom)
            return;
        int* column = mColumns.data() + size_t(x) * size_t(mHeight + 1);
        ++column[top];
        --column[bottom + 1];
    }

    bool Inside(const QPointF& p, double margin) const
    {
        return p.x() >= -margin && p.y() >= -margin && p.x() <= mWidth + margin && p.y() <= mHeight + margin;
    }

    // For values that fit in an int.
    static int Floor(double v)
    {
        const int i = int(v);
        return v < i ? i - 1 : i;
    }

    // Cuts the segment to the area widened by the margin; false when it misses it.
    bool Clip(QPointF& a, QPointF& b, double margin) const
    {
        return PolylineLayer::ClipSegment(a, b, QRectF(-margin, -margin, mWidth + 2 * margin, mHeight + 2 * margin));
    }

    int mWidth;
    int mHeight;
    std::vector<int> mRows;
    std::vector<int> mColumns;
    std::vector<uchar> mMask;
};

} // namespace

PolylineItem::PolylineItem(const PolylineLayer* layer) : mLayer(layer) { BoundsChanged(); }

void PolylineItem::BoundsChanged()
{
    prepareGeometryChange();
    Invalidate();
    mBounds = BoundsAround(mLayer->GetBounds());
}

QRectF PolylineItem::boundingRect() const { return mBounds; }

void PolylineItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    if (mLayer->ShownLines().empty() || !mLayer->IsVisible())
        return;
    // The layer's schemes may have changed since the picture of the unselected lines was drawn.
    const QRgb color = mLayer->LineColor().rgba();
    const int width = mLayer->LineWidth();
    if (color != mDrawnColor || width != mDrawnWidth) {
        mDrawnColor = color;
        mDrawnWidth = width;
        Invalidate();
    }
    mDevice = QSize(painter->device()->width(), painter->device()->height());
    PaintLayers(painter, option, &mLayer->ShownLines(), std::max(width, mLayer->SelectedLineWidth()) + 2);
}

void PolylineItem::DrawUnselected(QImage& image, const QRect& area, const QTransform& toDevice) const
{
    DrawLines(image, area, toDevice, false);
}

void PolylineItem::DrawSelected(QImage& image, const QRect& area, const QTransform& toDevice) const
{
    DrawLines(image, area, toDevice, true);
}

void PolylineItem::DrawLines(QImage& image, const QRect& area, const QTransform& toDevice, bool selectedOnly) const
{
    const std::vector<PolylineLayer::Polyline>& lines = mLayer->GetPolylines();
    const std::vector<QPointF>& points = mLayer->GetPoints();
    const SelectionBytes selection(mLayer->GetAttributes());
    const int pen = selectedOnly ? mLayer->SelectedLineWidth() : mLayer->LineWidth();
    const QRgb color = qPremultiply((selectedOnly ? mLayer->SelectedLineColor() : mLayer->LineColor()).rgba());
    // A graph's view only scales and moves: the full transform is the exception.
    const bool plain = toDevice.type() <= QTransform::TxScale;
    const double sx = toDevice.m11(), sy = toDevice.m22();
    const double width = mDevice.width(), height = mDevice.height();
    // Within a pixel outside the device, a point is moved onto the device's edge pixel.
    const auto onEdge = [](double v, double size) {
        if (v >= -1.0 && v < 0.0)
            return 0.0;
        if (v >= size && v < size + 1.0)
            return size - 0.5;
        return v;
    };
    const auto device = [&](const QPointF& p) {
        const QPointF at = plain ? QPointF(sx * p.x() + toDevice.dx(), sy * p.y() + toDevice.dy()) : toDevice.map(p);
        return QPointF(onEdge(at.x(), width) - area.left(), onEdge(at.y(), height) - area.top());
    };
    const std::vector<unsigned>& shown = mLayer->ShownLines();
    const auto drawn = [&](unsigned index) { return !selectedOnly || selection.IsSelected(lines[index].object); };
    // Brushing mostly finds no selected polyline at all: then nothing is set up.
    if (std::none_of(shown.begin(), shown.end(), drawn))
        return;
    const auto coverRange = [&](size_t from, size_t to, PixelCover& cover) {
        for (size_t k = from; k < to; ++k) {
            if (!drawn(shown[k]))
                continue;
            const PolylineLayer::Polyline& line = lines[shown[k]];
            QPointF start = device(points[line.first]);
            for (unsigned i = 1; i < line.count; ++i) {
                const QPointF end = device(points[line.first + i]);
                cover.Stroke(start, end, pen);
                start = end;
            }
        }
    };
    // The strokes of many polylines are shared out between threads, each covering into pixels of
    // its own, made here so that the threads allocate nothing; the union does not depend on who
    // drew what.
    const size_t threads = std::clamp<size_t>(shown.size() / kLinesPerThread, 1,
                                              size_t(std::clamp(QThread::idealThreadCount(), 1, kMostThreads)));
    std::vector<std::unique_ptr<PixelCover>> covers;
    for (size_t t = 0; t < threads; ++t)
        covers.push_back(std::make_unique<PixelCover>(area.width(), area.height()));
    const auto share = [&](size_t t) {
        coverRange(shown.size() * t / threads, shown.size() * (t + 1) / threads, *covers[t]);
    };
    std::vector<std::thread> workers;
    std::vector<size_t> left;
    for (size_t t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(share, t);
        } catch (const std::system_error&) {
            // No thread to be had: the share is drawn here.
            left.push_back(t);
        }
    }
    share(0);
    for (size_t t : left)
        share(t);
    for (std::thread& worker : workers)
        worker.join();
    PixelCover* total = covers.front().get();
    for (size_t t = 1; t < covers.size(); ++t)
        total->Add(*covers[t]);
    total->Paint(image, color);
}
