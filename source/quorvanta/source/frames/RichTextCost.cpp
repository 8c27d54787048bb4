/*
 * Estimates what showing an HTML text would cost without building a document from it, by one pass
 * that imitates Qt's parser. Run cuts the text into tags and the text between them; Tag reads a
 * tag's name and attributes and hands it to Open or Close, which keep the stack mOpen and the
 * table counts in mGrids. Costs add up along the way, and the empty places of a table when PopTo
 * closes it. The first refusal is the verdict and ends the pass. Where this reading could part
 * from Qt's, the text is refused as NotFollowed rather than estimated.
 */
#include "frames/RichTextCost.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// The elements that have a rule of their own for nesting or cost; the rest are Other. Body also
// covers qt, and Void covers elements that hold no content and so are not put on the stack.
enum class Kind : quint8 {
    Other,
    P,
    Li,
    Td,
    Th,
    Tr,
    Table,
    Thead,
    Tbody,
    Tfoot,
    Caption,
    Dd,
    Dt,
    Dl,
    Body,
    Head,
    Void,
    Style,
    Link
};
// Open uses two of these: Block stops the search for an open paragraph, and None passes on to the
// elements inside.
enum class Display : quint8 { Inline, Block, Table, None };

// The defaults are what a lookup of an unknown name gives: an inline element without special
// rules.
struct ElementKind
{
    Kind kind = Kind::Other;
    Display display = Display::Inline;
};

// The elements Qt's parser knows, with the display it gives each; any other is inline.
const QHash<QString, ElementKind>& KnownElements()
{
    // Built at the first call and kept from then on. The names are lower case, so callers must
    // lower-case a tag before the lookup.
    static const QHash<QString, ElementKind> known = [] {
        QHash<QString, ElementKind> elements;
        for (const char* name :
             { "a",   "address", "b", "big",  "br",    "cite", "code",   "dfn", "em",  "font", "html", "i",  "img",
               "kbd", "nobr",    "s", "samp", "small", "span", "strong", "sub", "sup", "tt",   "u",    "var" })
            elements.insert(QLatin1String(name), { Kind::Other, Display::Inline });
        for (const char* name :
             { "blockquote", "center", "div", "h1", "h2", "h3", "h4", "h5", "h6", "hr", "ol", "pre", "ul" })
            elements.insert(QLatin1String(name), { Kind::Other, Display::Block });
        for (const char* name : { "script", "title" })
            elements.insert(QLatin1String(name), { Kind::Other, Display::None });
        const struct
        {
            const char* name;
            Kind kind;
            Display display;
        } special[] = {
            { "p", Kind::P, Display::Block },         { "li", Kind::Li, Display::Block },
            { "td", Kind::Td, Display::Block },       { "th", Kind::Th, Display::Block },
            { "tr", Kind::Tr, Display::Table },       { "table", Kind::Table, Display::Table },
            { "thead", Kind::Thead, Display::Table }, { "tbody", Kind::Tbody, Display::Table },
            { "tfoot", Kind::Tfoot, Display::Table }, { "caption", Kind::Caption, Display::Block },
            { "dd", Kind::Dd, Display::Block },       { "dt", Kind::Dt, Display::Block },
            { "dl", Kind::Dl, Display::Block },       { "body", Kind::Body, Display::Block },
            { "qt", Kind::Body, Display::Block },     { "head", Kind::Head, Display::None },
            { "style", Kind::Style, Display::None },  { "link", Kind::Link, Display::None },
            { "meta", Kind::Void, Display::None },
        };
        for (const auto& element : special)
            elements.insert(QLatin1String(element.name), { element.kind, element.display });
        // These entries exist already, so only their kind changes, and br, img and hr keep the
        // display given above. Moved before the insertions, the change would be overwritten.
        for (const char* name : { "br", "img" })
            elements[QLatin1String(name)].kind = Kind::Void;
        elements[QStringLiteral("hr")].kind = Kind::Void;
        return elements;
    }();
    return known;
}

