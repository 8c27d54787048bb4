/*
 * Keeps a list of the pages that are out in windows of their own. DetachPage adds a page, and
 * inserting it as a tab again removes it.
 */
#include "variogram/VariogramTabWidget.h"

#include "variogram/VariogramGraphTabWidget.h"
#include "variogram/VariogramTabBar.h"

// setTabBar gives the tab widget ownership of the bar.
VariogramTabWidget::VariogramTabWidget(QWidget* parent) : QTabWidget(parent) { setTabBar(new VariogramTabBar(this)); }

VariogramTabWidget::~VariogramTabWidget()
{
    // The windows go later, with the dialog: they must not give back a page deleted here.
    for (QWidget* page : mDetachedPages) {
        // The window must be looked up first, as the page cannot be asked for its parent once
        // deleted.
        auto* window = dynamic_cast<VariogramGraphTabWidget*>(page->parentWidget());
        delete page;
        if (window)
            window->ForgetPage();
    }
}

void VariogramTabWidget::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    mDetachedPages.removeAll(widget(index));
}

void VariogramTabWidget::DetachPage(int index, const QRect& geometry)
{
    if (index < 0 || index >= count())
        return;
    // Listed while the index still names this page.
    mDetachedPages.append(widget(index));
    auto* window = new VariogramGraphTabWidget(this, index, geometry);
    window->show();
}
