#pragma once
// The two-dimensional histogram of two numeric datasets of one geography: a grid of cells of X bins
// (columns) by Y bins (rows), of equal width or quantiles, one grid per time stamp the datasets
// share. Each cell shows the share of the geography's objects in it or, with a cell dataset, the
// mean of that dataset over its objects, coloured by classes of all the cells' values; with a cell
// dataset a permutation test of the cell means, with a correction for testing many cells, marks
// the significant cells. The cells are one histogram layer's bins: clicks and rubber bands select
// their objects in every linked view. The graph shows a cell's figures under the mouse, keeps the
// statistics of its two datasets for the statistics dock and stores itself under "h2wd".

#include "plots/CellColourLegend.h"
#include "plots/MGraphWidget.h"
#include "schemes/MClassPalette.h"

#include "quantiles.h"

#include <QColor>
#include <QMap>

class MHistogramLayer;

class M2DHistogramWidget : public MGraphWidget
{
    Q_OBJECT

public:
    // The permutations the properties dialog offers.
    static constexpr int kMaxRandomizations = 9999;

    M2DHistogramWidget();

    static MSerial* Create() { return new M2DHistogramWidget; }

    // Builds the histogram's layer from the settings given and puts it on the canvas; null when it
    // cannot be computed (the user cancelled or has been told why). A new histogram takes the
    // look of a new one (palette, colour classes after the bin rule, no correction, alpha 0.05,
    // 999 permutations, the marks' colours); a restored one keeps the look read with it.
    MHistogramLayer* AddLayer(MGeoData* geography, const DataId& x, int xBins, const DataId& y, int yBins,
                              const DataId& cellData, bool equalIntervals, bool assessSignificance, bool specifyXBounds,
                              double xMinimum, double xMaximum, bool specifyYBounds, double yMinimum, double yMaximum,
                              bool newLook = true);
    // Computes the cells of every time stamp into the layer from the settings; false when the user
    // cancelled, the quantile bins cannot be made or no cell has a value (the user has been told).
    // The layer is empty after a false result.
    bool CalculateHistogram(MHistogramLayer* layer);
    void CalculateStatistics(bool selected, qint64 time);
    // Ticks on the bin boundaries (bins + 1 on each axis) or only at the ends.
    void SetLabelBins(bool label);
    MHistogramLayer* GetHistogramLayer() const;
    // Whether the cells show the cell dataset's means rather than shares of the objects.
    bool ShowsMeans() const { return !mProportion && mCellDataId.isValid(); }
    // The tool tip's text for the cell under the scene point, empty over a cell without value or
    // beside the grid.
    QString CellText(const QPointF& scenePoint) const;

    void Initialize() override;
    void SetTime(qint64 time) override;
    // The X dataset's realizations, as the window that made the graph counted them.
    int GetRealizationCount() const override;
    bool UsesAnyDataset(const QList<DataId>& ids) const override;
    void DatasetChanged(const DataId& id) override;
    void RemoveGeographyLayers(MGeoData* geography) override;
    void ObjectsWillBeRemoved(int, const QSet<int>&) override {}
    void ObjectsWereRemoved(int geographyId, const QSet<int>& objectIndices) override;
    void ShowContextMenu(QMenu* menu) override;
    void DrawLeftAxis(QPainter* painter, const QRectF& rect) override;
    void DrawBottomAxis(QPainter* painter, const QRectF& rect) override;
    QSize GetLeftAxisSize(QPaintDevice* device) const override;
    QSize GetBottomAxisSize(QPaintDevice* device) const override;
    // The colour legend of the cells, on the right.
    void DrawRightAxis(QPainter* painter, const QRectF& rect) override;
    QSize GetRightAxisSize(QPaintDevice* device) const override;
    CellColourLegend ColourLegend() const;

    // The tag of its records, by which graph requests name its kind too.
    static constexpr int kRecordTag = Tag("h2wd");
    int GetSerialId() const override { return kRecordTag; }
    void Save(QDataStream& stream) override;
    // Settings no dialog gives (bin counts outside 1 to 1000, tick counts below 2 or above 1000,
    // bounds that are not an ascending pair of finite numbers, permutations outside 1 to 9999, an
    // alpha outside (0, 1]) mark the record corrupt.
    void Restore(QDataStream& stream) override;

    // The settings, which the properties dialog reads and writes before it recomputes.
    DataId mXDataId;
    DataId mYDataId;
    DataId mCellDataId;
    bool mLabelBins = false;
    int mXBinCount = 10;
    int mYBinCount = 10;
    QMap<quantile, int> mXQuantiles;
    QMap<quantile, int> mYQuantiles;
    bool mSpecifyXBounds = false;
    bool mSpecifyYBounds = false;
    bool mEqualIntervals = true;
    bool mProportion = true;
    double mXMin = 0;
    double mXMax = 0;
    double mYMin = 0;
    double mYMax = 0;
    bool mEqualIntervalColorClasses = true;
    MClassPalette mPalette;
    // The colour classes of the cells as last computed, which the legend shows.
    QList<AttributeClass> mColourClasses;
    bool mAssessSignificance = false;
    int mCorrection = 0;
    QColor mSigLowColor;
    QColor mSigHighColor;
    double mAlpha = 0.05;
    int mRandomizations = 999;

    // The palette of a new histogram, "Blue-yellow-red".
    static MClassPalette NewHistogramPalette();

protected slots:
    void MouseMoved(const QPoint& position) override;
    void SelectionChanged() override;

private:
    MGeoData* GeographyOf(const DataId& id) const;
    void TakeNewLook();
};
