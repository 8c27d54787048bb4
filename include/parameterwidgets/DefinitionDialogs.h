#pragma once
// Whether the application can show the dialog behind each "define" button of the parameter
// widgets; a button stays disabled until the application says its dialog exists.

#include "parameter_widgets_export.h"

class PARAMETER_WIDGETS_EXPORT DefinitionDialogs
{
public:
    enum Kind { WeightSet, VariogramModel, NeutralModel, KindCount };

    static bool IsAvailable(Kind kind);
    static void SetAvailable(Kind kind, bool available);
};
