/*
 * Builds a histogram inside an existing graph window and picks a default bin count from the data.
 * Open puts a new widget into the window first, then has it create its layer, and attaches that
 * layer only if some value was counted. When creation fails, is cancelled or counts nothing, the
 * window is handed a null graph and the caller gets null.
 */
#include "graphwindows/HistogramSetup.h"

#include "MDataSource.h"
#include "MGeoData.h"
#include "VELT_Progress.h"
#include "base/ErrorReporting.h"
#include "base/ProgramServices.h"
#include "graphwindows/MGraphWindow.h"
#include "plots/HistogramBars.h"
#include "plots/MHistogramLayer.h"
#include "plots/MHistogramWidget.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Texts are looked up in the "MAnimatedGraphWindow" translation context, so the translations have
// to be filed under that name.
QString Tr(const char* text) { return QCoreApplication::translate("MAnimatedGraphWindow", text); }

void Warn(const QString& title, const QString& text)
{
    // The box is an optional hook; while none is installed the warning is dropped silently.
    if (ProgramServices::warningBox)
        ProgramServices::warningBox(title, text);
}

} // namespace

int HistogramSetup::DefaultBinCount(MGeoData* geography, const DataId& dataset)
{
    const MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return 4;
    // The root is cut to a whole number before clamping: 50 objects give 7, 5 objects give 2 and
    // so 4. With 50 objects but 3 distinct values the result is 3; a distinct count of zero leaves
    // the clamped number as it is.
    int bins = std::clamp(int(std::sqrt(double(source->GetObjectCount()))), 4, 100);
    const int distinct = source->GetUniqueValueCount(dataset);
    if (distinct > 0)
        bins = std::min(bins, distinct);
    return std::max(1, bins);
}

MGeoLayer* HistogramSetup::Open(MGraphWindow* window, MGeoData* geography, const DataId& dataset, int binCount,
                                const QString& title)
{
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!window || !source)
        return nullptr;
    auto* graph = new MHistogramWidget;
    window->SetGraph(graph, kGraphKind);
    const QString name = source->GetDisplayName(dataset);
    window->setWindowTitle(title.isEmpty() ? QStringLiteral("Histogram: %1 (%2)").arg(name, geography->GetName())
                                           : QStringLiteral("Histogram: ") + title);
    MHistogramLayer* layer = nullptr;
    bool cancelled = false;
    try {
        if (VELT_Progress::UsingProgressBar()) {
            layer = graph->CreateHistogramLayer(geography, dataset, binCount, name);
        } else {
            // This progress dialog lasts until the end of the block; when a progress display is
            // already running, the other branch counts under that one.
            VELT_Progress progress("Histogram", "Creating histogram...", "Cancel");
            layer = graph->CreateHistogramLayer(geography, dataset, binCount, name);
        }
        // A null layer without an exception counts as the user's cancel, which gets no warning
        // below; a layer without counted values does.
        cancelled = !layer;
    } catch (const std::bad_alloc&) {
        window->SetGraph(nullptr, kGraphKind);
        Warn(Tr("Insufficient memory"), Tr("There is insufficient memory to generate the histogram"));
        return nullptr;
    } catch (...) {
        window->SetGraph(nullptr, kGraphKind);
        ErrorReporting::Report(std::current_exception(),
                               ErrorReporting::CommandFailureText(QStringLiteral("creating the histogram")));
        return nullptr;
    }
    if (!layer || !graph->HasCountedValues()) {
        // Nothing half-built stays: the window goes back to having no graph.
        window->SetGraph(nullptr, kGraphKind);
        if (!cancelled)
            Warn(Tr("Invalid dataset"), Tr("The histogram could not be created.  The dataset is empty or contains no "
                                           "valid values."));
        return nullptr;
    }
    window->AttachGraphLayer(layer);
    window->SetupToolsAndMenu(true, true);
    // A window without a clock of its own stays at time 0: when the data has no values then, the
    // graph shows its first time stamp.
    if (!layer->ShownBars())
        graph->SetTime(TimeStamp(layer->AllBars().first()->GetTimeRange()).timeInInterval());
    return layer;
}
