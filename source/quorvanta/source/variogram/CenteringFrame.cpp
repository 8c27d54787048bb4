/*
 * Fits a map between a left and a bottom strip at the largest size that keeps the ratio of its
 * bins, and repeats this on each resize.
 */
#include "variogram/CenteringFrame.h"

#include "variogram/VariogramMapFrame.h"

#include <algorithm>

CenteringFrame::CenteringFrame(QWidget* parent) : QFrame(parent) {}

void CenteringFrame::SetWidgets(VariogramMapFrame* centre, QWidget* bottom, QWidget* left)
{
    mCentre = centre;
    mBottom = bottom;
    mLeft = left;
    LayoutChildren();
}

void CenteringFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    LayoutChildren();
}

void CenteringFrame::LayoutChildren()
{
    // Waits for all three widgets and for positive bin counts, which the ratio divides by.
    if (!mCentre || !mBottom || !mLeft || mCentre->mXBins <= 0 || mCentre->mYBins <= 0)
        return;
    const int border = frameWidth();
    const int leftWidth = mLeft->width();
    // Never below one pixel: a frame squeezed to nothing still lays out.
    const int available = std::max(1, width() - 2 * border - leftWidth - 5);
    const int availableHeight = std::max(1, height() - 2 * border - mBottom->height() - 5);
    const double ratio = double(mCentre->mXBins) / mCentre->mYBins;
    int w = 0;
    int h = 0;
    // The tighter side decides: 400 by 300 pixels with 20 by 10 bins compares 1.33 with 2, so the
    // width is used in full and the map becomes 400 by 200.
    if (double(available) / availableHeight < ratio) {
        w = available;
        h = int(available / ratio);
    } else {
        h = availableHeight;
        w = int(availableHeight * ratio);
    }
    w = std::max(1, w);
    h = std::max(1, h);
    mBottom->resize(w, mBottom->height());
    mLeft->resize(mLeft->width(), h);
    mCentre->setFixedSize(w, h);
    // Half the left strip's width is added so that strip and map are centred together.
    const int x = (width() - 2 * border - w) / 2 + leftWidth / 2;
    const int y = (height() - 2 * border - h) / 2;
    mCentre->move(x, y);
    mBottom->move(x, y + h);
    mLeft->move(x - leftWidth, y);
}
