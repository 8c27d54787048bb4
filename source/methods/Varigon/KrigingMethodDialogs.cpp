/*
 * Creates the method dialogs and hands them over as owned KrigingWidget pointers, so callers need
 * no concrete dialog header.
 */
#include "KrigingMethodDialogs.h"

#include "PFieldDlg.h"
#include "SGSDlg.h"
#include "UnivariateKrigingDlg.h"

std::unique_ptr<KrigingWidget> MakeUnivariateKrigingDlg() { return std::make_unique<UnivariateKrigingDlg>(); }

std::unique_ptr<KrigingWidget> MakeSGSDlg() { return std::make_unique<SGSDlg>(); }

std::unique_ptr<KrigingWidget> MakePFieldDlg() { return std::make_unique<PFieldDlg>(); }
