#include "Shapefile/ShapeObjectsAhead.h"

#include "KRPolygon.h"
#include "Shapefile/ShapeParts.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>

namespace {
// Records made per window: enough to keep every core busy, few enough to keep memory small.
constexpr int kWindow = 2048;
} // namespace

ShapeObjectsAhead::ShapeObjectsAhead(SHPHandle shp, int shapeType, bool polygonFlag, bool settleSimplicity,
                                     QVector<int> order)
    : mShp(shp), mShapeType(shapeType), mPolygonFlag(polygonFlag), mSettleSimplicity(settleSimplicity),
      mOrder(std::move(order))
{
}

ShapeObjectsAhead::~ShapeObjectsAhead()
{
    for (std::size_t i = std::size_t(mNext - mWindowStart); i < mWindow.size(); ++i)
        qDeleteAll(mWindow[i].objects);
}

QVector<KRObject*> ShapeObjectsAhead::Next()
{
    if (mNext >= mOrder.size())
        return {};
    if (mNext - mWindowStart >= int(mWindow.size()))
        MakeWindow();
    Made& made = mWindow[std::size_t(mNext - mWindowStart)];
    ++mNext;
    if (made.failure)
        std::rethrow_exception(made.failure);
    QVector<KRObject*> objects;
    objects.swap(made.objects);
    return objects;
}

void ShapeObjectsAhead::MakeWindow()
{
    mWindowStart = mNext;
    const int count = std::min(kWindow, int(mOrder.size()) - mNext);
    mWindow.clear();
    mWindow.resize(std::size_t(count));
    // A record that cannot be read has no parts to make anything of.
    std::vector<QList<QPolygonF>> parts(static_cast<std::size_t>(count));
    std::vector<const QList<QPolygonF>*> read(static_cast<std::size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        try {
            if (ReadShapeParts(mShp, mOrder[mNext + i], parts[std::size_t(i)]))
                read[std::size_t(i)] = &parts[std::size_t(i)];
        } catch (...) {
            mWindow[std::size_t(i)].failure = std::current_exception();
        }
    }
    auto make = [&](int i) {
        Made& made = mWindow[std::size_t(i)];
        if (!made.failure)
            Make(made, read[std::size_t(i)]);
    };
    // Points and lines are cheap to make, and the line maker reports through shared state.
    if (!IsPolygonShapeType(mShapeType)) {
        for (int i = 0; i < count; ++i)
            make(i);
        return;
    }
    std::vector<int> indexes(static_cast<std::size_t>(count));
    std::iota(indexes.begin(), indexes.end(), 0);
    QtConcurrent::blockingMap(indexes, make);
}

void ShapeObjectsAhead::Make(Made& made, const QList<QPolygonF>* parts) const
{
    if (!parts)
        return;
    try {
        made.objects = MakeShapeObjects(*parts, mShapeType, mPolygonFlag);
    } catch (...) {
        made.failure = std::current_exception();
        return;
    }
    if (!mSettleSimplicity || made.objects.isEmpty())
        return;
    // The answer is kept in the polygon; a polygon that cannot answer does so again when asked.
    if (const KRPolygon* polygon = dynamic_cast<const KRPolygon*>(made.objects.front())) {
        try {
            polygon->IsSimple();
        } catch (...) {
        }
    }
}
