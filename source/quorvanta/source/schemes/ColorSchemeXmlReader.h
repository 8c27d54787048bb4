#pragma once
// Rebuilds a colour scheme from its XML text. Every defect of the text (not well-formed, no
// "color_scheme", an unknown type, a missing element, too few breaks, classes or categories, a
// category value of unknown kind) gives null; numbers that do not parse read as 0.

#include <QString>

class MColorScheme;
class QDomElement;

class ColorSchemeXmlReader
{
public:
    // A new scheme without owners, or null.
    static MColorScheme* Read(const QString& text);

private:
    static MColorScheme* ReadSingle(const QDomElement& root);
    static MColorScheme* ReadContinuous(const QDomElement& root);
    static MColorScheme* ReadHueSaturation(const QDomElement& root);
    static MColorScheme* ReadClassified(const QDomElement& root);
    static MColorScheme* ReadCategorical(const QDomElement& root);
    static MColorScheme* ReadTrueColor(const QDomElement& root);
};
