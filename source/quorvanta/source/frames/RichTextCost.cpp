#include "frames/RichTextCost.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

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
enum class Display : quint8 { Inline, Block, Table, None };

struct ElementKind
{
    Kind kind = Kind::Other;
    Display display = Display::Inline;
};

// The elements Qt's parser knows, with the display it gives each; any other is inline.
const QHash<QString, ElementKind>& KnownElements()
{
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
        for (const char* name : { "br", "img" })
            elements[QLatin1String(name)].kind = Kind::Void;
        elements[QStringLiteral("hr")].kind = Kind::Void;
        return elements;
    }();
    return known;
}

bool IsTableKind(Kind kind) { return kind == Kind::Table; }

struct Element
{
    QString tag;
    Kind kind;
    Display display;
    int tables;       // tables open up to and including this one
    int grid;         // a table's grid, or the grid of a row's table; -1 otherwise
    qint64 rowPlaces; // a row's places so far
};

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
    qint64 weight = 1;
    for (int i = 1; i < level; ++i)
        weight *= 3;
    return weight;
}

class Pass
{
public:
    explicit Pass(const QString& text) : mText(text), mLength(text.size()) {}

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
        while (mPos < mLength && At(mPos).isSpace() && At(mPos) != QChar::ParagraphSeparator)
            ++mPos;
    }

    // A word as Qt's parser takes it: quoted, or up to '>', a '/' before '>', '<', '=' or white
    // space. Character references are left as they stand (none can hold a character that ends a word).
    QString Word()
    {
        const int start = mPos;
        if (HasPrefix(QLatin1Char('"')) || HasPrefix(QLatin1Char('\''))) {
            const QChar quote = At(mPos++);
            const int end = mText.indexOf(quote, mPos);
            const int stop = end < 0 ? mLength : end;
            mPos = end < 0 ? mLength : end + 1;
            return mText.mid(start + 1, stop - start - 1);
        }
        while (mPos < mLength) {
            const QChar c = At(mPos++);
            // Whether a '/' right before '>' ends the word, Qt's versions answer differently.
            if (c == QLatin1Char('/') && mPos < mLength && At(mPos) == QLatin1Char('>'))
                Refuse(RichTextCost::NotFollowed);
            if (c == QLatin1Char('>') || (c == QLatin1Char('/') && HasPrefix(QLatin1Char('>'), 1))
                || c == QLatin1Char('<') || c == QLatin1Char('=') || c.isSpace()) {
                --mPos;
                break;
            }
        }
        return mText.mid(start, mPos - start);
    }

    int Level() const { return mOpen.empty() ? 0 : mOpen.back().tables; }

    void Refuse(RichTextCost::Verdict verdict)
    {
        if (mVerdict == RichTextCost::Quick)
            mVerdict = verdict;
    }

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
        if (!mOpen.empty() && !FitsTable(int(mOpen.size()) - 1, Kind::Other)) {
            for (int i = start; i < end; ++i)
                if (!At(i).isSpace()) {
                    Refuse(RichTextCost::NotFollowed);
                    return;
                }
        }
        AddInnerWork(1 + (end - start) / 64);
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
        while (mPos < mLength && At(mPos) != QLatin1Char('>')) {
            if (At(mPos) == QLatin1Char('/'))
                closed = true;
            ++mPos;
        }
        ++mPos;
        if (mVerdict == RichTextCost::Quick)
            Open(tag, closed, colspan, rowspan);
    }

    static qint64 Span(const QString& value)
    {
        // A character reference could make any number: taken as the largest.
        if (value.contains(QLatin1Char('&')))
            return qint64(1) << 30;
        bool ok = false;
        const int span = value.toInt(&ok);
        return ok ? std::max(1, span) : 1;
    }

    void Attributes(qint64& colspan, qint64& rowspan)
    {
        while (mPos < mLength) {
            EatSpace();
            if (HasPrefix(QLatin1Char('>')) || HasPrefix(QLatin1Char('/')))
                break;
            const QString key = Word().toLower();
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
                         || value.contains(QLatin1Char('\\')) || value.contains(QLatin1Char('&'))))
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
            for (auto it = mOpen.rbegin(); it != mOpen.rend(); ++it)
                if (IsTableKind(it->kind)) {
                    element.grid = it->grid;
                    break;
                }
            if (element.grid >= 0)
                ++mGrids[size_t(element.grid)].rows;
        }
        mOpen.push_back(element);
        if (int(mOpen.size()) > RichTextCost::kDeepestElements)
            Refuse(RichTextCost::TooDeep);
        if (Level() > RichTextCost::kDeepestTables)
            Refuse(RichTextCost::TablesTooDeep);
        return mVerdict == RichTextCost::Quick;
    }

    void Open(const QString& tag, bool closed, qint64 colspan, qint64 rowspan)
    {
        // An element without a name holds text, never other elements.
        if (tag.isEmpty())
            return;
        const ElementKind known = KnownElements().value(tag);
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
            int p = parent;
            while (p >= 0 && mOpen[size_t(p)].display != Display::Block)
                --p;
            parent = p >= 0 && mOpen[size_t(p)].kind == Kind::P ? p : start;
        }
        if ((known.kind == Kind::P || known.kind == Kind::Li) && parent >= 0
            && mOpen[size_t(parent)].kind == known.kind)
            --parent;
        while (parent >= 0 && !AllowedIn(known.kind, parent, mOpen))
            --parent;
        PopTo(parent + 1);
        if (mVerdict != RichTextCost::Quick)
            return;
        if (!FitsTable(parent, known.kind)) {
            Refuse(RichTextCost::NotFollowed);
            return;
        }
        const Display display =
            parent >= 0 && mOpen[size_t(parent)].display == Display::None ? Display::None : known.display;
        if (known.kind == Kind::Td || known.kind == Kind::Th)
            AddCell(parent, colspan, rowspan);
        if (known.kind == Kind::Void || closed) {
            AddInnerWork(1);
            return;
        }
        if (!Push(tag, known.kind, display))
            return;
        AddInnerWork(1);
        mInStyle = known.kind == Kind::Style;
    }

    // Inside a table only its rows and sections, inside a row only cells: Qt's importer makes frames
    // of other content there that nest otherwise than the elements.
    bool FitsTable(int parent, Kind kind) const
    {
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
                const double places = double(grid.rows) * double(grid.widestRow + grid.carried);
                const double empty = std::max(0.0, places - double(grid.cells)) * double(LevelWeight(grid.level));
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
    std::vector<Grid> mGrids;
    qint64 mInnerWork = 0;
    double mSpanned = 0;
    int mStyleRules = 0;
    bool mInStyle = false;
    RichTextCost::Verdict mVerdict = RichTextCost::Quick;
};

} // namespace

RichTextCost::Verdict RichTextCost::Measure(const QString& html) { return Pass(html).Run(); }
