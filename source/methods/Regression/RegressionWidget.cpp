/*
 * Hands the tab's calls to the dialog's virtuals; RunTab answers true because Run returns nothing.
 */
#include "RegressionWidget.h"

#include "ParameterList.h"

QWidget* RegressionWidget::TabPanel() { return GetWidget(); }

bool RegressionWidget::RunTab()
{
    Run();
    return true;
}
