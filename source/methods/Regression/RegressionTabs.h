#pragma once
// The method dialogs of the open task tabs, by the host's tab number.

#include "RegressionWidget.h"
#include "TabDialogs.h"

TabDialogs<RegressionWidget>& RegressionTabs();
