#pragma once
// Fixtures of the graphics-item tests: a colour and a size scheme that have no value for chosen
// objects, a spatial tree built from a few lines and polygons, and offscreen rendering of items.

#include "GeographyFixtures.h"
#include "layers/LayerLook.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MLayerSizeScheme.h"
#include "schemes/MLayerSymbolScheme.h"
#include "MAttributes.h"
#include "schemes/MColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"
#include "schemes/MSizeScheme.h"

#include <QGraphicsItem>
#include <QHash>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

inline QPolygonF Ring(std::initializer_list<QPointF> points) { return QPolygonF(QVector<QPointF>(points)); }

// One colour for every object but those it was told have no value.
class GappedColorScheme : public MColorScheme
{
public:
    GappedColorScheme(const QColor& color, const QSet<int>& missing)
        : MColorScheme(Single), mColor(color), mMissing(missing)
    {
    }
    void Save(QDataStream&) const override {}
    void Restore(QDataStream&) override {}
    QString WriteXml() const override { return QString(); }
    bool GetColor(const QList<VELT_ConstDataContainer>&, int index, QColor* color, int* brush, int* pen) const override
    {
        if (mMissing.contains(index))
            return false;
        *color = mColor;
        *brush = mColor.isValid() ? 1 : 0;
        *pen = mColor.isValid() ? 1 : 0;
        return true;
    }

private:
    QColor mColor;
    QSet<int> mMissing;
};

class GappedSizeScheme : public MSizeScheme
{
public:
    GappedSizeScheme(int size, const QSet<int>& missing) : MSizeScheme(Single), mSize(size), mMissing(missing) {}
    void Save(QDataStream&) const override {}
    void Restore(QDataStream&) override {}
    QList<QPair<QString, int>> GetLegendEntries() const override { return {}; }
    bool GetValue(const VELT_ConstDataContainer&, int index, int* size) const override
    {
        if (mMissing.contains(index))
            return false;
        *size = mSize;
        return true;
    }
    int GetMaximumValue() const override { return mSize; }

private:
    int mSize;
    QSet<int> mMissing;
};

// A look whose schemes give every object the same fill, line, width 1, point size and symbol. The
// schemes are kept here and the look points at them, so it is neither copied nor moved; a test
// may put other schemes in their place.
class SingleLook : public LayerLook
{
public:
    SingleLook(const QColor& fill, const QColor& line, int pointSize = 6, int symbol = 0)
        : fillColors(new MSingleColorScheme(fill, 1, 1), DataId(-1)),
          lineColors(new MSingleColorScheme(line, 1, 1), DataId(-1)),
          lineWidths(new MSingleSizeScheme(1), DataId(-1), false),
          pointSizes(new MSingleSizeScheme(pointSize), DataId(-1), false),
          symbols(DataId(-1), new MSingleSymbolScheme(symbol), false)
    {
        mFillColorScheme = &fillColors;
        mLineColorScheme = &lineColors;
        mLineWidthScheme = &lineWidths;
        mPointSizeScheme = &pointSizes;
        mSymbolScheme = &symbols;
    }
    SingleLook(const SingleLook&) = delete;
    SingleLook& operator=(const SingleLook&) = delete;

    MLayerColorScheme fillColors;
    MLayerColorScheme lineColors;
    MLayerSizeScheme lineWidths;
    MLayerSizeScheme pointSizes;
    MLayerSymbolScheme symbols;
};

// Attributes of n objects with the selection (layer 1) and neighbour (layer 2) layers.
inline std::unique_ptr<MAttributes> Attributes(int n, const QSet<unsigned>& selected = {},
                                               const QSet<unsigned>& neighbours = {})
{
    auto attributes = std::make_unique<MAttributes>(n);
    while (attributes->GetAttributeCount() < 3)
        attributes->AddAttribute();
    attributes->SetAttributeIds(1, selected, true);
    attributes->SetAttributeIds(2, neighbours, true);
    return attributes;
}

// A geometry store of one chain per object over [0, 100]; record ids in object order.
class ItemGeography
{
public:
    explicit ItemGeography(const QVector<TreeObject*>& objects, const Rect2D& bounds = Rect2D { 0, 100, 0, 100 })
    {
        VELTBuilder builder(RectInT(bounds, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (TreeObject* object : objects)
            builder.CreateChain({ object }, { timeRange(0, 100, true, true) }, -1);
        const QString path = mFolder.filePath(QStringLiteral("items.geo"));
        if (builder.Finish(path.toLocal8Bit().constData(), nullptr))
            mStore = OpenGeography<Kestrels>(path.toStdString());
    }

    const HilbertTree* Tree() const { return mStore ? mStore->GetRTree() : nullptr; }
    // The record of the chain made in the given place, or -1.
    int RecordOf(int chainIndex)
    {
        if (mRecords.isEmpty() && Tree())
            for (int id : Tree()->GetAllRecordIds()) {
                HilbertTreeRecordLoader loan(Tree(), id);
                mRecords.insert(loan.Record()->GetChainId(), id);
            }
        return mRecords.value(chainIndex, -1);
    }

private:
    QHash<int, int> mRecords;
    QTemporaryDir mFolder;
    std::unique_ptr<Kestrels> mStore;
};

// The scene rendered 1:1 (scene unit = pixel, y down) into a white image of the given size, or
// through the given world transform.
inline QImage Render(QGraphicsScene& scene, int width, int height, const QTransform& world = QTransform())
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(world);
    const QList<QGraphicsItem*> items = scene.items(Qt::AscendingOrder);
    for (QGraphicsItem* item : items) {
        painter.save();
        painter.setTransform(item->sceneTransform(), true);
        item->paint(&painter, nullptr, nullptr);
        painter.restore();
    }
    return image;
}

// The items alone in a scene of their own, rendered as above; the items are handed back.
inline QImage RenderItems(std::initializer_list<QGraphicsItem*> items, int width, int height,
                          const QTransform& world = QTransform())
{
    QGraphicsScene scene;
    for (QGraphicsItem* item : items)
        scene.addItem(item);
    const QImage image = Render(scene, width, height, world);
    for (QGraphicsItem* item : items)
        scene.removeItem(item);
    return image;
}
