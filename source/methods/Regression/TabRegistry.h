#pragma once
// The method dialogs of the open task tabs, by the host's tab number. The registry owns them.

#include <QMap>

class RegressionWidget;

class TabRegistry
{
public:
    // A dialog filed under a number already in use replaces the old one, which is deleted: the host
    // never shows two tabs under one number, and the old dialog would stay connected to the store.
    static void File(int tabNumber, RegressionWidget* dialog);
    // Deletes the tab's dialog with the panel it lent to the tab.
    static void Delete(int tabNumber);
    static RegressionWidget* Find(int tabNumber) { return dialogs.value(tabNumber, nullptr); }
    // In ascending tab number.
    static QList<RegressionWidget*> All() { return dialogs.values(); }

private:
    static QMap<int, RegressionWidget*> dialogs;
};