// The named character references Qt's parser knows, with the character each stands for.
const QHash<QString, QChar>& NamedReferences()
{
    // The keys are case-sensitive: Dagger and dagger are different characters. The codes fit one
    // UTF-16 unit, so a QChar holds each.
    static const QHash<QString, QChar> named = [] {
        const struct
        {
            const char* name;
            ushort code;
        } references[] = { { "AElig", 0x00c6 },   { "AMP", 0x0026 },     { "Aacute", 0x00c1 },  { "Acirc", 0x00c2 },
                           { "Agrave", 0x00c0 },  { "Alpha", 0x0391 },   { "Aring", 0x00c5 },   { "Atilde", 0x00c3 },
                           { "Auml", 0x00c4 },    { "Beta", 0x0392 },    { "Ccedil", 0x00c7 },  { "Chi", 0x03a7 },
                           { "Dagger", 0x2021 },  { "Delta", 0x0394 },   { "ETH", 0x00d0 },     { "Eacute", 0x00c9 },
                           { "Ecirc", 0x00ca },   { "Egrave", 0x00c8 },  { "Epsilon", 0x0395 }, { "Eta", 0x0397 },
                           { "Euml", 0x00cb },    { "GT", 0x003e },      { "Gamma", 0x0393 },   { "Iacute", 0x00cd },
                           { "Icirc", 0x00ce },   { "Igrave", 0x00cc },  { "Iota", 0x0399 },    { "Iuml", 0x00cf },
                           { "Kappa", 0x039a },   { "LT", 0x003c },      { "Lambda", 0x039b },  { "Mu", 0x039c },
                           { "Ntilde", 0x00d1 },  { "Nu", 0x039d },      { "OElig", 0x0152 },   { "Oacute", 0x00d3 },
                           { "Ocirc", 0x00d4 },   { "Ograve", 0x00d2 },  { "Omega", 0x03a9 },   { "Omicron", 0x039f },
                           { "Oslash", 0x00d8 },  { "Otilde", 0x00d5 },  { "Ouml", 0x00d6 },    { "Phi", 0x03a6 },
                           { "Pi", 0x03a0 },      { "Prime", 0x2033 },   { "Psi", 0x03a8 },     { "QUOT", 0x0022 },
                           { "Rho", 0x03a1 },     { "Scaron", 0x0160 },  { "Sigma", 0x03a3 },   { "THORN", 0x00de },
                           { "Tau", 0x03a4 },     { "Theta", 0x0398 },   { "Uacute", 0x00da },  { "Ucirc", 0x00db },
                           { "Ugrave", 0x00d9 },  { "Upsilon", 0x03a5 }, { "Uuml", 0x00dc },    { "Xi", 0x039e },
                           { "Yacute", 0x00dd },  { "Yuml", 0x0178 },    { "Zeta", 0x0396 },    { "aacute", 0x00e1 },
                           { "acirc", 0x00e2 },   { "acute", 0x00b4 },   { "aelig", 0x00e6 },   { "agrave", 0x00e0 },
                           { "alefsym", 0x2135 }, { "alpha", 0x03b1 },   { "amp", 0x0026 },     { "and", 0x22a5 },
                           { "ang", 0x2220 },     { "apos", 0x0027 },    { "aring", 0x00e5 },   { "asymp", 0x2248 },
                           { "atilde", 0x00e3 },  { "auml", 0x00e4 },    { "bdquo", 0x201e },   { "beta", 0x03b2 },
                           { "brvbar", 0x00a6 },  { "bull", 0x2022 },    { "cap", 0x2229 },     { "ccedil", 0x00e7 },
                           { "cedil", 0x00b8 },   { "cent", 0x00a2 },    { "chi", 0x03c7 },     { "circ", 0x02c6 },
                           { "clubs", 0x2663 },   { "cong", 0x2245 },    { "copy", 0x00a9 },    { "crarr", 0x21b5 },
                           { "cup", 0x222a },     { "curren", 0x00a4 },  { "dArr", 0x21d3 },    { "dagger", 0x2020 },
                           { "darr", 0x2193 },    { "deg", 0x00b0 },     { "delta", 0x03b4 },   { "diams", 0x2666 },
                           { "divide", 0x00f7 },  { "eacute", 0x00e9 },  { "ecirc", 0x00ea },   { "egrave", 0x00e8 },
                           { "empty", 0x2205 },   { "emsp", 0x2003 },    { "ensp", 0x2002 },    { "epsilon", 0x03b5 },
                           { "equiv", 0x2261 },   { "eta", 0x03b7 },     { "eth", 0x00f0 },     { "euml", 0x00eb },
                           { "euro", 0x20ac },    { "exist", 0x2203 },   { "fnof", 0x0192 },    { "forall", 0x2200 },
                           { "frac12", 0x00bd },  { "frac14", 0x00bc },  { "frac34", 0x00be },  { "frasl", 0x2044 },
                           { "gamma", 0x03b3 },   { "ge", 0x2265 },      { "gt", 0x003e },      { "hArr", 0x21d4 },
                           { "harr", 0x2194 },    { "hearts", 0x2665 },  { "hellip", 0x2026 },  { "iacute", 0x00ed },
                           { "icirc", 0x00ee },   { "iexcl", 0x00a1 },   { "igrave", 0x00ec },  { "image", 0x2111 },
                           { "infin", 0x221e },   { "int", 0x222b },     { "iota", 0x03b9 },    { "iquest", 0x00bf },
                           { "isin", 0x2208 },    { "iuml", 0x00ef },    { "kappa", 0x03ba },   { "lArr", 0x21d0 },
                           { "lambda", 0x03bb },  { "lang", 0x2329 },    { "laquo", 0x00ab },   { "larr", 0x2190 },
                           { "lceil", 0x2308 },   { "ldquo", 0x201c },   { "le", 0x2264 },      { "lfloor", 0x230a },
                           { "lowast", 0x2217 },  { "loz", 0x25ca },     { "lrm", 0x200e },     { "lsaquo", 0x2039 },
                           { "lsquo", 0x2018 },   { "lt", 0x003c },      { "macr", 0x00af },    { "mdash", 0x2014 },
                           { "micro", 0x00b5 },   { "middot", 0x00b7 },  { "minus", 0x2212 },   { "mu", 0x03bc },
                           { "nabla", 0x2207 },   { "nbsp", 0x00a0 },    { "ndash", 0x2013 },   { "ne", 0x2260 },
                           { "ni", 0x220b },      { "not", 0x00ac },     { "notin", 0x2209 },   { "nsub", 0x2284 },
                           { "ntilde", 0x00f1 },  { "nu", 0x03bd },      { "oacute", 0x00f3 },  { "ocirc", 0x00f4 },
                           { "oelig", 0x0153 },   { "ograve", 0x00f2 },  { "oline", 0x203e },   { "omega", 0x03c9 },
                           { "omicron", 0x03bf }, { "oplus", 0x2295 },   { "or", 0x22a6 },      { "ordf", 0x00aa },
                           { "ordm", 0x00ba },    { "oslash", 0x00f8 },  { "otilde", 0x00f5 },  { "otimes", 0x2297 },
                           { "ouml", 0x00f6 },    { "para", 0x00b6 },    { "part", 0x2202 },    { "percnt", 0x0025 },
                           { "permil", 0x2030 },  { "perp", 0x22a5 },    { "phi", 0x03c6 },     { "pi", 0x03c0 },
                           { "piv", 0x03d6 },     { "plusmn", 0x00b1 },  { "pound", 0x00a3 },   { "prime", 0x2032 },
                           { "prod", 0x220f },    { "prop", 0x221d },    { "psi", 0x03c8 },     { "quot", 0x0022 },
                           { "rArr", 0x21d2 },    { "radic", 0x221a },   { "rang", 0x232a },    { "raquo", 0x00bb },
                           { "rarr", 0x2192 },    { "rceil", 0x2309 },   { "rdquo", 0x201d },   { "real", 0x211c },
                           { "reg", 0x00ae },     { "rfloor", 0x230b },  { "rho", 0x03c1 },     { "rlm", 0x200f },
                           { "rsaquo", 0x203a },  { "rsquo", 0x2019 },   { "sbquo", 0x201a },   { "scaron", 0x0161 },
                           { "sdot", 0x22c5 },    { "sect", 0x00a7 },    { "shy", 0x00ad },     { "sigma", 0x03c3 },
                           { "sigmaf", 0x03c2 },  { "sim", 0x223c },     { "spades", 0x2660 },  { "sub", 0x2282 },
                           { "sube", 0x2286 },    { "sum", 0x2211 },     { "sup", 0x2283 },     { "sup1", 0x00b9 },
                           { "sup2", 0x00b2 },    { "sup3", 0x00b3 },    { "supe", 0x2287 },    { "szlig", 0x00df },
                           { "tau", 0x03c4 },     { "there4", 0x2234 },  { "theta", 0x03b8 },   { "thetasym", 0x03d1 },
                           { "thinsp", 0x2009 },  { "thorn", 0x00fe },   { "tilde", 0x02dc },   { "times", 0x00d7 },
                           { "trade", 0x2122 },   { "uArr", 0x21d1 },    { "uacute", 0x00fa },  { "uarr", 0x2191 },
                           { "ucirc", 0x00fb },   { "ugrave", 0x00f9 },  { "uml", 0x00a8 },     { "upsih", 0x03d2 },
                           { "upsilon", 0x03c5 }, { "uuml", 0x00fc },    { "weierp", 0x2118 },  { "xi", 0x03be },
                           { "yacute", 0x00fd },  { "yen", 0x00a5 },     { "yuml", 0x00ff },    { "zeta", 0x03b6 },
                           { "zwj", 0x200d },     { "zwnj", 0x200c } };
        QHash<QString, QChar> table;
        for (const auto& reference : references)
            table.insert(QLatin1String(reference.name), QChar(reference.code));
        return table;
    }();
    return named;
}

