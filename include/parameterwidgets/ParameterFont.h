#pragma once
// The font of the parameter panels. The panels were laid out for "Microsoft Sans Serif" at 8
// points, which Linux does not have; this is the one place that picks the installed stand-in.

#include "parameter_widgets_export.h"

#include <QFont>

class PARAMETER_WIDGETS_EXPORT ParameterFont
{
public:
    // 8 points; bold for page titles.
    static QFont Make(bool bold);
};
