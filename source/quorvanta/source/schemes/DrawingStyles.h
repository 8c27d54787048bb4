#pragma once
// Pen and brush style numbers as Qt styles. Numbers come from schemes and stored records; one Qt
// has no meaning for (or a brush style that needs a gradient or texture) draws solid instead.

#include <Qt>

class DrawingStyles
{
public:
    static Qt::PenStyle Pen(int style)
    {
        return style >= Qt::NoPen && style <= Qt::DashDotDotLine ? Qt::PenStyle(style) : Qt::SolidLine;
    }

    static Qt::BrushStyle Brush(int style)
    {
        return style >= Qt::NoBrush && style <= Qt::DiagCrossPattern ? Qt::BrushStyle(style) : Qt::SolidPattern;
    }
};
