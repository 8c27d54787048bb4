#include "plots/SymbolSprites.h"

#include "schemes/PointSymbols.h"

#include <QPainter>

#include <algorithm>

namespace {

// Points coloured by a continuous ramp may each have their own look: beyond this many the
// sprites are painted afresh.
constexpr size_t kMostSprites = 512;
constexpr int kSolid = 1;

} // namespace

const SymbolSprites::Sprite& SymbolSprites::SpriteOf(const Look& look)
{
    const auto found = mSprites.find(look);
    if (found != mSprites.end())
        return found->second;
    if (mSprites.size() >= kMostSprites)
        mSprites.clear();
    const auto [symbol, size, fill, outline] = look;
    // Room for the widest symbol and its strokes on every side of the centre.
    const int half = std::max(size, 0) + 4;
    QImage canvas(2 * half + 1, 2 * half + 1, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        PointSymbols::Draw(&painter, QPointF(half, half), QString(), symbol, size, kSolid, kSolid,
                           QColor::fromRgba(fill), QColor::fromRgba(outline));
    }
    // Only the painted pixels are kept, so that each point copies no more than its symbol.
    QRect painted;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(line[x]) != 0)
                painted |= QRect(x, y, 1, 1);
    }
    Sprite sprite { canvas.copy(painted), painted.topLeft() - QPoint(half, half) };
    return mSprites.emplace(look, std::move(sprite)).first->second;
}

void SymbolSprites::Draw(QImage& image, int x, int y, int symbol, int size, QRgb fill, QRgb outline)
{
    const Sprite& sprite = SpriteOf(Look { symbol, size, fill, outline });
    if (sprite.image.isNull())
        return;
    const QPoint origin = QPoint(x, y) + sprite.offset;
    const QRect target = QRect(origin, sprite.image.size()) & image.rect();
    for (int row = target.top(); row <= target.bottom(); ++row) {
        const auto* from = reinterpret_cast<const QRgb*>(sprite.image.constScanLine(row - origin.y()));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = target.left(); column <= target.right(); ++column) {
            const QRgb source = from[column - origin.x()];
            const int alpha = qAlpha(source);
            if (alpha == 255) {
                to[column] = source;
            } else if (alpha != 0) {
                // Premultiplied "source over": the sprite's pixel plus what shows through it.
                const QRgb under = to[column];
                const int keep = 255 - alpha;
                to[column] = qRgba(qRed(source) + qRed(under) * keep / 255, qGreen(source) + qGreen(under) * keep / 255,
                                   qBlue(source) + qBlue(under) * keep / 255, alpha + qAlpha(under) * keep / 255);
            }
        }
    }
}
