#pragma once
// A map on a known geography: three 10 x 10 squares A at x 0..10, B at x 20..30 with a 4 x 4 hole
// in its middle, and C at x 40..50, all on y 0..10 and filled red, green and blue through a
// categorical scheme of an integer dataset; and a layer of two points at (15, 5) and (35, 5)
// between them. The canvas sits in a stand-in animated window whose time is 50; a logging
// controller keeps the geographies and the log.

#include "FreshBlockStore.h"
#include "GeographyFixtures.h"
#include "ShellApplication.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "VELTBuilder.h"
#include "base/ProcessValues.h"
#include "frames/MAnimatedCanvasWindow.h"
#include "geography/MGeoVectorData.h"
#include "layers/LayerItemIndex.h"
#include "layers/MGraphicsBase.h"
#include "layers/MLayerProperties.h"
#include "layers/MMapLayer.h"
#include "layers/MMapPolygon.h"
#include "map/MMapCanvas.h"
#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MLayerColorScheme.h"
#include "shell/ViewRecordTypes.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QMenuBar>
#include <QStatusBar>

#include <cmath>

// Keeps what the program writes to the log, and counts the marks of a modified project.
class LoggingController : public ControllerBase
{
public:
    void AddToLog(const QString& text, bool) override { log << text; }
    void MarkProjectDirty() override
    {
        ++dirtyMarks;
        ControllerBase::MarkProjectDirty();
    }
    QStringList log;
    int dirtyMarks = 0;
};

// A map window as far as the canvas and its layers need one: an animated canvas window at a time.
class StandInMapWindow : public MAnimatedCanvasWindow
{
public:
    explicit StandInMapWindow(const QString& name = QStringLiteral("Squares map"), TimeFormat format = DateOnly)
        : MAnimatedCanvasWindow(format)
    {
        canvas = new MMapCanvas(this);
        setCentralWidget(canvas);
        // The canvas takes the whole window, as the sizes below assume.
        menuBar()->hide();
        statusBar()->hide();
        SetName(name);
    }
    qint64 GetCurrentTime() const override { return time; }
    void UpdateTime(qint64 to, bool) override { time = to; }
    void Save(QDataStream&) override {}
    void Restore(QDataStream&) override {}
    int GetSerialId() const override { return Tag("tmap"); }

    MMapCanvas* canvas;
    qint64 time = 50;
};

// A move with the left button held, as a drag sends it.
inline void DragTo(QWidget* viewport, const QPoint& position, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent move(QEvent::MouseMove, position, viewport->mapToGlobal(position), Qt::NoButton, Qt::LeftButton,
                     modifiers);
    QApplication::sendEvent(viewport, &move);
}

inline const QColor kFillA(200, 0, 0);
inline const QColor kFillB(0, 150, 0);
inline const QColor kFillC(0, 0, 200);
inline const QColor kBackground(Qt::white);
inline const QColor kHighlight(255, 146, 0);