bool IsTableKind(Kind kind) { return kind == Kind::Table; }

// An entry of the stack of open elements. The grid is an index and not a pointer, because mGrids
// may move its contents when it grows.
struct Element
{
    QString tag;
    Kind kind;
    Display display;
    int tables;       // tables open up to and including this one
    int grid;         // a table's grid, or the grid of a row's table; -1 otherwise
    qint64 rowPlaces; // a row's places so far
};

// What PopTo needs to judge a table when it closes. Push counts the rows and AddCell the rest
// while the table is open.
struct Grid
{
    qint64 rows = 0;
    qint64 widestRow = 0;
    qint64 carried = 0; // places that cells spanning rows take in the rows below them, at most
    qint64 cells = 0;
    int level = 1;
};

// The weight of work at a table level: the layout repeats a table within a table's cell about
// three times per level.
qint64 LevelWeight(int level)
{
    // Levels 0 and 1 weigh 1, level 2 weighs 3, level 3 weighs 9 and level 4 weighs 27.
    qint64 weight = 1;
    for (int i = 1; i < level; ++i)
        weight *= 3;
    return weight;
}

// Reads one text once. It keeps a reference to the text, which must outlive it, and mPos is the
// place of the next character to read. Word can refuse and still return a word, so callers test
// mVerdict before they open an element from what was read.
class Pass
{
public:
    explicit Pass(const QString& text) : mText(text), mLength(text.size()) {}

