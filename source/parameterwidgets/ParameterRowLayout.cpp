#include "ParameterRowLayout.h"

#include <QWidget>

namespace {

// Positions of the name and of the gap after it; the controls follow.
constexpr int nameItem = 0;
constexpr int gapItem = 1;
constexpr int firstControl = 2;

// The row's controls lent to a line of their own, which lays them out as the row would, stretch
// factors and spacing kept; the row takes them back when the line goes.
class ControlLine
{
public:
    explicit ControlLine(const QBoxLayout& row)
    {
        mLine.setContentsMargins(0, 0, 0, 0);
        mLine.setSpacing(row.spacing());
        for (int i = firstControl; i < row.count(); ++i) {
            mLine.addItem(row.itemAt(i));
            mLine.setStretch(i - firstControl, row.stretch(i));
        }
    }
    ~ControlLine()
    {
        while (mLine.count() > 0)
            mLine.takeAt(0);
    }
    ControlLine(const ControlLine&) = delete;
    ControlLine& operator=(const ControlLine&) = delete;

    int Height(int width) const
    {
        if (mLine.isEmpty())
            return 0;
        return mLine.hasHeightForWidth() ? mLine.heightForWidth(width) : mLine.sizeHint().height();
    }

    QHBoxLayout mLine;
};

int ItemHeight(const QLayoutItem* item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

ParameterRowLayout::ParameterRowLayout(QWidget* parent) : QHBoxLayout(parent) {}

void ParameterRowLayout::setLeastWidthBesideName(QWidget* control, int width)
{
    mWideControl = control;
    mWideControlLeast = width;
    control->setMinimumWidth(width);
}

int ParameterRowLayout::SideBySideLeast() const
{
    // Asked first, as it also brings the box's own sums up to date for its height for a width.
    const int least = QHBoxLayout::minimumSize().width();
    if (!mWideControl || mWideControl->isHidden())
        return least;
    const int own =
        mWideControl->minimumWidth() > 0 ? mWideControl->minimumWidth() : mWideControl->minimumSizeHint().width();
    return least + qMax(0, mWideControlLeast - own);
}

bool ParameterRowLayout::Stacked(int width) const
{
    const int sideBySide = SideBySideLeast();
    return count() > firstControl && !itemAt(nameItem)->isEmpty() && width < sideBySide;
}

QSize ParameterRowLayout::minimumSize() const
{
    const QSize sideBySide(SideBySideLeast(), QHBoxLayout::minimumSize().height());
    if (count() <= firstControl || itemAt(nameItem)->isEmpty())
        return sideBySide;
    const ControlLine line(*this);
    const QMargins margins = contentsMargins();
    const int stacked = qMax(itemAt(nameItem)->minimumSize().width(), line.mLine.minimumSize().width()) + margins.left()
                        + margins.right();
    return QSize(qMin(stacked, sideBySide.width()), sideBySide.height());
}

int ParameterRowLayout::StackedHeight(int width) const
{
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    const ControlLine line(*this);
    const int controls = line.Height(inner);
    return margins.top() + ItemHeight(itemAt(nameItem), inner) + (controls > 0 ? spacing() + controls : 0)
           + margins.bottom();
}

int ParameterRowLayout::heightForWidth(int width) const
{
    return Stacked(width) ? StackedHeight(width) : QHBoxLayout::heightForWidth(width);
}

int ParameterRowLayout::minimumHeightForWidth(int width) const
{
    return Stacked(width) ? StackedHeight(width) : QHBoxLayout::minimumSize().height();
}

void ParameterRowLayout::setGeometry(const QRect& rect)
{
    const bool stacked = Stacked(rect.width());
    if (mWideControl)
        mWideControl->setMinimumWidth(stacked ? 0 : mWideControlLeast);
    if (!stacked) {
        // The box lays out again only for a rectangle other than the one it last laid out in.
        if (mStacked)
            QLayout::setGeometry(QRect());
        mStacked = false;
        QHBoxLayout::setGeometry(rect);
        return;
    }
    mStacked = true;
    QLayout::setGeometry(rect);
    const QRect inner = rect.marginsRemoved(contentsMargins());
    QLayoutItem* name = itemAt(nameItem);
    const int nameHeight = ItemHeight(name, inner.width());
    name->setGeometry(QRect(inner.left(), inner.top(), inner.width(), nameHeight));
    // The gap is no room in a stacked row: the controls start at the name's left edge.
    itemAt(gapItem)->setGeometry(QRect(inner.topLeft(), QSize(0, 0)));
    // The controls keep to their own height right under the name, whatever room the row has.
    const int top = inner.top() + nameHeight + spacing();
    ControlLine line(*this);
    const int height = qMin(line.Height(inner.width()), qMax(0, inner.bottom() + 1 - top));
    line.mLine.setGeometry(QRect(inner.left(), top, inner.width(), height));
}

int ParameterRowLayout::SideBySideWidth(const QWidget& page)
{
    const int least = qMax(page.minimumSizeHint().width(), page.minimumWidth());
    // At the page's least width every row has at least its own; the most that any row saves by
    // stacking, added to that, stands every row side by side.
    int saved = 0;
    for (const QWidget* child : page.findChildren<QWidget*>())
        if (const auto* row = dynamic_cast<const ParameterRowLayout*>(child->layout());
            row && child->isVisibleTo(&page))
            saved = qMax(saved, row->SideBySideLeast() - row->minimumSize().width());
    if (saved == 0 || !page.hasHeightForWidth())
        return least;
    // A stacked row is taller than the same row side by side: the page is as short as it gets from
    // the least width at which no row stacks.
    int stacked = least - 1;
    int sideBySide = least + saved;
    const int shortest = page.heightForWidth(sideBySide);
    while (sideBySide - stacked > 1) {
        const int width = (stacked + sideBySide) / 2;
        if (page.heightForWidth(width) > shortest)
            stacked = width;
        else
            sideBySide = width;
    }
    return sideBySide;
}
