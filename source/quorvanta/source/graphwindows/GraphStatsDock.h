#pragma once
// The "Graph statistics" dock of a graph window and the checkable action that shows and hides it,
// kept in step: the action's check mark follows the dock however it comes and goes (the action,
// the dock's close button, a restored layout), and a dock that comes into view reads the graph's
// lines. Each graph window keeps one for as long as it lives; a graph rebuilt in the window keeps
// its dock and action.

#include "graphwindows/MStatsView.h"

#include <QObject>
#include <QPointer>

class MDockWidget;
class QAction;
class QMainWindow;

class GraphStatsDock : public QObject
{
    Q_OBJECT

public:
    // The dock in the window's right dock area, following the selection of the source, and its
    // action, unchecked; both live as long as the window. A plain graph window limits the dock's
    // width.
    GraphStatsDock(QMainWindow& window, MStatsView::StatLines lines, QObject* selectionSource, bool limitWidth);

    MStatsView* GetView() const { return mView; }
    QAction* GetAction() const { return mAction; }

    // Shows or hides the dock and sets the action's check mark to match.
    void SetShown(bool shown);

public slots:
    // Shows a hidden dock, or hides a shown one, from the action.
    void toggleGraphStatistics();
    // The action's check mark follows the dock; a dock that shows reads the graph's lines.
    void StatsViewVisibilityChanged(bool visible);
    void DockWindowClosed(MDockWidget* dock);
    // The graph's lines changed, at a new time for instance.
    void Refresh();

private:
    QPointer<MStatsView> mView;
    QPointer<QAction> mAction;
};
