#pragma once
// The base of every statistical graph: a geography-layer canvas for the plot's layers, framed by
// four thin strips on which the graph paints its axes, tick labels and titles. It keeps the axis
// look (label font, tick length, axis line width, tick counts, titles), the datasets shown on each
// axis and the statistics lines of all and of the selected data, passes time, realization and the
// data notices of its window on to the canvas, copies, prints and renders itself, and writes the
// record frame that every graph's project record shares.

#include "DataId.h"
#include "base/MSerial.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class MDataSource;
class MGeoData;
class MGeoLayer;
class MGeoLayerCanvas;
class QMenu;
class QPaintDevice;
class QPainter;
class QToolBar;
class topGraphWidget;
class leftGraphWidget;
class rightGraphWidget;
class bottomGraphWidget;

class MGraphWidget : public QWidget, public MSerial
{
    Q_OBJECT
    Q_INTERFACES(MSerial)

public:
    // Without a parent: the window that shows the graph makes it its central widget.
    MGraphWidget();
    ~MGraphWidget() override;

    virtual void Initialize();
    virtual void SetWorldRect(const QRectF& rect);
    virtual void SetTime(qint64 time);
    virtual void SetRealization(int realization);
    virtual int GetRealizationCount() const { return 1; }
    // "(x, y)" of a world position, for the window's status bar.
    virtual QString ShowPosition(const QPointF& point) const;
    // The datasets of the second axis when asked for them, else those of the first.
    virtual QList<DataId> GetDataIds(bool second) const;
    // The selected-data lines when asked for them, else the all-data lines; the base ignores the time.
    virtual QStringList GetStatEntries(bool selected, qint64 time) const;

    virtual QFont GetTitleFont() const;
    // Both fonts change the strips' sizes.
    virtual void SetTitleFont(const QFont& font);
    virtual void SetLabelFont(const QFont& font);
    virtual QFont GetLabelFont() const { return mLabelFont; }
    virtual void SetTickLength(int length) { mTickLength = length; }
    virtual int GetTickLength() const { return mTickLength; }
    virtual int GetAxisLineWidth() const { return mAxisLineWidth; }
    // The titles take effect at the next repaint.
    virtual void SetXAxisTitle(const QString& title) { mXAxisTitle = title; }
    virtual void SetYAxisTitle(const QString& title) { mYAxisTitle = title; }
    virtual QString GetXAxisTitle() const { return mXAxisTitle; }
    virtual QString GetYAxisTitle() const { return mYAxisTitle; }
    virtual int GetXTickCount() const { return mXTickCount; }
    virtual int GetYTickCount() const { return mYTickCount; }
    virtual void SetXTickCount(int count) { mXTickCount = count; }
    virtual void SetYTickCount(int count) { mYTickCount = count; }

    // What the window passes on from the geographies it listens to.
    virtual void SuspendDataUsage(MDataSource* source);
    virtual void ResumeDataUsage(MDataSource* source);
    virtual bool UsesGeography(MGeoData* geography) const;
    virtual bool UsesDataSource(MDataSource* source) const;
    // True when a layer of the canvas uses one of the datasets; graphs add their own datasets.
    virtual bool UsesAnyDataset(const QList<DataId>& ids) const;
    // A dataset's values or name changed: graphs refresh the title that names it.
    virtual void DatasetChanged(const DataId&) {}
    virtual void GeographyNameChanged(MGeoData*, const char*) {}
    // The geography is going: graphs take its layers off the canvas and forget its datasets.
    virtual void RemoveGeographyLayers(MGeoData*) {}
    virtual void WeightSetRemoved(MGeoData*, qint32) {}
    virtual void WeightSetChanged(MGeoData*, qint32) {}
    virtual void ObjectsWillBeRemoved(int geographyId, const QSet<int>& objectIndices);
    virtual void ObjectsWereRemoved(int geographyId, const QSet<int>& objectIndices);

    // The graph's own entries of the window's toolbar and "&Graph" menu.
    virtual void AddToolBarActions(QToolBar*, QMenu*) {}
    // Fills the canvas's context menu; every graph has its own.
    virtual void ShowContextMenu(QMenu* menu) = 0;

    // Paints the plot, its axes and a frame round the plot onto the painter's window, for printing
    // and image output; keeping proportions gives the page the canvas's shape.
    virtual void Render(QPainter* painter, bool keepProportions);
    // The strips' painters, each given the strip's whole rectangle; the base fills it white.
    virtual void DrawLeftAxis(QPainter* painter, const QRectF& rect);
    virtual void DrawRightAxis(QPainter* painter, const QRectF& rect);
    virtual void DrawTopAxis(QPainter* painter, const QRectF& rect);
    virtual void DrawBottomAxis(QPainter* painter, const QRectF& rect);
    // The strips' sizes on the device; the base's strips are 10 pixels thick.
    virtual QSize GetTopAxisSize(QPaintDevice* device) const;
    virtual QSize GetLeftAxisSize(QPaintDevice* device) const;
    virtual QSize GetRightAxisSize(QPaintDevice* device) const;
    virtual QSize GetBottomAxisSize(QPaintDevice* device) const;

