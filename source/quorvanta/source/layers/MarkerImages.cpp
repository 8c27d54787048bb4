#include "layers/MarkerImages.h"

#include "layers/PointMarker.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace {

struct Key
{
    int symbol;
    int size;
    QRgb fill;
    QRgb outline;
    bool fillValid;
    bool outlineValid;

    bool operator==(const Key& other) const
    {
        return symbol == other.symbol && size == other.size && fill == other.fill && outline == other.outline
               && fillValid == other.fillValid && outlineValid == other.outlineValid;
    }
};

struct KeyHash
{
    size_t operator()(const Key& key) const
    {
        size_t h = std::hash<quint64>()((quint64(key.fill) << 32) | key.outline);
        h ^= std::hash<int>()((key.symbol << 20) ^ (key.size << 2) ^ (key.fillValid << 1) ^ int(key.outlineValid))
             + 0x9e3779b9 + (h << 6) + (h >> 2);
        return h;
    }
};

// The image's centre pixel is the marker's origin; the margin holds the widest marker of the size,
// the X with its square caps.
int Margin(int size) { return size / 2 + size / 5 + 6; }

// Qt blends an image row in runs of eight pixels aligned on the device, and the pixels before the
// first and after the last whole run with masked loads and stores, which some processors (AMD's)
// take several times longer over; a part of a run that is wholly transparent is passed over without
// a store. Seven transparent columns on each side keep every covered pixel of a row in whole runs,
// wherever on the device the row starts.
constexpr int kRunPadding = 7;

// A marker's image cut to the rows it covers and to the columns it covers widened by the run
// padding, and where its top left lies from the marker's centre pixel.
struct Marker
{
    QImage image;
    QPoint corner;
};

// The rows and columns that hold a pixel other than zero: the transparent rest of the square would
// be blended too, for nothing (a premultiplied transparent pixel leaves the device as it was), and
// for a small marker it is most of the square.
QRect CoveredPixels(const QImage& image)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

Marker Render(const Key& key, const QColor& fill, const QColor& outline)
{
    const int margin = Margin(key.size);
    QImage image(2 * margin + 1, 2 * margin + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(margin, margin);
        PointMarker::Draw(&painter, key.symbol, key.size, fill, outline);
    }
    const QRect covered = CoveredPixels(image);
    if (covered.isEmpty())
        return {};
    // Columns beyond the square's come out of the copy transparent.
    const QRect kept = covered.adjusted(-kRunPadding, 0, kRunPadding, 0);
    return { image.copy(kept), kept.topLeft() - QPoint(margin, margin) };
}

} // namespace

bool MarkerImages::Draw(QPainter* painter, int symbol, int size, const QColor& fill, const QColor& outline)
{
    const QTransform& world = painter->worldTransform();
    const QPointF origin(world.dx(), world.dy());
    return DrawAround(painter, origin, origin, symbol, size, fill, outline);
}

bool MarkerImages::DrawAt(QPainter* painter, const QPointF& device, int symbol, int size, const QColor& fill,
                          const QColor& outline)
{
    return DrawAround(painter, device, QPointF(), symbol, size, fill, outline);
}

bool MarkerImages::DrawAround(QPainter* painter, const QPointF& point, const QPointF& offset, int symbol, int size,
                              const QColor& fill, const QColor& outline)
{
    if (size <= 0 || size > kMaxSize || symbol < 0 || symbol >= PointMarker::kSymbolCount)
        return false;
    const QPaintDevice* device = painter->device();
    if (!device || device->devType() == QInternal::Printer || device->devicePixelRatioF() != 1.0
        || !painter->testRenderHint(QPainter::Antialiasing) || painter->opacity() != 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || painter->deviceTransform().type() > QTransform::TxTranslate)
        return false;
    const Key key { symbol, size, fill.rgba(), outline.rgba(), fill.isValid(), outline.isValid() };
    thread_local std::unordered_map<Key, Marker, KeyHash> images;
    // A map draws run after run of markers of one look: the last image found is tried first.
    thread_local Key lastKey {};
    thread_local const Marker* lastMarker = nullptr;
    if (!lastMarker || !(key == lastKey)) {
        auto found = images.find(key);
        if (found == images.end()) {
            if (images.size() >= size_t(kMaxImages))
                images.clear();
            found = images.emplace(key, Render(key, fill, outline)).first;
        }
        lastKey = key;
        lastMarker = &found->second;
    }
    // A marker that covers no pixel, of transparent colours, is drawn as nothing.
    if (lastMarker->image.isNull())
        return true;
    // The image's top left on whole device pixels, expressed around the painter's origin.
    const QPointF corner(std::round(point.x()) - offset.x() + lastMarker->corner.x(),
                         std::round(point.y()) - offset.y() + lastMarker->corner.y());
    painter->drawImage(corner, lastMarker->image);
    return true;
}
