#include "TabRegistry.h"

#include "ParameterList.h"
#include "RegressionWidget.h"

QMap<int, RegressionWidget*> TabRegistry::dialogs;

namespace {

void Destroy(RegressionWidget* dialog)
{
    // Taken back from the host's tab first, so that the panel goes with its dialog and not twice.
    dialog->GetWidget()->setParent(dialog);
    delete dialog;
}

} // namespace

void TabRegistry::File(int tabNumber, RegressionWidget* dialog)
{
    if (RegressionWidget* old = dialogs.value(tabNumber, nullptr); old && old != dialog)
        Destroy(old);
    dialogs.insert(tabNumber, dialog);
}

void TabRegistry::Delete(int tabNumber)
{
    if (RegressionWidget* dialog = dialogs.take(tabNumber))
        Destroy(dialog);
}