    // Each turn moves mPos forward, so the loop ends. For "<b>hi" Tag reads up to position 3, Text
    // gets 3 to 5, and PopTo closes b.
    RichTextCost::Verdict Run()
    {
        while (mPos < mLength && mVerdict == RichTextCost::Quick) {
            if (mText.at(mPos) == QLatin1Char('<')) {
                ++mPos;
                Tag();
                continue;
            }
            int end = mText.indexOf(QLatin1Char('<'), mPos);
            if (end < 0)
                end = mLength;
            Text(mPos, end);
            mPos = end;
        }
        // Elements still open at the end of the text are closed here, because a table's places are
        // counted when it closes.
        if (mVerdict == RichTextCost::Quick)
            PopTo(0);
        return mVerdict;
    }

private:
    QChar At(int pos) const { return mText.at(pos); }
    // Qt's test of the character at the current place, whose look-ahead only asks that the text
    // go on that far.
    bool HasPrefix(QChar c, int lookahead = 0) const { return mPos + lookahead < mLength && At(mPos) == c; }

    void EatSpace()
    {
        // QChar::isSpace() is true for the paragraph separator too, so it is excluded by name.
        while (mPos < mLength && At(mPos).isSpace() && At(mPos) != QChar::ParagraphSeparator)
            ++mPos;
    }

    // A character reference after '&' as Qt's parser reads it: up to a ';' among the next nine
    // characters, or to the end of the text, without white space; a name it knows, or '#' and a
    // decimal or (after 'x') hexadecimal number, 0x80 to 0x9f taken as Windows-1252. Anything else
    // is the '&' itself, and the reading goes on after it.
    QString Reference()
    {
        // Called with mPos just after the '&'. In "&nbsp;" the loop takes five characters, the ';'
        // is cut off and the name gives 0x00a0. "thetasym;" is nine characters and still fits.
        const int start = mPos;
        while (mPos < mLength) {
            const QChar c = At(mPos++);
            if (c.isSpace() || mPos - start > 9) {
                mPos = start;
                return QStringLiteral("&");
            }
            if (c == QLatin1Char(';'))
                break;
        }
        // At the end of the text the ';' may be missing, so "&lt" as the last characters gives
        // '<'.
        QString reference = mText.mid(start, mPos - start);
        if (reference.endsWith(QLatin1Char(';')))
            reference.chop(1);
        const QChar named = NamedReferences().value(reference);
        if (!named.isNull())
            return QString(named);
        // At least one character must follow the '#'. A lone "#x" leaves an empty number, which
        // toUInt rejects.
        if (reference.size() > 1 && reference.at(0) == QLatin1Char('#')) {
            reference.remove(0, 1);
            int base = 10;
            if (reference.at(0).toLower() == QLatin1Char('x')) {
                reference.remove(0, 1);
                base = 16;
            }
            bool ok = false;
            uint code = reference.toUInt(&ok, base);
            if (ok) {
                static const ushort windows1252[0x20] = { 0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020,
                                                          0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008d,
                                                          0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d,
                                                          0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a,
                                                          0x0153, 0x009d, 0x017e, 0x0178 };
                // "&#150;" is 0x96, entry 0x16 of the table, and becomes 0x2013.
                if (code >= 0x80 && code < 0xa0)
                    code = windows1252[code - 0x80];
                // Qt's own arithmetic, also for numbers past the last code point.
                if (QChar::requiresSurrogates(code))
                    return QString(QChar(QChar::highSurrogate(code))) + QChar(QChar::lowSurrogate(code));
                return QString(QChar(ushort(code)));
            }
        }
        // Back to just after the '&', so that what follows is read as plain characters.
        mPos = start;
        return QStringLiteral("&");
    }

