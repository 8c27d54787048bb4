/*
 * Builds an 8-point font, bold or normal, with a sans-serif hint.
 */
#include "ParameterFont.h"

QFont ParameterFont::Make(bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"), 8, bold ? 75 : 50, false);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
