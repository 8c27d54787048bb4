#pragma once
// The method dialogs of the tab methods: univariate kriging, sequential Gaussian simulation and
// P-field simulation.

#include "KrigingWidget.h"

#include <memory>

std::unique_ptr<KrigingWidget> MakeUnivariateKrigingDlg();
std::unique_ptr<KrigingWidget> MakeSGSDlg();
std::unique_ptr<KrigingWidget> MakePFieldDlg();
// The dialog of a tab method (800, 810, 815); null for every other id.
std::unique_ptr<KrigingWidget> MakeKrigingMethodDialog(int methodId);