    // A word as Qt's parser takes it, its character references read: quoted, or up to '>', a '/'
    // before '>', '<', '=' or white space. A reference never holds a character that ends a word,
    // and within single quotes references stay as written and a quote after a backslash does not end
    // the word.
    QString Word()
    {
        // The end of the text ends a word of any form. The result can be empty, for example at '='
        // or '>'.
        QString word;
        if (HasPrefix(QLatin1Char('"'))) {
            ++mPos;
            while (mPos < mLength) {
                const QChar c = At(mPos++);
                if (c == QLatin1Char('"'))
                    break;
                word += c == QLatin1Char('&') ? Reference() : QString(c);
            }
            return word;
        }
        if (HasPrefix(QLatin1Char('\''))) {
            ++mPos;
            while (mPos < mLength) {
                const QChar c = At(mPos++);
                // mPos is already past c, so mPos - 2 is the character before it; right after the
                // opening quote that is the opening quote itself.
                if (c == QLatin1Char('\'') && At(mPos - 2) != QLatin1Char('\\'))
                    break;
                word += c;
            }
            return word;
        }
        while (mPos < mLength) {
            // "<br/>" is refused below, since the name runs into the "/>"; in "<br />" the name
            // ends at the space and Tag sees the '/' itself.
            const QChar c = At(mPos++);
            // Whether a '/' right before '>' ends the word, Qt's versions answer differently.
            if (c == QLatin1Char('/') && mPos < mLength && At(mPos) == QLatin1Char('>'))
                Refuse(RichTextCost::NotFollowed);
            if (c == QLatin1Char('>') || (c == QLatin1Char('/') && HasPrefix(QLatin1Char('>'), 1))
                || c == QLatin1Char('<') || c == QLatin1Char('=') || c.isSpace()) {
                // The ending character is put back, because Tag and Attributes go by it: white
                // space leads to the attributes, '=' to a value, and '>' ends the tag.
                --mPos;
                break;
            }
            word += c == QLatin1Char('&') ? Reference() : QString(c);
        }
        return word;
    }

    int Level() const { return mOpen.empty() ? 0 : mOpen.back().tables; }

    void Refuse(RichTextCost::Verdict verdict)
    {
        if (mVerdict == RichTextCost::Quick)
            mVerdict = verdict;
    }

    // Work outside tables or in an outermost table costs nothing here. At level 2 a text of 200
    // characters is 1 + 200 / 64 = 4 units and adds 4 * 3 = 12.
    void AddInnerWork(qint64 units)
    {
        const int level = Level();
        if (level < 2)
            return;
        mInnerWork += units * LevelWeight(level);
        if (mInnerWork > RichTextCost::kInnerTableWork)
            Refuse(RichTextCost::InnerTablesTooLarge);
    }

    void Text(int start, int end)
    {
        // Text standing directly in a table, a section or a row is refused, but white space
        // between their tags is let through.
        if (!mOpen.empty() && !FitsTable(int(mOpen.size()) - 1, Kind::Other)) {
            for (int i = start; i < end; ++i)
                if (!At(i).isSpace()) {
                    Refuse(RichTextCost::NotFollowed);
                    return;
                }
        }
        AddInnerWork(1 + (end - start) / 64);
        // The pass relies on the displays in KnownElements, which a display rule could change; a
        // backslash or an '&' could spell such a word in another form, and @import brings in rules
        // that are not in the text. Rules are counted by their '{' over all style elements
        // together: "p{}b{}" adds 2.
        if (mInStyle) {
            const QString css = mText.mid(start, end - start);
            if (css.contains(QLatin1String("display"), Qt::CaseInsensitive) || css.contains(QLatin1Char('\\'))
                || css.contains(QLatin1Char('&')) || css.contains(QLatin1String("@import"), Qt::CaseInsensitive))
                Refuse(RichTextCost::NotFollowed);
            mStyleRules += css.count(QLatin1Char('{'));
            if (mStyleRules > RichTextCost::kStyleRules)
                Refuse(RichTextCost::TooManyStyleRules);
        }
    }

