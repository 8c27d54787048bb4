#pragma once
// The tab entry points of a dialog whose settings are those of its parameter panel: the panel is
// what the tab shows, is saved and restored, and the dialog's page follows the restored values.
// Dialog names the dialog class (it derives from PanelTabDialog<Dialog>) with GetParameterList,
// Run and SyncPage.

#include "ParameterList.h"
#include "TabDialog.h"

template <typename Dialog>
class PanelTabDialog : public TabDialog
{
public:
    QWidget* TabPanel() override { return self().GetParameterList(); }
    bool RunTab() override
    {
        self().Run();
        return true;
    }
    void SaveTab(QDataStream& stream) override { self().GetParameterList()->saveSettings(stream); }
    bool RestoreTab(QDataStream& stream, int version) override
    {
        const bool restored = self().GetParameterList()->restoreSettings(stream, version);
        self().SyncPage();
        return restored;
    }

private:
    Dialog& self() { return static_cast<Dialog&>(*this); }
};
