#pragma once
// Tells the user what a search for the best variogram model came to: the refusal of a lag weight,
// and one "Model estimation" warning for every search in which a candidate did not converge.

#include "VariogramFunctions.h"

class QWidget;

class VariogramFitMessages
{
public:
    // Boxes only for a refused lag weight and for unconverged searches; the other outcomes leave
    // an invalid model, which the caller reports in its own words.
    static void Show(const VariogramFitReport& report, QWidget* parent = nullptr);
};
