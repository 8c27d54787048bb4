#include "variogram/VariogramGraphTabWidget.h"

#include "variogram/VariogramTabWidget.h"

#include <QHBoxLayout>

namespace {

// The pages are known by their tab texts, which the dialog gives them.
int KindOf(const QString& text)
{
    if (text == QLatin1String("Plot"))
        return 0;
    if (text == QLatin1String("Map"))
        return 1;
    return 2;
}

} // namespace

VariogramGraphTabWidget::VariogramGraphTabWidget(VariogramTabWidget* tabs, int index, const QRect& geometry)
    : QWidget(tabs->parentWidget(), Qt::Window), mTabs(tabs), mPage(tabs->widget(index)),
      mPageKind(KindOf(tabs->tabText(index)))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(geometry);
    auto* layout = new QHBoxLayout(this);
    setWindowTitle(QStringLiteral("Variogram ") + tabs->tabText(index));
    // Taking the page's parentage takes it out of the tab widget.
    mPage->setParent(this);
    layout->addWidget(mPage);
    mPage->show();
}

VariogramGraphTabWidget::~VariogramGraphTabWidget()
{
    if (!mPage || !mTabs)
        return;
    switch (mPageKind) {
    case 0: mTabs->insertTab(0, mPage, QStringLiteral("Plot")); break;
    case 1:
        mTabs->insertTab(mTabs->count() > 0 && mTabs->tabText(0) == QLatin1String("Plot") ? 1 : 0, mPage,
                         QStringLiteral("Map"));
        break;
    default: mTabs->addTab(mPage, QStringLiteral("Cloud")); break;
    }
}
