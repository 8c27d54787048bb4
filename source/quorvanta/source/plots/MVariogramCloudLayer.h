#pragma once
// The layer of a variogram cloud graph: for one numeric dataset of a vector geography at the time
// shown, every pair of objects within a range (optionally in a direction window and band), drawn
// at (distance, semivariance) or counted into a grid of cells, from arrays by one item. It is a
// layer of the geography, so selecting pairs selects both their objects in every linked view, a
// selection made elsewhere marks every pair with a selected object at either end, and the selected
// pairs can be drawn as lines in the linked maps.

#include "layers/MGeoLayer.h"
#include "plots/PickGrid.h"
#include "variogram/VariogramCloudPairs.h"

#include <memory>
#include <vector>

class VariogramCloudItem;

class MVariogramCloudLayer : public MGeoLayer
{
    Q_OBJECT

public:
    // Fails with the internal check "DATASRC(id)->IsNumeric(id.dataSetId)" when the dataset is not a
    // numeric dataset of the geography. The cloud is built by the first time update.
    MVariogramCloudLayer(MGeoData* geography, const DataId& dataset, bool linked, double range, double angle,
                         double angleTolerance, double bandwidth);
    ~MVariogramCloudLayer() override;

    // The cloud at the time and the layer's realization; false when the geography or dataset has no
    // stamp there, no object has a value, the user cancelled or memory ran out, each leaving no pairs.
    bool BuildCloud(qint64 time);
    // The cells anew for the divisions and the canvas's shape, with the pairs counted into them.
    void RebuildBins();
    void ShowHistogram(bool show);
    // Takes the pair lines out of every linked map.
    void ClearPairLines();
    virtual DataId GetDataId() const { return mDataId; }
    // How the last build ended; Built before the first.
    VariogramCloudPairs::Outcome GetLastOutcome() const { return mLastOutcome; }
    // The bytes the pairs of one cloud may take.
    static qint64 memoryBudget;

    const std::vector<VariogramCloudPair>& GetPairs() const { return mPairs; }
    bool IsPairSelected(int pair) const { return mPairSelected[size_t(pair)] != 0; }
    int SelectedPairCount() const;
    // The pairs counted into the cell of column c and row r (row 0 at the bottom), and whether it
    // holds a selected pair.
    int CellCount(int column, int row) const;
    bool IsCellSelected(int column, int row) const;
    // The cell's grey: white without pairs, darker the more of them, black for the fullest.
    static int CellGrey(int count, int largest);
    void ItemChanged();
    VariogramCloudItem* GetItem() const { return mItem; }

    bool UpdateView() override;
    void ClearViewSelection() override;
    void CanvasResized() override;
    bool UpdateTime(qint64 time) override;
    void SetRealization(int realization) override;
    void SetVisible(bool visible) override;
    Rect2D GetBounds() const override { return mWorld; }
    QRectF GetSelectionBounds() override;
    bool SelectAtPoint(const QPointF& worldPoint, bool toggle) override;
    bool SelectInRects(const QRectF& current, const QRectF& previous, bool additive) override;
    bool ObjectsWillBeRemoved(const QSet<int>&) override { return false; }
    bool ObjectsWereRemoved(const QSet<int>&) override;

    int GetSerialId() const override { return Tag("gelr"); }
    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;

    // Set by the constructor; the widget saves them and the properties dialog changes the window.
    DataId mDataId;
    double mRange;
    double mAngle;
    double mAngleTolerance;
    double mBandwidth;
    bool mFixedBounds = false;
    bool mShowHistogram = true;
    bool mLinked;
    int mDivisions = 100;
    int mRows = 100;
    double mCellWidth = 0.0;
    double mCellHeight = 0.0;
    int mMaxBinCount = 0;
    TimeStamp mCloudTime = TimeStamp::Invalid;
    bool mConnectPairs = false;
    // Per object: its pairs as the first object, and the first of them in the pair list (-1: none).
    QVector<int> mPairCount;
    QVector<int> mFirstPair;
    // The pair indices ordered by their second object.
    std::vector<int> mPairsBySecond;
    bool mBusy = false;
    int mPointSymbol = 3;
    int mPointSize = 2;

protected slots:
    void AttributeChanged(const changedAttributes& change) override;

private:
    void ClearPairs();
    bool HasCells() const { return !mCellCounts.empty(); }
    void MakeCells();
    void CountPairsIntoCells();
    void MarkSelectedCells();
    int CellAt(const QPointF& point) const;
    // The pairs under the point or in the rectangle, in the shown mode.
    std::vector<int> PairsAt(const QPointF& point) const;
    std::vector<int> PairsIn(const QRectF& rect) const;
    QSizeF PickReach() const;
    // Marks the pairs and notes their objects (and, with lines, their keys).
    void MarkPairs(const std::vector<int>& pairs, bool selected, QSet<unsigned>& objects, QVector<quint64>* keys);
    void HandPairLines(const QVector<quint64>& keys);

    Rect2D mWorld;
    VariogramCloudPairs::Outcome mLastOutcome = VariogramCloudPairs::Built;
    std::vector<VariogramCloudPair> mPairs;
    std::vector<char> mPairSelected;
    std::vector<double> mX;
    std::vector<double> mY;
    PickGrid mGrid;
    std::vector<int> mCellOfPair;
    std::vector<int> mCellCounts;
    std::vector<char> mCellSelected;
    VariogramCloudItem* mItem;
};