    // Called with mPos just after the '<'; white space before the name is skipped, so "< b>" reads
    // as b. Unless it refuses, it returns with mPos after the '>', or at or past the end of the
    // text when there is none.
    void Tag()
    {
        EatSpace();
        if (HasPrefix(QLatin1Char('!'))) {
            ++mPos;
            // Comments Qt's versions end at different places.
            if (HasPrefix(QLatin1Char('-'))) {
                Refuse(RichTextCost::NotFollowed);
                return;
            }
            // A declaration such as "<!DOCTYPE html>" is skipped whole and leaves mInStyle as it
            // is, unlike the tags below.
            const int end = mText.indexOf(QLatin1Char('>'), mPos);
            mPos = end < 0 ? mLength : end + 1;
            return;
        }
        mInStyle = false;
        if (HasPrefix(QLatin1Char('/'))) {
            ++mPos;
            const QString tag = Word().toLower().trimmed();
            const int end = mText.indexOf(QLatin1Char('>'), mPos);
            mPos = end < 0 ? mLength : end + 1;
            Close(tag);
            return;
        }
        const QString tag = Word().toLower();
        qint64 colspan = 1, rowspan = 1;
        if (mPos < mLength && At(mPos).isSpace())
            Attributes(colspan, rowspan);
        bool closed = false;
        // What the attributes left over is skipped up to the '>'; a '/' in it makes the element
        // closed, as in "<p />".
        while (mPos < mLength && At(mPos) != QLatin1Char('>')) {
            if (At(mPos) == QLatin1Char('/'))
                closed = true;
            ++mPos;
        }
        // In a tag cut off by the end of the text this puts mPos one past mLength, which is why
        // the bounds tests use '<' and not '!='.
        ++mPos;
        if (mVerdict == RichTextCost::Quick)
            Open(tag, closed, colspan, rowspan);
    }

    // "4" gives 4; zero, negative numbers and text that is no whole number, such as "2x", give 1.
    static qint64 Span(const QString& value)
    {
        bool ok = false;
        const int span = value.toInt(&ok);
        return ok ? std::max(1, span) : 1;
    }

    // Reads keys and values until the tag ends. In "colspan=3 nowrap" the first pair sets colspan
    // to 3, and nowrap, without a '=', gets the value 1, which nothing uses. When a name comes
    // twice, the last value that is not empty counts.
    void Attributes(qint64& colspan, qint64& rowspan)
    {
        while (mPos < mLength) {
            EatSpace();
            if (HasPrefix(QLatin1Char('>')) || HasPrefix(QLatin1Char('/')))
                break;
            const QString key = Word().toLower();
            // Word stops without moving at '=' or '<', so going on after an empty key could repeat
            // for ever.
            if (key.isEmpty())
                break;
            QString value = QStringLiteral("1");
            EatSpace();
            if (HasPrefix(QLatin1Char('='))) {
                ++mPos;
                EatSpace();
                value = Word();
            }
            if (value.isEmpty())
                continue;
            if (key == QLatin1String("colspan"))
                colspan = Span(value);
            else if (key == QLatin1String("rowspan"))
                rowspan = Span(value);
            else if (key == QLatin1String("style")
                     && (value.contains(QLatin1String("display"), Qt::CaseInsensitive)
                         || value.contains(QLatin1Char('\\'))))
                Refuse(RichTextCost::NotFollowed);
        }
    }

    // The open element nearest the top whose kind is the given one; -1 when none.
    int Nearest(int from, Kind kind) const
    {
        for (int i = from; i >= 0; --i)
            if (mOpen[size_t(i)].kind == kind)
                return i;
        return -1;
    }

    // Open climbs from the innermost element until this holds. Parent -1 stands for no element and
    // counts as Other, so a cell, a row, a section or a caption is not allowed there.
    static bool AllowedIn(Kind kind, int parent, const std::vector<Element>& open)
    {
        const Kind around = parent >= 0 ? open[size_t(parent)].kind : Kind::Other;
        switch (kind) {
        case Kind::Dd:
        case Kind::Dt: return around == Kind::Dl;
        case Kind::Tr:
            return around == Kind::Table || around == Kind::Thead || around == Kind::Tbody || around == Kind::Tfoot;
        case Kind::Td:
        case Kind::Th: return around == Kind::Tr;
        case Kind::Thead:
        case Kind::Tbody:
        case Kind::Tfoot:
        case Kind::Caption: return around == Kind::Table;
        // Open climbs past a head for this reason, so a body tag closes it.
        case Kind::Body: return around != Kind::Head;
        default: return true;
        }
    }

