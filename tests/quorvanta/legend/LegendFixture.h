#pragma once
// A legend pane bound to the squares map: the stand-in map window answers the pane as a map window
// does (its canvas and time format, the layer rows' requests, the layers that drops add, which it
// records), and helpers drive the pane as a user would: right-click menus, check boxes, and
// drags answered with the drag events a drop target receives.

#include "../mapcanvas/MapFixture.h"

#include "KRLine.h"
#include "LegendDriving.h"
#include "legend/LayerItem.h"
#include "legend/LegendItem.h"
#include "legend/LegendSchemeItem.h"
#include "legend/MListPane.h"
#include "legend/MapLegendOwner.h"
#include "legend/VariableItem.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <functional>
#include <memory>

class LegendMapWindow : public StandInMapWindow, public MapLegendOwner
{
    Q_OBJECT

public:
    explicit LegendMapWindow(const QString& name = QStringLiteral("Squares map"), TimeFormat format = DateOnly)
        : StandInMapWindow(name), format(format), pane(std::make_unique<MListPane>(this))
    {
    }
    // The pane goes first: its rows point at the canvas's layers.
    ~LegendMapWindow() override { pane.reset(); }

    struct Addition
    {
        MGeoData* geography;
        QString name;
        DataId dataset;
        int position;
    };

    MMapCanvas* GetLegendCanvas() const override { return canvas; }
    TimeFormat GetLegendTimeFormat() const override { return format; }
    void ShowLegendLayerProperties(MLayer* layer, int tab) override { propertiesTabs << qMakePair(layer, tab); }
    void AddLegendLayerCopy(MGeoData* geography, const MLayerProperties& properties, int position) override
    {
        MMapLayer* layer = AddLayer(geography, QString(), position);
        layer->SetProperties(properties);
        pane->UpdateLayerEntry(layer);
        copies << layer;
    }
    void AddLegendGeography(MGeoData* geography, const QString& name, const DataId& dataset, int position) override
    {
        additions << Addition { geography, name, dataset, position };
        AddLayer(geography, name, position);
    }

    // A layer of the vector geography in the canvas at the position, with its legend rows.
    MMapLayer* AddLayer(MGeoData* geography, const QString& name, int position)
    {
        auto* vector = qobject_cast<MVectorData*>(geography);
        auto* layer = new MMapLayer(MLayer::Polygons, vector);
        layer->CreateGraphicsItems();
        if (!name.isEmpty())
            layer->SetName(name);
        canvas->AddGeoLayer(layer, position);
        canvas->UpdateTime(time, DateOnly);
        pane->AddLayerItem(layer);
        QObject::connect(layer, &MGeoLayer::LayerChangedSignal, pane.get(), &MListPane::UpdateLayerEntry);
        return layer;
    }

    TimeFormat format;
    std::unique_ptr<MListPane> pane;
    QList<QPair<MLayer*, int>> propertiesTabs;
    QList<Addition> additions;
    QList<MLayer*> copies;
    QList<MLayer*> removed;
    QList<MLayer*> propertiesAsked;
    QList<MLayer*> shown;
    QList<MLayer*> hidden;

public slots:
    void RemoveLayerSlot(MLayer* layer) { removed << layer; }
    void ShowLayerProperties(MLayer* layer) { propertiesAsked << layer; }

protected slots:
    void ShowLayerSlot(MLayer* layer)
    {
        shown << layer;
        canvas->ShowLayer(layer->GetLayerId());
    }
    void HideLayerSlot(MLayer* layer)
    {
        hidden << layer;
        canvas->HideLayer(layer->GetLayerId());
    }
};

