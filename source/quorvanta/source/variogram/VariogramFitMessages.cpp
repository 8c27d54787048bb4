#include "variogram/VariogramFitMessages.h"

#include "ApplicationNames.h"

#include <QCoreApplication>
#include <QMessageBox>

void VariogramFitMessages::Show(const VariogramFitReport& report, QWidget* parent)
{
    if (report.outcome == VariogramFitReport::LagWeightRefused) {
        QMessageBox::warning(parent, applicationName, report.Message());
        return;
    }
    // The warning belongs to the search, not to a window: it has no parent.
    for (int search = 0; search < report.unconvergedSearches; ++search)
        QMessageBox::warning(
            parent, QCoreApplication::translate("VariogramFunctions", VariogramFunctions::notConvergedTitle),
            QCoreApplication::translate("VariogramFunctions", VariogramFunctions::notConvergedText), QMessageBox::Ok);
}