class MapFixture : public FreshBlockStore
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override
    {
        FreshBlockStore::SetUp();
        // Records are read as the main window reads them, which registers their creators.
        ViewRecordTypes::Register();
        InitializeCInterface(&controller);
        ProcessValues::highlightColor = kHighlight;
        squares = AddSquares();
        wells = AddPoints();
        ASSERT_TRUE(squares && wells);
    }

    void TearDown() override
    {
        InitializeCInterface(nullptr);
        FreshBlockStore::TearDown();
    }

    static QPolygonF Square(double x, double y, double size)
    {
        return QPolygonF(QVector<QPointF> { { x, y }, { x + size, y }, { x + size, y + size }, { x, y + size } });
    }

    MGeoVectorData* Register(VELTBuilder& builder, const QString& name, TimeFormat format = DateOnly)
    {
        const std::string path = dir.filePath(name).toStdString();
        if (!builder.Finish(path.c_str(), nullptr))
            return nullptr;
        auto* geography = new MGeoVectorData(name, format, QString());
        if (!geography->Initialize(OpenGeography<Kestrels>(path).release(), false)) {
            delete geography;
            return nullptr;
        }
        controller.GetGeoData().insert(geography->GetId(), geography);
        return geography;
    }

    MGeoVectorData* AddSquares()
    {
        VELTBuilder builder(RectInT(Rect2D { 0, 50, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        builder.CreateChain({ new KRPolygon(Square(0, 0, 10)) }, { Range("[0,100]") }, 0);
        // The hole runs the other way round.
        QPolygonF hole = Square(23, 3, 4);
        std::reverse(hole.begin(), hole.end());
        builder.CreateChain({ new KRPolygon(QList<QPolygonF> { Square(20, 0, 10), hole }, 2) }, { Range("[0,100]") },
                            1);
        builder.CreateChain({ new KRPolygon(Square(40, 0, 10)) }, { Range("[0,100]") }, 2);
        return Register(builder, QStringLiteral("squares"), squaresTimeFormat);
    }

    MGeoVectorData* AddPoints()
    {
        VELTBuilder builder(RectInT(Rect2D { 15, 35, 5, 5 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        builder.CreateChain({ new KRPoint(15, 5) }, { Range("[0,100]") }, 0);
        builder.CreateChain({ new KRPoint(35, 5) }, { Range("[0,100]") }, 1);
        return Register(builder, QStringLiteral("wells"));
    }

    // Red, green and blue for the values 1, 2 and 3 of an integer dataset of the squares.
    MLayerColorScheme SquareFills() { return CategoryFills(squares, TimeStamp(0, 100, true, true)); }

    // The same for the first three objects of another geography, with values over the stamp.
    static MLayerColorScheme CategoryFills(MGeoVectorData* geography, const TimeStamp& stamp)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id =
            source->NewVectorDataset(QStringLiteral("kind"), DataTypeCode::Integer, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, stamp, QVector<int> { 1, 2, 3 }, {}, true, true));
        return CategoryScheme(DataId(id));
    }

    // Red, green and blue for the values 1, 2 and 3 of the dataset.
    static MLayerColorScheme CategoryScheme(const DataId& dataset)
    {
        QList<AttributeCategory> categories;
        const QColor colors[] = { kFillA, kFillB, kFillC };
        for (int i = 0; i < 3; ++i) {
            AttributeCategory category;
            category.color = colors[i];
            category.values.insert(MDatum(i + 1));
            categories << category;
        }
        return MLayerColorScheme(new MCategoricalColorScheme(categories, QStringLiteral("kinds")), dataset);
    }

    // The squares and the points on the window's canvas, points on top, shown at the window's time.
    void FillMap(StandInMapWindow& window)
    {
        squareLayer = new MMapLayer(MLayer::Polygons, squares);
        ASSERT_TRUE(squareLayer->CreateGraphicsItems());
        window.canvas->AddGeoLayer(squareLayer, 0);
        pointLayer = new MMapLayer(MLayer::Points, wells);
        ASSERT_TRUE(pointLayer->CreateGraphicsItems());
        window.canvas->AddGeoLayer(pointLayer, 0);
        squareLayer->SetFillColorScheme(SquareFills());
        window.canvas->UpdateTime(window.time, DateOnly);
    }

    // A decimal dataset of the squares, one value per square at each stamp; NaN stands for missing.
    DataId SquaresDataset(const QString& name, const QList<QPair<TimeStamp, QVector<double>>>& stamps)
    {
        MVectorDataSource* source = squares->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        for (const auto& stamp : stamps) {
            QSet<int> missing;
            for (int i = 0; i < stamp.second.size(); ++i)
                if (std::isnan(stamp.second[i]))
                    missing.insert(i);
            EXPECT_TRUE(source->AddTimeSliceValues(id, 0, stamp.first, stamp.second, missing, true, true));
        }
        return DataId(id);
    }

    // The map of FillMap shown, its squares filled in the highlight colour when selected and a
    // click selecting in their layer, which manages the squares' objects.
    void ShowSelectableMap(StandInMapWindow& window)
    {
        FillMap(window);
        MLayerProperties properties = squareLayer->GetProperties();
        properties.drawSelectedFill = true;
        properties.selectedFillColor = kHighlight;
        properties.selectedFillPattern = 1;
        squareLayer->SetProperties(properties);
        squares->AddObjectManager(squareLayer);
        window.canvas->MoveLayer(squareLayer->GetLayerId(), 0);
        window.resize(400, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Every polygon item rebuilt and applied for the canvas's current view.
    static bool Settled(const MLayerCanvas& canvas, const MMapLayer& layer)
    {
        if (!canvas.viewport()->isVisible() || canvas.IsResizePending())
            return false;
        for (const QVector<MGraphicsBase*>& group : layer.GetItems())
            for (MGraphicsBase* item : group) {
                auto* polygon = dynamic_cast<MMapPolygon*>(item);
                if (polygon && (polygon->IsQueued() || polygon->GetTransform() != canvas.transform()))
                    return false;
            }
        return true;
    }

    // Every polygon item in the canvas's view rebuilt and applied for its current transform.
    static bool ViewSettled(const MLayerCanvas& canvas, const MMapLayer& layer)
    {
        if (!canvas.viewport()->isVisible() || canvas.IsResizePending())
            return false;
        const QRectF visible = canvas.mapToScene(canvas.viewport()->rect()).boundingRect();
        for (const QVector<MGraphicsBase*>& group : layer.GetItems())
            for (MGraphicsBase* item : group) {
                auto* polygon = dynamic_cast<MMapPolygon*>(item);
                if (polygon && LayerItemIndex::Meet(polygon->GetSceneBoundingRect(), visible)
                    && (polygon->IsQueued() || polygon->GetTransform() != canvas.transform()))
                    return false;
            }
        return true;
    }

    static QImage Grab(MLayerCanvas& canvas) { return canvas.viewport()->grab().toImage(); }

    LoggingController controller;
    QTemporaryDir dir;
    // A fixture that plots the squares against plain numbers sets this in its constructor.
    TimeFormat squaresTimeFormat = DateOnly;
    MGeoVectorData* squares = nullptr;
    MGeoVectorData* wells = nullptr;
    MMapLayer* squareLayer = nullptr;
    MMapLayer* pointLayer = nullptr;
};
