/*
 * Places visible items from left to right at their size hints and starts a new row when the next
 * would pass the right edge. Arrange does this both for measuring and for placing, so
 * heightForWidth and setGeometry break rows at the same points. The layout owns its items and
 * deletes them in its destructor.
 */
#include "variogram/WrappingRowLayout.h"

#include <QWidget>

#include <algorithm>

WrappingRowLayout::WrappingRowLayout(QWidget* parent, int spacing) : QLayout(parent), mSpacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

WrappingRowLayout::~WrappingRowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrappingRowLayout::addItem(QLayoutItem* item) { mItems.append(item); }

QLayoutItem* WrappingRowLayout::takeAt(int index)
{
    return index >= 0 && index < mItems.size() ? mItems.takeAt(index) : nullptr;
}

int WrappingRowLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

// The widest single item: narrower than that, an item would be cut.
QSize WrappingRowLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem* item : mItems)
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// Everything on one row.
QSize WrappingRowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : mItems) {
        if (item->isEmpty())
            continue;
        // Spacing goes only between items: widths 50 and 30 with spacing 6 give 86.
        width += (width > 0 ? mSpacing : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void WrappingRowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int WrappingRowLayout::Arrange(const QRect& rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // Items of one row share its height and are centred in it.
    QList<QLayoutItem*> row;
    // Runs once a row's height is known, keeping each x and setting the final y: an item 20 high
    // in a row of 30 moves down 5. It reads y and rowHeight by reference, so it must be called
    // before they advance to the next row.
    auto finishRow = [&] {
        if (place)
            for (QLayoutItem* item : row) {
                const QSize hint = item->sizeHint();
                const QRect at = item->geometry();
                item->setGeometry(QRect(QPoint(at.x(), y + (rowHeight - hint.height()) / 2), hint));
            }
        row.clear();
    };
    for (QLayoutItem* item : mItems) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // QRect::right() is x + width - 1, hence the + 1. In a width of 100, after an item of 60
        // and spacing 6, one of 34 still fits and one of 35 wraps. The first test keeps an item
        // wider than the area from wrapping off an empty row.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            finishRow();
            x = area.x();
            y += rowHeight + mSpacing;
            rowHeight = 0;
        }
        // A provisional place: finishRow reads the x back from it.
        if (place)
            item->setGeometry(QRect(QPoint(x, y), hint));
        row.append(item);
        x += hint.width() + mSpacing;
        rowHeight = std::max(rowHeight, hint.height());
    }
    // The last row has no wrap after it to finish it.
    finishRow();
    const QMargins margins = contentsMargins();
    // y began below the top margin, so the difference already includes that margin and only the
    // bottom one is added.
    return y + rowHeight - rect.y() + margins.bottom();
}
