/*
 * Wraps one layer view in a scroll area and passes layers, zooming, printing and saving on to it.
 * While the view is fitted, its size follows the viewport; once zoomed, it keeps its own size and
 * the scroll bars move it. After Restore the view skips relayouts until RestoreView is called, so
 * a restored stack needs both calls, in that order.
 */
#include "map/MLayerStack.h"

#include "VersionNumbers.h"
#include "layers/MGeoLayer.h"
#include "layers/MLayer.h"
#include "map/MLayerView.h"

#include <QDataStream>
#include <QPainter>
#include <QPalette>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <cmath>

MLayerStack::MLayerStack(QWidget* parent) : QScrollArea(parent), mFont(QStringLiteral("lucida"), 12, 50, false)
{
    QPalette white = palette();
    white.setColor(QPalette::Button, QColor(255, 255, 255, 255));
    white.setColor(QPalette::Window, QColor(255, 255, 255, 255));
    setPalette(white);
    mView = new MLayerView(this);
    setWidget(mView);
    mView->show();
    setWidgetResizable(true);
    connect(mView, &MLayerView::ProjectChangedSignal, this, &MLayerStack::ProjectChangedSignal);
    QTimer::singleShot(1000, mView, &MLayerView::Redraw);
}

MLayerStack::~MLayerStack() = default;

void MLayerStack::RestoreView()
{
    // Relayout returns at once while the view is restoring, so the flag must fall before either
    // call below.
    mView->SetRestoring(false);
    if (mView->IsFitted())
        mView->ZoomToFit();
    else
        mView->SetZoom(mView->GetDrawingRect().size(), mView->GetRestoredCentre());
}

void MLayerStack::Render(QPainter* painter, const QRectF& target) { mView->Render(painter, target); }

void MLayerStack::SelectionChanged() { emit selectionChangedSignal(); }

void MLayerStack::SuspendDataUsage(MDataSource* source)
{
    for (MLayer* layer : mView->GetLayers()) {
        auto* geoLayer = dynamic_cast<MGeoLayer*>(layer);
        if (geoLayer && geoLayer->UsesDataSource(source))
            geoLayer->ReleaseData();
    }
}

void MLayerStack::ResumeDataUsage(MDataSource* source)
{
    for (MLayer* layer : mView->GetLayers()) {
        auto* geoLayer = dynamic_cast<MGeoLayer*>(layer);
        if (geoLayer && geoLayer->UsesDataSource(source))
            geoLayer->ReloadData();
    }
}

void MLayerStack::AddLayer(MLayer* layer, int position)
{
    const double before = mView->GetAspectRatio();
    mView->AddLayer(layer, position);
    // Only KeepWorld takes its ratio from the world rectangle. Say the world grows from 20 by 10
    // to 20 by 20: the ratio falls from 2 to 1 and the drawing must be reshaped. During a restore
    // the saved drawing rectangle is kept.
    if (!mView->IsRestoring() && before != mView->GetAspectRatio() && mView->GetAspectType() == MLayerView::KeepWorld)
        mView->AdjustToAspect();
}

void MLayerStack::RemoveLayer(MLayer* layer, bool deleteIt)
{
    const double before = mView->GetAspectRatio();
    mView->RemoveLayer(layer, deleteIt);
    if (before != mView->GetAspectRatio() && mView->GetAspectType() == MLayerView::KeepWorld)
        mView->AdjustToAspect();
}

bool MLayerStack::UsesAnyDataset(const QList<DataId>& ids) { return mView->UsesAnyDataset(ids); }

void MLayerStack::SetRealization(int realization)
{
    for (MLayer* layer : mView->GetLayers())
        layer->SetRealization(realization);
}

void MLayerStack::GetMargins(int& left, int& right, int& top, int& bottom) const { left = right = top = bottom = 10; }

void MLayerStack::ZoomToFit() { mView->ZoomToFit(); }

void MLayerStack::ZoomToSelected() { mView->ZoomToSelected(); }

void MLayerStack::ZoomToSelectionRect()
{
    // The world rectangle keeps its last value after the selection rectangle is hidden, so the
    // flag has to be checked.
    if (mView->IsUsingSelectionRect())
        mView->ZoomToRect(mView->GetWorldSelectionRect());
}

void MLayerStack::HandleQueryClick() { QueryAt(mView->GetLastMousePoint()); }

void MLayerStack::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    // Half an inch on each side, 300 pixels at 600 dots per inch. Viewport and window get the same
    // rectangle, so one painter unit stays one printer pixel.
    const int inset = printer.resolution() / 2;
    const QRect page = painter.viewport().adjusted(inset, inset, -inset, -inset);
    painter.setViewport(page);
    painter.setWindow(page);
    // The layers' size factor becomes the ratio of the two resolutions, 6.25 for a 600 dpi printer
    // and a 96 dpi screen. It must be reset afterwards, or the screen would draw with it.
    mView->SetPrintScale(double(printer.physicalDpiX()) / viewport()->physicalDpiX());
    mView->Render(&painter, QRectF(page));
    mView->ResetPrintScale();
}

void MLayerStack::resizingDone()
{
    if (mView->IsFitted()) {
        const QSize size = viewport()->size();
        // A resize lays the view out through its resize event; at an unchanged size Qt sends none,
        // so Relayout is called directly.
        if (mView->size() != size)
            mView->resize(size);
        else
            mView->Relayout(size);
    } else if (viewport()->width() >= mView->width() && viewport()->height() >= mView->height()) {
        ZoomToFit();
    } else {
        mView->Relayout(mView->size());
    }
    mView->update();
}

void MLayerStack::resizeEvent(QResizeEvent*) { resizingDone(); }

void MLayerStack::Save(QDataStream& stream)
{
    mView->Save(stream);
    stream << mFont;
}

void MLayerStack::Restore(QDataStream& stream)
{
    mView->Restore(stream);
    stream >> mFont;
    // These older records hold one more double; it is read so that the stream stands at whatever
    // follows.
    if (loadingVersionNumber <= 112000) {
        double dropped = 0;
        stream >> dropped;
    }
}
