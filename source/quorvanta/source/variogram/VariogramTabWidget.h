#pragma once
// The page container of the variogram model dialog: "Plot", "Map" and "Cloud", each of which the
// user can drag out of the tab bar into a window of its own; closing the window puts the page back
// at its usual place.

#include <QList>
#include <QTabWidget>

class QRect;

class VariogramTabWidget : public QTabWidget
{
public:
    explicit VariogramTabWidget(QWidget* parent);
    ~VariogramTabWidget() override;

    // The page at the index goes into a window of its own with the geometry.
    void DetachPage(int index, const QRect& geometry);
    const QList<QWidget*>& GetDetachedPages() const { return mDetachedPages; }

protected:
    void tabInserted(int index) override;

private:
    QList<QWidget*> mDetachedPages;
};