    // Pushes an element on top of the open ones.
    bool Push(const QString& tag, Kind kind, Display display)
    {
        Element element { tag, kind, display, Level(), -1, 0 };
        if (IsTableKind(kind)) {
            ++element.tables;
            Grid grid;
            grid.level = element.tables;
            mGrids.push_back(grid);
            element.grid = int(mGrids.size()) - 1;
        } else if (kind == Kind::Tr) {
            // The row belongs to the nearest open table, also when a section such as tbody lies
            // between them.
            for (auto it = mOpen.rbegin(); it != mOpen.rend(); ++it)
                if (IsTableKind(it->kind)) {
                    element.grid = it->grid;
                    break;
                }
            if (element.grid >= 0)
                ++mGrids[size_t(element.grid)].rows;
        }
        mOpen.push_back(element);
        // Tested after the push, so a stack of exactly the limit is still accepted.
        if (int(mOpen.size()) > RichTextCost::kDeepestElements)
            Refuse(RichTextCost::TooDeep);
        if (Level() > RichTextCost::kDeepestTables)
            Refuse(RichTextCost::TablesTooDeep);
        return mVerdict == RichTextCost::Quick;
    }

    // Missing tables and rows are added first; then the parent is sought downwards in mOpen, what
    // lies above it is closed, and the element is checked, counted and pushed. The order matters,
    // since closing can refuse the text and the checks need the final parent.
    void Open(const QString& tag, bool closed, qint64 colspan, qint64 rowspan)
    {
        // An element without a name holds text, never other elements.
        if (tag.isEmpty())
            return;
        const ElementKind known = KnownElements().value(tag);
        // A link element can bring in a style sheet that is not in the text.
        if (known.kind == Kind::Link) {
            Refuse(RichTextCost::NotFollowed);
            return;
        }
        int parent = int(mOpen.size()) - 1;
        // A stray cell gets a table and a row, a stray row a table, which must fit where they stand.
        const bool strayCell = (known.kind == Kind::Td || known.kind == Kind::Th) && Nearest(parent, Kind::Tr) < 0;
        if ((strayCell || (known.kind == Kind::Tr && Nearest(parent, Kind::Table) < 0))
            && !FitsTable(parent, Kind::Table)) {
            Refuse(RichTextCost::NotFollowed);
            return;
        }
        // "<td>x" with nothing open becomes table, row and cell. The added two go through Push, so
        // the depth limits and the row count hold for them as well.
        if (strayCell) {
            if (!Push(QStringLiteral("table"), Kind::Table, Display::Inline)
                || !Push(QStringLiteral("tr"), Kind::Tr, Display::Inline))
                return;
            parent = int(mOpen.size()) - 1;
        } else if (known.kind == Kind::Tr && Nearest(parent, Kind::Table) < 0) {
            if (!Push(QStringLiteral("table"), Kind::Table, Display::Inline))
                return;
            parent = int(mOpen.size()) - 1;
        }
        const int start = parent;
        if (known.kind == Kind::P) {
            // The nearest block element decides: if it is a paragraph, the new one ends it. For
            // "<p><b>one<p>two" the search passes b and finds p at 0, parent becomes -1 below, and
            // both are closed. In "<p><table><tr><td><p>" it stops at the cell, so the outer
            // paragraph stays open.
            int p = parent;
            while (p >= 0 && mOpen[size_t(p)].display != Display::Block)
                --p;
            parent = p >= 0 && mOpen[size_t(p)].kind == Kind::P ? p : start;
        }
        // A list item ends the item directly around it; with an open ul between them it is nested
        // instead.
        if ((known.kind == Kind::P || known.kind == Kind::Li) && parent >= 0
            && mOpen[size_t(parent)].kind == known.kind)
            --parent;
        // The second cell in "<table><tr><td>a<td>" starts from parent 2, the first cell, and
        // climbs to 1, the row; PopTo(2) then closes the first cell.
        while (parent >= 0 && !AllowedIn(known.kind, parent, mOpen))
            --parent;
        PopTo(parent + 1);
        if (mVerdict != RichTextCost::Quick)
            return;
        if (!FitsTable(parent, known.kind)) {
            Refuse(RichTextCost::NotFollowed);
            return;
        }
        // Inside an element that is not displayed nothing is displayed, so its children do not
        // count as blocks.
        const Display display =
            parent >= 0 && mOpen[size_t(parent)].display == Display::None ? Display::None : known.display;
        // Counted before the push, so that a cell closed in its own tag takes its places too.
        if (known.kind == Kind::Td || known.kind == Kind::Th)
            AddCell(parent, colspan, rowspan);
        if (known.kind == Kind::Void || closed) {
            AddInnerWork(1);
            return;
        }
        if (!Push(tag, known.kind, display))
            return;
        AddInnerWork(1);
        // The text that follows a style tag is read as CSS until the next tag clears the flag.
        mInStyle = known.kind == Kind::Style;
    }

