#pragma once
// The "Graph statistics" dock beside a graph: one label per statistics line of the graph, for all
// data and for the selected data. It computes nothing; it copies the graph's lines into its labels
// when the selection or the window's time changes and when it is shown. A hidden dock keeps its
// texts, and the refreshes asked for within one pass of the event loop are made once, so that
// brushing a large geography reads the graph's lines once per repaint, not once per notice.

#include "frames/MDockWidget.h"

#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QVector>

#include <functional>

class QGroupBox;
class QLabel;

// The scroll area of the dock, which asks for a tall, narrow place.
class StatsScroller : public QScrollArea
{
    Q_OBJECT

public:
    explicit StatsScroller(QWidget* parent = nullptr) : QScrollArea(parent) {}
    QSize sizeHint() const override { return QSize(200, 450); }
};

class MStatsView : public MDockWidget
{
    Q_OBJECT

public:
    // The graph's lines: the selected-data lines when asked for them, else the all-data lines, for
    // the window's current time. The graph must give as many lines each time as it gave first.
    using StatLines = std::function<QStringList(bool selected)>;

    // The dock of a frame window: its parent and the window it serves. The selection source is the
    // graph's canvas, whose selectionChangedSignal() refreshes the dock. A plain graph window keeps
    // its dock at most 300 pixels wide; an animated one does not.
    MStatsView(QWidget* window, StatLines lines, QObject* selectionSource, bool limitWidth);

    QSize sizeHint() const override { return QSize(300, 450); }
    QSize minimumSizeHint() const override { return QSize(50, 50); }

    QStringList GetLabelTexts(bool selected) const;
    // The canvas whose selectionChangedSignal() refreshes the dock from now on, in place of the one
    // before: a rebuilt graph keeps its window's dock.
    void FollowSelectionOf(QObject* selectionSource);

signals:
    void StatsViewVisibilityChanged(bool visible);

public slots:
    // Copies the graph's lines into the labels. Unless forced, a hidden dock does nothing and a
    // visible one waits for the end of the current pass of the event loop, where all the
    // refreshes asked for meanwhile are made as one.
    virtual void UpdateValuesSlot(bool forceUpdate = false);
    virtual void SelectionChangedSlot();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void RefreshNow();
    QGroupBox* MakeLineBox(const QString& title, bool selected, QVector<QLabel*>& labels);

    QWidget* mGraphWindow = nullptr;
    StatLines mLines;
    QVector<QLabel*> mLabelWidgets;
    QVector<QLabel*> mSelLabelWidgets;
    QPointer<QObject> mSelectionSource;
    bool mRefreshPending = false;
};
