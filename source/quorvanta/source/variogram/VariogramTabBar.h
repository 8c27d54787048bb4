#pragma once
// The tab bar of the variogram pages: a tab dragged more than a few pixels shows a rubber band the
// size of its page under the cursor, and released outside the tab widget goes into a window there.

#include <QPoint>
#include <QTabBar>

class QRubberBand;
class VariogramTabWidget;

class VariogramTabBar : public QTabBar
{
public:
    explicit VariogramTabBar(VariogramTabWidget* tabs);
    ~VariogramTabBar() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void PlaceRubberBand(const QPoint& global);

    VariogramTabWidget* mTabs;
    QPoint mPressPosition;
    bool mDragging = false;
    bool mPressed = false;
    int mDragIndex = 0;
    QRubberBand* mRubberBand = nullptr;
};
