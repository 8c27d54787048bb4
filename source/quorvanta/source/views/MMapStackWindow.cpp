/*
 * Hosts a map stack above a status bar and passes the record, the time and the clipboard copy on
 * to it. On loading, the stack reads its layers first, since the window's starting time is then
 * derived from their time spans. Setting the time updates the stack before its view is redrawn.
 */
#include "MMapStackWindow.h"

#include "Controller.h"
#include "MGeoData.h"
#include "MGeoLayer.h"
#include "MLayerView.h"
#include "MMapStack.h"

#include <QApplication>
#include <QClipboard>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// The lambda runs during static initialisation and enters the creator under its tag; the constant
// exists only to trigger it.
const bool registered = [] {
    serialCreators().insert(MSerial::Tag("mpsk"), &MMapStackWindow::Create);
    return true;
}();

} // namespace

MMapStackWindow::MMapStackWindow(QWidget* parent)
    : MAnimatingWindow(parent), mStack(new MMapStack()), mStatusBar(new QStatusBar(this))
{
    mStack->SetOwner(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mStack, 1);
    layout->addWidget(mStatusBar);
    resize(480, 360);
    // Layers must not outlive the geography they draw.
    if (Controller* controller = Controller::Instance())
        connect(controller, &Controller::GeographyDying, this,
                [this](MGeoData* geography) { mStack->GeographyDying(geography); });
}

void MMapStackWindow::Save(QDataStream& stream) { mStack->Save(stream); }

void MMapStackWindow::Restore(QDataStream& stream)
{
    mStack->Restore(stream);
    qint64 first = std::numeric_limits<qint64>::max();
    for (MGeoLayer* layer : mStack->GetGeoLayers()) {
        const TimeStamp span = layer->GetTimeStamp();
        // An exclusive start counts from the next unit, so a span that starts after 100
        // contributes 101. Layers without a valid span are passed over.
        if (span.isValid())
            first = std::min(first, span.inclusiveStart ? span.startTime : span.startTime + 1);
    }
    // An untouched maximum means that no layer had a valid span, and the time falls back to 0.
    SetCurrentTime(first == std::numeric_limits<qint64>::max() ? 0 : first);
}

void MMapStackWindow::SetCurrentTime(qint64 time)
{
    mTime = time;
    mStack->UpdateTime(time, false);
    mStack->GetView()->Redraw();
}

void MMapStackWindow::ShowPosition(const QString& text) { mStatusBar->showMessage(text); }

void MMapStackWindow::LayersLoseTheirData(const QList<MGeoLayer*>& layers)
{
    for (MGeoLayer* layer : layers)
        mStack->RemoveLayer(layer, true);
}

void MMapStackWindow::CopyMaptoClipboard() { QApplication::clipboard()->setPixmap(mStack->GetView()->grab()); }