    MGeoLayerCanvas* GetLayerCanvas() const { return mCanvas; }
    QWidget* GetTopStrip() const;
    QWidget* GetLeftStrip() const;
    QWidget* GetRightStrip() const;
    QWidget* GetBottomStrip() const;

    // The thickness of a strip that carries tick labels and an axis title: the label font's
    // height, the tick length, half the title font's height and the title font's height.
    int LabelledAxisBreadth(QPaintDevice* device) const;

    // Text helpers of the axis painters: rotated upward by a quarter turn, or level, starting at the
    // point, antialiased, in a saved painter state.
    static void DrawVerticalText(QPainter* painter, const QPointF& point, const QFont& font, const QString& text);
    static void DrawTextAt(QPainter* painter, const QPointF& point, const QFont& font, const QString& text);
    // A tick label: at most 6 characters, 7 for a negative number.
    static QString FormatAxisNumber(double value);
    // A value axis on a left strip: the Y tick count's ticks along its right edge for the values
    // from bottom to bottom + height, written upwards beside them, and the Y axis title upwards
    // in the middle of the strip.
    void DrawValueAxis(QPainter* painter, const QRectF& rect, double bottom, double height);

    // The canvas's view state, without a record frame of its own.
    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;

protected slots:
    virtual void CopyToClipboard();
    virtual void Print();
    virtual void boundsChangedSlot();
    virtual void MouseMoved(const QPoint&) {}
    virtual void SelectionChanged() {}

protected:
    // The frame of a graph's record around its own fields: the canvas, then the axis look
    // (SaveAxisFields), the graph's fields, then its layers (SaveLayers).
    void SaveAxisFields(QDataStream& stream) const;
    // Records up to 112000 hold four more ints after the titles, read and dropped.
    void RestoreAxisFields(QDataStream& stream);
    // The number of geography layers, then each one's geography id and record.
    void SaveLayers(QDataStream& stream) const;
    // Reads the layers the record holds: each geography id must name a geography of the program;
    // the maker builds the graph's layer over it, which then reads its record and goes onto the
    // canvas (unless the maker put it there). A record the stream cannot give, or a maker that
    // builds nothing, marks the stream corrupt and stops. Tick counts below 2 mark it corrupt too.
    void RestoreLayers(QDataStream& stream, const std::function<MGeoLayer*(MGeoData*)>& makeLayer);

    // The window icon of the sub-window around the canvas window that shows the graph; the
    // assertion text names what a graph outside such a window breaks.
    void SetFrameIcon(const QString& resource, const char* assertion);
    // The selection part of a context menu, for the layer the graph takes for it (null: none) and
    // that layer's counts of selected and of all objects: "Select all", "Deselect all", and with a
    // selection "Invert selection" and, for a vector geography of which not every object is
    // selected, "Remove selected objects". AddContextMenuSkeleton puts it together with the tail
    // for the first visible layer.
    void AddSelectionEntries(QMenu* menu, MGeoLayer* layer, int selectedCount, int objectCount);
    void AddContextMenuSkeleton(QMenu* menu);
    // "Copy\tCtrl+C", "Properties" and "Print".
    void AddTailEntries(QMenu* menu);
    // Takes the layers that draw from the geography's data off the canvas and deletes them: the
    // shared part of RemoveGeographyLayers; true when it took any.
    bool RemoveLayersOf(MGeoData* geography);
    // The visible geography layers of the canvas, in canvas order.
    QList<MGeoLayer*> VisibleGeoLayers() const;

    int mTickLength = 5;
    QFont mLabelFont;
    int mAxisLineWidth = 1;
    int mXTickCount = 2;
    int mYTickCount = 2;
    QString mXAxisTitle;
    QString mYAxisTitle;
    MGeoLayerCanvas* mCanvas = nullptr;
    topGraphWidget* mTopStrip = nullptr;
    leftGraphWidget* mLeftStrip = nullptr;
    rightGraphWidget* mRightStrip = nullptr;
    bottomGraphWidget* mBottomStrip = nullptr;
    QList<DataId> mFirstDataIds;
    QList<DataId> mSecondDataIds;
    QStringList mAllStatistics;
    QStringList mSelectedStatistics;

private:
    void UpdateStripGeometry();
};
