#pragma once
// Makes the widget of a parameter kind for a host-built method panel. Each kind's widget registers
// its maker here; a method that names a kind without a maker cannot be opened yet.

#include "MethodParameterInfo.h"
#include "parameter_widgets_export.h"

#include <functional>

class CustomMethodParameter;
class QWidget;

class PARAMETER_WIDGETS_EXPORT ParameterWidgetFactory
{
public:
    // Makes the widget on the page and applies the descriptor's settings of its kind.
    using Maker = std::function<CustomMethodParameter*(QWidget* page, const MethodParameterInfo& descriptor)>;

    static void Register(int typeCode, Maker maker);
    static void Unregister(int typeCode);
    static bool CanMake(int typeCode);
    // Null when the kind has no maker.
    static CustomMethodParameter* Make(QWidget* page, const MethodParameterInfo& descriptor);
};
