/*
 * Finds the dialog for a graph by trying a table of openers in turn; the first whose widget type
 * fits runs its dialog and ends the search. A new dialog needs only one more table entry.
 */
#include "graphproperties/GraphPropertiesDialogs.h"

#include "graphproperties/BoxplotPropertiesDlg.h"
#include "graphproperties/HistogramPropertiesDlg.h"
#include "graphproperties/TimePlotPropertiesDlg.h"
#include "graphproperties/TimelessScatterplotPropertiesDlg.h"
#include "plots/MBoxPlotWidget.h"
#include "plots/MHistogramWidget.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/MTimePlotWidget.h"

namespace {

// The cast also accepts classes derived from Widget, so an entry for a derived class must stand
// before its base. True means the dialog was shown, even if cancelled.
template <class Widget, class Dialog>
bool Open(MGraphWidget& graph, QWidget* parent)
{
    auto* widget = dynamic_cast<Widget*>(&graph);
    if (!widget)
        return false;
    Dialog dialog(widget, parent);
    dialog.exec();
    return true;
}

using Opener = bool (*)(MGraphWidget&, QWidget*);

// One entry for each graph with a dialog.
const Opener kOpeners[] = {
    &Open<MHistogramWidget, HistogramPropertiesDlg>,
    &Open<MBoxPlotWidget, BoxplotPropertiesDlg>,
    // A scatterplot in the plain window, where its points have one look.
    &Open<MScatterPlotWidget, TimelessScatterplotPropertiesDlg>,
    &Open<MTimePlotWidget, TimePlotPropertiesDlg>,
};

} // namespace

bool GraphPropertiesDialogs::Show(MGraphWidget& graph, QWidget* parent)
{
    for (const Opener open : kOpeners)
        if (open(graph, parent))
            return true;
    return false;
}