class LegendFixture : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        window = std::make_unique<LegendMapWindow>();
    }

    void TearDown() override
    {
        MListPane::dragRunner = [](QDrag* drag) { drag->exec(Qt::MoveAction); };
        for (LegendMapWindow* map : { window.get(), other.get() })
            if (map)
                map->canvas->ShutDownLayers();
        other.reset();
        window.reset();
        MapFixture::TearDown();
    }

    MListPane* Pane() const { return window->pane.get(); }

    // The pane shown beside nothing, tall enough for every row.
    static void Show(MListPane* pane)
    {
        pane->resize(300, 700);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane));
    }

    // A layer of the geography at the position of the window's canvas with its legend rows.
    MMapLayer* Layer(MGeoVectorData* geography, int kind, const QString& name, int position = 0,
                     LegendMapWindow* map = nullptr)
    {
        map = map ? map : window.get();
        auto* layer = new MMapLayer(kind, geography);
        EXPECT_TRUE(layer->CreateGraphicsItems());
        layer->SetName(name);
        map->canvas->AddGeoLayer(layer, position);
        map->canvas->UpdateTime(map->time, DateOnly);
        map->pane->AddLayerItem(layer);
        // As the map window wires a layer: its changes rebuild its rows.
        QObject::connect(layer, &MGeoLayer::LayerChangedSignal, map->pane.get(), &MListPane::UpdateLayerEntry);
        return layer;
    }

    MGeoVectorData* AddLines()
    {
        VELTBuilder builder(RectInT(Rect2D { 0, 20, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        builder.CreateChain({ new KRLine(QVector<QPointF> { { 0, 0 }, { 10, 10 } }) }, { Range("[0,100]") }, 0);
        builder.CreateChain({ new KRLine(QVector<QPointF> { { 10, 0 }, { 20, 10 } }) }, { Range("[0,100]") }, 1);
        return Register(builder, QStringLiteral("roads"));
    }

    // A decimal dataset of the geography, one value per object; NaN marks a missing value.
    DataId Values(MGeoVectorData* geography, const QString& name, const QVector<double>& values)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        QSet<int> missing;
        QVector<double> stored = values;
        for (int i = 0; i < values.size(); ++i)
            if (std::isnan(values[i])) {
                missing.insert(i);
                stored[i] = 0;
            }
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), stored, missing, true, true));
        return DataId(id);
    }

    static QStringList Texts(const QTreeWidgetItem* parent) { return LegendDriving::Texts(parent); }
    static QStringList TopTexts(const QTreeWidget* tree) { return LegendDriving::TopTexts(tree); }
    static QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text)
    {
        return LegendDriving::Child(parent, text);
    }

    static QStringList LayerNames(const MLayerCanvas* canvas)
    {
        QStringList names;
        for (MLayer* layer : canvas->GetLayers())
            names << layer->GetName();
        return names;
    }

    static QPoint Centre(QTreeWidget* tree, QTreeWidgetItem* item) { return LegendDriving::Centre(tree, item); }

    // Opens the row's context menu with a right click and returns its entries: texts in order, "-"
    // for a separator, a disabled entry with a trailing "~". The chosen entry, when given, is then
    // clicked as the user would.
    static QStringList Menu(QTreeWidget* tree, QTreeWidgetItem* item, const QString& choose = QString())
    {
        return LegendDriving::Menu(tree, item, choose);
    }

    static void ClickCheckBox(QTreeWidget* tree, QTreeWidgetItem* item) { LegendDriving::ClickCheckBox(tree, item); }

    struct DragOutcome
    {
        bool started = false;
        QStringList formats;
        QByteArray payload;
        bool enterAccepted = false;
        bool moveAccepted = false;
        bool dropAccepted = false;
    };

    // Presses on the row of the source pane, moves the mouse past the drag distance and, when a
    // drag starts, delivers its events to the target pane at the target row (empty space below the
    // rows for none). The hook may replace what the drop carries.
    DragOutcome Drag(MListPane* source, QTreeWidgetItem* pressed, MListPane* target, QTreeWidgetItem* onto,
                     const std::function<const QMimeData*(const QMimeData*)>& hook = nullptr)
    {
        DragOutcome outcome;
        MListPane::dragRunner = [&](QDrag* drag) {
            outcome.started = true;
            outcome.formats = drag->mimeData()->formats();
            outcome.payload = drag->mimeData()->data(outcome.formats.value(0));
            const QMimeData* data = hook ? hook(drag->mimeData()) : drag->mimeData();
            Deliver(target, onto, data, outcome);
        };
        LegendDriving::PressAndMove(source, pressed);
        return outcome;
    }

    // The events a drop target receives for data dragged onto the row (below the rows for none).
    static void Deliver(MListPane* target, QTreeWidgetItem* onto, const QMimeData* data, DragOutcome& outcome,
                        Qt::DropAction action = Qt::MoveAction)
    {
        const LegendDriving::DropOutcome drop = LegendDriving::Deliver(target, onto, data, action);
        outcome.enterAccepted = drop.enterAccepted;
        outcome.moveAccepted = drop.moveAccepted;
        outcome.dropAccepted = drop.dropAccepted;
    }

    static QByteArray LittleEndian(std::initializer_list<qint32> values)
    {
        QByteArray bytes;
        for (qint32 value : values)
            for (int shift = 0; shift < 32; shift += 8)
                bytes.append(char((quint32(value) >> shift) & 0xFF));
        return bytes;
    }

    std::unique_ptr<LegendMapWindow> window;
    std::unique_ptr<LegendMapWindow> other;
};
