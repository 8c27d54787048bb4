#pragma once
// The scatterplot of one dataset at two times: every object with a numeric value at both times is
// a point at its first value across and its second value up, so that a point on the X=Y line kept
// its value. It is the scatterplot of the dataset against itself with the times in place of the
// time stamps: one set of points, whose statistics always describe the two times, and "Reverse
// axes" exchanges the times. It sits in a plain graph window, which has no animation.

#include "plots/MScatterPlotWidget.h"

class M2TimeScatterPlotWidget : public MScatterPlotWidget
{
    Q_OBJECT

public:
    M2TimeScatterPlotWidget();
    ~M2TimeScatterPlotWidget() override;

    // The points hold at the window's time 0 only; the statistics do not follow a time.
    void SetTime(qint64 time) override;
    void SetRealization(int) override {}
    int GetRealizationCount() const override { return 1; }

    // Builds the points of the dataset at the two times and puts their layer on the canvas; null
    // when no object has a value at both times or the user cancelled. A reference point given
    // shows its lines.
    virtual MGeoLayer* AddTimeScatterLayer(MGeoData* geography, const DataId& dataset, qint64 firstTime,
                                           qint64 secondTime, const QString& xAxisTitle, const QString& yAxisTitle,
                                           const QPointF* referencePoint);
    virtual DataId GetVariable() const { return GetXVariable(); }
    virtual qint64 GetFirstTime() const { return mFirstTime; }
    virtual qint64 GetSecondTime() const { return mSecondTime; }
    QString GetDateFormat() const { return mDateFormat; }

    // The statistics lines of all or of the selected points, over the two times.
    void GetStatistics(bool selected);
    // The axis title of the dataset at a time: its name, ": " and the time as the geography writes it.
    static QString TimeTitle(MGeoData* geography, const DataId& dataset, qint64 time);

    static MSerial* Create() { return new M2TimeScatterPlotWidget; }
    // The tag of its records, by which graph requests name its kind too.
    static constexpr int kRecordTag = Tag("tspw");
    int GetSerialId() const override { return kRecordTag; }
    void Save(QDataStream& stream) override;
    // A record whose two dataset ids are not one valid dataset, or whose points cannot be made,
    // marks the stream corrupt.
    void Restore(QDataStream& stream) override;

public slots:
    // "Reverse axes": the two times change places.
    void toggleAxes() override;

protected slots:
    void SelectionChanged() override;

private:
    qint64 mFirstTime = 0;
    qint64 mSecondTime = 0;
    QString mDateFormat = QStringLiteral("d MMM yyyy");
    // Kept in the record only.
    bool mReserved = false;
};
