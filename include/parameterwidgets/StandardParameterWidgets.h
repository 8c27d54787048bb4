#pragma once
// Registers the widget of every parameter kind with the factory, each configured from its
// descriptor's settings of that kind.

#include "parameter_widgets_export.h"

class PARAMETER_WIDGETS_EXPORT StandardParameterWidgets
{
public:
    // Replaces what is registered for every kind that has a widget.
    static void Register();
};
