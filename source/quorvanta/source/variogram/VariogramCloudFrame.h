#pragma once
// The drawing surface of the Cloud page of the variogram model dialog: for one dataset, realization
// and model time, every pair within the maximum distance and the direction window at its distance
// (across) and the squared difference of its values (up), as one point per pair or as a grey-level
// raster of pair counts per cell. In point mode the user drags a rectangle over points and, from the
// context menu, leaves those pairs out of the variogram computations or takes them back; the pairs
// left out are kept per model time and handed to the dialog after every change. Like the other
// variogram frames it never computes in a setter: requests post one event, wait while the frame is
// hidden and while the dialog's progress bar is in use.

#include "DataId.h"
#include "EmpiricalVariogram.h"

#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QPixmap>

class QGraphicsRectItem;
class VariogramCloudWidget;
class VariogramPlotHost;

class VariogramCloudEvent : public QEvent
{
public:
    enum { Recalculate = 1000 };
    VariogramCloudEvent() : QEvent(QEvent::Type(Recalculate)) {}
};

// One pair of the cloud, drawn two viewport pixels wide whatever the scale. Item data: 0 the ego,
// 1 the neighbour, 2 whether the pair is left out.
class VariogramCloudPoint : public QGraphicsItem
{
public:
    VariogramCloudPoint(QGraphicsView* view, double x, double y);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QGraphicsView* view;
    double x;
    double y;
    QColor colour = Qt::black;
};

class VariogramCloudFrame : public QGraphicsView
{
    Q_OBJECT

public:
    explicit VariogramCloudFrame(QWidget* parent = nullptr);
    ~VariogramCloudFrame() override;

    // Distance, and angle and tolerance in degrees; a change whitens the frame and asks for a redraw.
    void SetCloudParameters(double maximumDistance, double angle, double tolerance);
    // The first of the dialog's model stamps holding the time; -1 when none does.
    int FindModelTimeIndex(qint64 time) const;
    // Marks the cloud out of date and whitens it, then asks for a redraw: what the owners do after
    // assigning the members below.
    void Invalidate();

    // The most points one cloud draws as items; the rest of a larger cloud is left out with a warning.
    static constexpr int pointLimit = 400000;

    VariogramPlotHost* mModelDlg = nullptr;
    VariogramCloudWidget* mCloudWidget = nullptr;
    QList<QGraphicsItem*> mSelectedItems;
    ExcludedPairs mExcludedDataPairs;
    bool mUpdatePosted = false;
    bool mUpdateDeferred = false;
    bool mDirty = true;
    bool mUpdateWhenShown = false;
    bool mComputing = false;
    int mDataTimeIndex = 0;
    int mModelTimeIndex = 0;
    QVector<int> mRasterSearchExtents;
    QVector<int> mFrequencies;
    int mColumns = 0;
    int mRows = 0;
    int mLargestFrequency = 0;
    DataId mDataset;
    int mRealization = 0;
    QPixmap mPixmap;
    bool mFrequencyRaster = true;
    int mCellSize = 2;
    double mMaximumDistance = 0.0;
    double mMaximumSemivariance = 1.0;
    double mDirection = 0.0;
    double mTolerance = 0.0;
    QRect mSelectionRect = QRect(0, 0, -1, -1);
    QGraphicsRectItem* mSelectionRectItem;
    // The pairs drawn at the last recalculation; the points too when it drew points.
    qint64 mPairCount = 0;

public slots:
    void PostPixmapUpdateEvent();
    void ProgressBarFinished();
    void ExcludeDataPairs();
    void IncludeDataPairs();
    void IncludeAllDataPairs();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void RecalculateCloud();
    void Compute();
    void ApplyTransform();
    void DrawFrequencyRaster();
    void DeleteCloudItems();
    // The model stamp the cloud shows; an invalid stamp when the index names none.
    TimeStamp CurrentStamp() const;
    void OpenSelection(const QPoint& position);
    void RestoreColour(QGraphicsItem* item) const;
    void MarkPairs(bool excluded);

    QGraphicsScene* mScene;
    bool mButtonHeld = false;
    QPoint mPressPosition;
    QPoint mLastPosition;
    int mMouseState = 0;
};
