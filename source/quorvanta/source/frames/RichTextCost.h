#pragma once
// Whether rich text from a file can be shown by a QTextDocument in a moment. Qt's HTML parser walks
// up the open elements for each new one, the layout lays out a table within a table's cell more
// than once per pass and recurses per level, a row's spans give its table a cell for each place
// they cover, and every rule of a style sheet is tried on every element: tables nested twenty deep
// took half a minute to show, thousands overflowed the stack, and a few hundred bytes of spans or
// style rules took seconds. The text is measured without Qt: one pass over its tags that opens and
// closes elements by the rules of Qt's own parser (elements closed by a later one, rows and tables
// made for a stray cell), its names, attributes and values read with their character references
// as Qt reads them, stopping at the first limit passed. What QTextEdit::toHtml writes of the log the
// program builds, however long, stays within; a text whose nesting the pass cannot follow exactly
// is refused. What it writes of a text from a file can pass a limit the text kept: MLogView::MayShow
// measures both.

#include <QString>
#include <QtGlobal>

class RichTextCost
{
public:
    static constexpr int kDeepestElements = 64; // elements open within one another, html and body included
    static constexpr int kDeepestTables = 4;    // tables within tables' cells
    // Tags and text inside tables within tables, each weighted 3 to the power of its table level less one.
    static constexpr qint64 kInnerTableWork = 20000;
    // Places of the tables' grids that no cell of the text fills, weighted as above from the first level.
    static constexpr qint64 kSpannedPlaces = 65536;
    static constexpr int kStyleRules = 64; // rules of the text's style sheets

    enum Verdict {
        Quick,               // within every limit
        TooDeep,             // elements nested deeper than kDeepestElements
        TablesTooDeep,       // tables nested deeper than kDeepestTables
        InnerTablesTooLarge, // more than kInnerTableWork inside tables within tables
        SpansTooLarge,       // more than kSpannedPlaces of grid no cell fills
        TooManyStyleRules,   // more than kStyleRules style rules
        NotFollowed          // a style that changes how elements nest (display, escapes, imports, linked sheets),
                             // a comment, or the end tag of an element that has none
    };

    static Verdict Measure(const QString& html);
    static bool ShowsQuickly(const QString& html) { return Measure(html) == Quick; }
};
