#pragma once
// Rebuilds a colour scheme from its XML text. Every defect of the text (not well-formed, no
// "color_scheme", an unknown type, a missing element, too few breaks, classes or categories, a
// category value of unknown kind, elements nested deeper than kDeepestNesting) gives null; numbers
// that do not parse read as 0.

#include <QString>

class MColorScheme;
class QDomElement;

class ColorSchemeXmlReader
{
public:
    // A new scheme without owners, or null.
    static MColorScheme* Read(const QString& text);

    // The writer nests five levels at most (a categorical scheme's value in its values, category,
    // categories and scheme); deeper text is damaged and never reaches the DOM parser.
    static constexpr int kDeepestNesting = 16;

private:
    static MColorScheme* ReadSingle(const QDomElement& root);
    static MColorScheme* ReadContinuous(const QDomElement& root);
    static MColorScheme* ReadHueSaturation(const QDomElement& root);
    static MColorScheme* ReadClassified(const QDomElement& root);
    static MColorScheme* ReadCategorical(const QDomElement& root);
    static MColorScheme* ReadTrueColor(const QDomElement& root);
};
