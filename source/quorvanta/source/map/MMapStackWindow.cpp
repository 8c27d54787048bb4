/*
 * Wraps one map stack as a window: saving, loading, time and geography notices are passed on to
 * the stack, while the stack calls back to show positions and to have layers removed.
 */
#include "map/MMapStackWindow.h"

#include "MGeoData.h"
#include "layers/MGeoLayer.h"
#include "map/MLayerView.h"
#include "map/MMapStack.h"

#include <QApplication>
#include <QClipboard>
#include <QStatusBar>

#include <algorithm>
#include <limits>

MMapStackWindow::MMapStackWindow() : mStack(new MMapStack())
{
    mStack->SetOwner(this);
    setCentralWidget(mStack);
    resize(480, 360);
}

void MMapStackWindow::Save(QDataStream& stream) { mStack->Save(stream); }

void MMapStackWindow::Restore(QDataStream& stream)
{
    mStack->Restore(stream);
    // The span starts inside out, so the first valid layer sets both ends. If no layer has a valid
    // span, it is still inside out at the end and becomes 0 to 0.
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    for (MGeoLayer* layer : mStack->GetGeoLayers()) {
        const TimeStamp span = layer->GetTimeStamp();
        if (!span.isValid())
            continue;
        // Open ends move one unit inwards: an open 10 to an open 20 counts as 11 to 19.
        first = std::min(first, span.inclusiveStart ? span.startTime : span.startTime + 1);
        last = std::max(last, span.inclusiveEnd ? span.endTime : span.endTime - 1);
    }
    if (first > last)
        first = last = 0;
    SetTimeRange(first, last);
    UpdateTime(first, true);
}

void MMapStackWindow::UpdateTime(qint64 time, bool force)
{
    MAnimatingWindow::UpdateTime(time, force);
    mStack->UpdateTime(time, false);
    mStack->GetView()->Redraw();
}

void MMapStackWindow::ShowPosition(const QString& text) { statusBar()->showMessage(text); }

void MMapStackWindow::LayersLoseTheirData(const QList<MGeoLayer*>& layers)
{
    for (MGeoLayer* layer : layers)
        mStack->RemoveLayer(layer, true);
}

void MMapStackWindow::GeographyDying(MGeoData* geography) { mStack->GeographyDying(geography); }

void MMapStackWindow::CopyMaptoClipboard() { QApplication::clipboard()->setPixmap(mStack->GetView()->grab()); }