    // Inside a table only its rows and sections, inside a row only cells: Qt's importer makes frames
    // of other content there that nest otherwise than the elements.
    bool FitsTable(int parent, Kind kind) const
    {
        // Outside of all elements everything fits. By the rules below "<table><b>" is refused and
        // "<table><tbody><tr>" passes.
        if (parent < 0)
            return true;
        switch (mOpen[size_t(parent)].kind) {
        case Kind::Table:
        case Kind::Thead:
        case Kind::Tbody:
        case Kind::Tfoot:
            return kind == Kind::Tr || kind == Kind::Thead || kind == Kind::Tbody || kind == Kind::Tfoot
                   || kind == Kind::Caption;
        case Kind::Tr: return kind == Kind::Td || kind == Kind::Th;
        default: return true;
        }
    }

    // A cell that spans rows adds its width to carried once, whatever its rowspan, because PopTo
    // multiplies carried by the number of rows.
    void AddCell(int row, qint64 colspan, qint64 rowspan)
    {
        if (row < 0 || mOpen[size_t(row)].kind != Kind::Tr || mOpen[size_t(row)].grid < 0)
            return;
        Element& tr = mOpen[size_t(row)];
        Grid& grid = mGrids[size_t(tr.grid)];
        tr.rowPlaces += colspan;
        grid.widestRow = std::max(grid.widestRow, tr.rowPlaces);
        if (rowspan > 1)
            grid.carried += colspan;
        ++grid.cells;
    }

    // An end tag closes the nearest open element of its name with all that lies above it:
    // "<b><i>x</b>" closes i and b. A name that matches no open element is ignored.
    void Close(const QString& tag)
    {
        if (tag.isEmpty())
            return;
        // Qt closes an element at the end tag of the element without content before it.
        if (KnownElements().value(tag).kind == Kind::Void) {
            Refuse(RichTextCost::NotFollowed);
            return;
        }
        for (int i = int(mOpen.size()) - 1; i >= 0; --i)
            if (mOpen[size_t(i)].tag == tag) {
                PopTo(i);
                return;
            }
    }

    // Closes the open elements from the given count on, tables with their grids.
    void PopTo(int count)
    {
        while (int(mOpen.size()) > count) {
            const Element& top = mOpen.back();
            if (IsTableKind(top.kind) && top.grid >= 0) {
                const Grid& grid = mGrids[size_t(top.grid)];
                // The places of the grid beyond the table's cells are charged by level. Two rows,
                // one with a cell of colspan 100 and one with a single cell, give 2 * 100 places
                // less 2 cells, 198; at level 2 that counts 594. With a rowspan above 1 on the
                // wide cell, carried adds 100 per row and 398 are left. Doubles keep products of
                // large spans from overflowing an integer.
                const double places = double(grid.rows) * double(grid.widestRow + grid.carried);
                const double empty = std::max(0.0, places - double(grid.cells)) * double(LevelWeight(grid.level));
                // The total runs over all tables of the text, so many modest ones can exceed the
                // limit together.
                mSpanned += empty;
                if (mSpanned > double(RichTextCost::kSpannedPlaces))
                    Refuse(RichTextCost::SpansTooLarge);
            }
            mOpen.pop_back();
        }
    }

    const QString& mText;
    const int mLength;
    int mPos = 0;
    std::vector<Element> mOpen;
    // Grids stay here after their table closes, so the indices held in mOpen remain valid.
    std::vector<Grid> mGrids;
    qint64 mInnerWork = 0;
    double mSpanned = 0;
    int mStyleRules = 0;
    bool mInStyle = false;
    RichTextCost::Verdict mVerdict = RichTextCost::Quick;
};

} // namespace

// Each call starts a new Pass, so no count carries over from one text to the next.
RichTextCost::Verdict RichTextCost::Measure(const QString& html) { return Pass(html).Run(); }
