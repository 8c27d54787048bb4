#pragma once
// The window of a variogram page dragged out of its tab widget; deleting it (closing deletes it)
// puts the page back: "Plot" first, "Map" after "Plot" or first, any other page last.

#include <QWidget>

class VariogramTabWidget;

class VariogramGraphTabWidget : public QWidget
{
public:
    VariogramGraphTabWidget(VariogramTabWidget* tabs, int index, const QRect& geometry);
    ~VariogramGraphTabWidget() override;

    QWidget* GetPage() const { return mPage; }
    // The tab widget deleted the page: nothing goes back.
    void ForgetPage() { mPage = nullptr; }

private:
    VariogramTabWidget* mTabs;
    QWidget* mPage;
    // 0 the "Plot" page, 1 the "Map" page, 2 any other.
    int mPageKind;
};
