/*
 * Turns the text form of a projected or geographic coordinate system into a WKTInfo. The scanner
 * cuts the text into tokens on demand, and the parser walks the grammar by recursive descent with
 * one token of lookahead. Elements must come in a fixed order, and values reach the result only
 * after the closing bracket of their element. A mismatch is thrown as a Failure, which Parse turns
 * into an error text for the caller.
 */
#include "WKTParser.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {
constexpr std::size_t kMaxTokenLength = 8191;

enum class Tok {
    End,
    Word,
    Number,
    Quoted,
    Comma,
    Open,
    Close,
    Projcs,
    Geogcs,
    Geoccs,
    Projection,
    Parameter,
    Authority,
    Unit,
    Datum,
    Spheroid,
    Primem
};

// Which member counts depends on kind: text is filled for words and quoted strings, number for
// numbers, and both stay at their defaults otherwise.
struct Token
{
    Tok kind = Tok::End;
    std::string text;
    double number = 0.0;
};

struct Failure
{
    std::string message;
    bool fromScanner = false; // the scanner's own conditions carry their text as it stands
};

// Only ASCII letters count, whatever the locale, so bytes of other characters outside quotes are
// skipped by the scanner.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Scanner
{
public:
    // Keeps the pointer and copies nothing, so the text must end in a null character and outlive
    // the scanner.
    explicit Scanner(const char* text) : mPos(text) {}

    Token Next()
    {
        for (;;) {
            const char c = *mPos;
            if (c == '\0')
                return Token {};
            if (IsLetter(c))
                return Word();
            // A number may start with a sign or a point, but a lone '-' or '.' gives length 0 and
            // is skipped further down.
            if (const std::size_t n = NumberLength())
                return Number(n);
            if (c == '"') {
                const char* close = mPos + 1;
                while (*close && *close != '"' && *close != '\n')
                    ++close;
                // An empty string or one without a closing quote on its line is no token: just the
                // quote is skipped, and scanning goes on with the character after it.
                if (*close == '"' && close > mPos + 1)
                    return Quoted(close);
            }
            ++mPos; // a comma or bracket is a token; anything else is skipped
            if (c == ',')
                return Token { Tok::Comma, {}, 0.0 };
            if (c == '[')
                return Token { Tok::Open, {}, 0.0 };
            if (c == ']')
                return Token { Tok::Close, {}, 0.0 };
        }
    }

private:
    static void CheckLength(std::size_t n)
    {
        if (n > kMaxTokenLength)
            throw Failure { "token too large, exceeds YYLMAX", true };
    }

    Token Word()
    {
        const char* start = mPos;
        while (IsLetter(*mPos) || IsDigit(*mPos) || *mPos == '_')
            ++mPos;
        CheckLength(std::size_t(mPos - start));
        Token t;
        t.text.assign(start, std::min<std::size_t>(std::size_t(mPos - start), 255));
        static const struct
        {
            const char* word;
            Tok kind;
        } keywords[] = { { "PROJCS", Tok::Projcs },       { "GEOGCS", Tok::Geogcs },
                         { "GEOCCS", Tok::Geoccs },       { "PROJECTION", Tok::Projection },
                         { "PARAMETER", Tok::Parameter }, { "AUTHORITY", Tok::Authority },
                         { "UNIT", Tok::Unit },           { "DATUM", Tok::Datum },
                         { "SPHEROID", Tok::Spheroid },   { "PRIMEM", Tok::Primem } };
        t.kind = Tok::Word;
        // The keywords are matched on the uncut word and in upper case only, so projcs stays a
        // plain word, which no grammar rule accepts.
        const std::string whole(start, std::size_t(mPos - start));
        for (const auto& k : keywords)
            if (whole == k.word)
                t.kind = k.kind;
        return t;
    }

    // Length of the number that starts here, or 0.
    std::size_t NumberLength() const
    {
        const char* p = mPos;
        if (*p == '+' || *p == '-')
            ++p;
        const char* digitsStart = p;
        while (IsDigit(*p))
            ++p;
        bool digits = p > digitsStart;
        if (*p == '.') {
            const char* frac = p + 1;
            while (IsDigit(*frac))
                ++frac;
            if (digits || frac > p + 1) {
                digits = true;
                p = frac;
            }
        }
        if (!digits)
            return 0;
        // An exponent counts only with at least one digit: 1.5e3 has length 5, while 1.5e gives 3
        // and leaves the e to be read as a word.
        if (*p == 'e' || *p == 'E') {
            const char* e = p + 1;
            if (*e == '+' || *e == '-')
                ++e;
            const char* expStart = e;
            while (IsDigit(*e))
                ++e;
            if (e > expStart)
                p = e;
        }
        return std::size_t(p - mPos);
    }

    Token Number(std::size_t n)
    {
        CheckLength(n);
        Token t;
        t.kind = Tok::Number;
        const char* begin = mPos;
        const char* end = mPos + n;
        if (*begin == '+')
            ++begin;
        // An exponent beyond the range of a double reads as infinity, as C's atof gives.
        const auto r = std::from_chars(begin, end, t.number);
        // from_chars leaves the number untouched here, so the sign of the exponent decides: 1e-400
        // becomes 0 and -1e400 becomes negative infinity.
        if (r.ec == std::errc::result_out_of_range) {
            const bool negative = *begin == '-';
            const char* e = std::find_if(begin, end, [](char c) { return c == 'e' || c == 'E'; });
            const bool tiny = e != end && (e[1] == '-');
            t.number = tiny ? 0.0 : (negative ? -HUGE_VAL : HUGE_VAL);
        }
        mPos = end;
        return t;
    }

    Token Quoted(const char* close)
    {
        // The length includes both quotes, so at most 8189 bytes fit between them, and just the
        // first 254 of those are kept.
        CheckLength(std::size_t(close - mPos + 1));
        Token t;
        t.kind = Tok::Quoted;
        t.text.assign(mPos + 1, std::min<std::size_t>(std::size_t(close - mPos - 1), 254));
        mPos = close + 1;
        return t;
    }

    const char* mPos;
};

struct Authority
{
    int code = -1; // -1: none, or not EPSG
};

struct UnitValues
{
    QString name;
    double factor = 0.0;
    int code = -1;
};

class Parser
{
public:
    // Reads the first token at once, so each rule starts with its first token in mTok. An overlong
    // first token therefore throws from the constructor.
    Parser(const char* text, WKTInfo& result) : mScanner(text), mResult(result) { Advance(); }

    void ParseText()
    {
        if (mTok.kind == Tok::Projcs) {
            ProjectedSystem();
            if (mTok.kind != Tok::End)
                SyntaxError();
        } else if (mTok.kind == Tok::Geogcs) {
            GeographicSystem(true); // accepted at its closing bracket; the rest is not read
        } else {
            SyntaxError();
        }
    }

private:
    [[noreturn]] static void SyntaxError() { throw Failure { "syntax error" }; }

    void Advance() { mTok = mScanner.Next(); }

    void Expect(Tok kind)
    {
        if (mTok.kind != kind)
            SyntaxError();
        Advance();
    }

    // The last token of a text is not followed by a read, so that nothing after it is scanned.
    void ExpectClose(bool last = false)
    {
        if (mTok.kind != Tok::Close)
            SyntaxError();
        if (!last)
            Advance();
    }

    QString QuotedText()
    {
        if (mTok.kind != Tok::Quoted)
            SyntaxError();
        const QString text = QString::fromUtf8(mTok.text.data(), int(mTok.text.size()));
        Advance();
        return text;
    }

    double Number()
    {
        if (mTok.kind != Tok::Number)
            SyntaxError();
        const double v = mTok.number;
        Advance();
        return v;
    }

    // Drops the fraction, so 4326.9 gives 4326. The limits are checked first because converting a
    // double outside the int range is undefined; 2147483647.5 still fits after truncation.
    static int TruncatedCode(double v)
    {
        if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0)
            return -1;
        return int(std::trunc(v));
    }

    // C atoi on the text, limited to the int range.
    static int LeadingInteger(const std::string& text)
    {
        std::size_t i = 0;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        int value = 0;
        const auto r = std::from_chars(text.data() + i, text.data() + text.size(), value);
        if (r.ec == std::errc::result_out_of_range)
            return -1;
        // Text after the digits is ignored, so 4326abc gives 4326, and text without leading digits
        // gives 0 rather than -1.
        return r.ec == std::errc() ? value : 0;
    }

    // ", AUTHORITY[...]" before a closing bracket, when present.
    Authority OptionalAuthority()
    {
        Authority a;
        if (mTok.kind != Tok::Comma)
            return a;
        // The comma is consumed before the check, so once it is there nothing but an AUTHORITY may
        // follow; an extra element such as an AXIS is a syntax error.
        Advance();
        Expect(Tok::Authority);
        Expect(Tok::Open);
        const QString name = QuotedText();
        Expect(Tok::Comma);
        int code = 0;
        if (mTok.kind == Tok::Number) {
            code = TruncatedCode(Number());
        } else if (mTok.kind == Tok::Quoted) {
            code = LeadingInteger(mTok.text);
            Advance();
        } else {
            SyntaxError();
        }
        ExpectClose();
        // Another authority is still checked for syntax, but its code is dropped and -1 stays.
        if (name == QLatin1String("EPSG"))
            a.code = code;
        return a;
    }

    // Returns the values instead of storing them, since the same rule reads the angular unit of a
    // GEOGCS and the linear unit of a PROJCS. UNIT["metre",1,AUTHORITY["EPSG","9001"]] gives the
    // name metre, factor 1 and code 9001.
    UnitValues Unit()
    {
        Expect(Tok::Unit);
        Expect(Tok::Open);
        UnitValues u;
        u.name = QuotedText();
        Expect(Tok::Comma);
        u.factor = Number();
        u.code = OptionalAuthority().code;
        ExpectClose();
        return u;
    }

    void Spheroid()
    {
        Expect(Tok::Spheroid);
        Expect(Tok::Open);
        const QString name = QuotedText();
        Expect(Tok::Comma);
        const double a = Number();
        Expect(Tok::Comma);
        const double rf = Number();
        const int code = OptionalAuthority().code;
        ExpectClose();
        // Stored only after the closing bracket, so a failure inside the element leaves these
        // fields as they were.
        mResult.mSpheroidName = name;
        mResult.mSemiMajorAxis = a;
        mResult.mInverseFlattening = rf;
        mResult.mSpheroidCode = code;
    }

    void Datum()
    {
        Expect(Tok::Datum);
        Expect(Tok::Open);
        const QString name = QuotedText();
        Expect(Tok::Comma);
        Spheroid();
        const int code = OptionalAuthority().code;
        ExpectClose();
        mResult.mDatumName = name;
        mResult.mDatumCode = code;
    }

    void Primem()
    {
        Expect(Tok::Primem);
        Expect(Tok::Open);
        const QString name = QuotedText();
        Expect(Tok::Comma);
        const double longitude = Number();
        const int code = OptionalAuthority().code;
        ExpectClose();
        mResult.mPrimeMeridianName = name;
        mResult.mPrimeMeridianLongitude = longitude;
        mResult.mPrimeMeridianCode = code;
    }

    // Name, datum, prime meridian and unit are all required and in this order; only the authority
    // may be missing.
    void GeographicSystem(bool topLevel)
    {
        Expect(Tok::Geogcs);
        Expect(Tok::Open);
        const QString name = QuotedText();
        Expect(Tok::Comma);
        Datum();
        Expect(Tok::Comma);
        Primem();
        Expect(Tok::Comma);
        const UnitValues unit = Unit();
        const int code = OptionalAuthority().code;
        ExpectClose(topLevel);
        mResult.mGCSName = name;
        mResult.mGCSCode = code;
        mResult.mAngularUnitName = unit.name;
        mResult.mAngularUnitFactor = unit.factor;
        mResult.mAngularUnitCode = unit.code;
    }

    void Projection()
    {
        Expect(Tok::Projection);
        Expect(Tok::Open);
        const QString name = QuotedText();
        const int code = OptionalAuthority().code;
        ExpectClose();
        mResult.mProjectionName = name;
        mResult.mProjectionCode = code;
    }

    void Parameter()
    {
        Expect(Tok::Parameter);
        Expect(Tok::Open);
        const QString name = QuotedText();
        Expect(Tok::Comma);
        const double value = Number();
        ExpectClose();
        mResult.mParameters.insert(name, value);
    }

    void ProjectedSystem()
    {
        Expect(Tok::Projcs);
        Expect(Tok::Open);
        const QString name = QuotedText();
        Expect(Tok::Comma);
        GeographicSystem(false);
        Expect(Tok::Comma);
        Projection();
        Expect(Tok::Comma);
        // One or more "PARAMETER[...]," and then the UNIT.
        if (mTok.kind != Tok::Parameter)
            SyntaxError();
        // Each parameter takes the comma behind it, so when the loop ends the comma before UNIT is
        // already consumed and mTok must be UNIT.
        while (mTok.kind == Tok::Parameter) {
            Parameter();
            Expect(Tok::Comma);
        }
        const UnitValues unit = Unit();
        const int code = OptionalAuthority().code;
        ExpectClose();
        mResult.mPCSName = name;
        mResult.mPCSCode = code;
        mResult.mLinearUnitName = unit.name;
        mResult.mLinearUnitFactor = unit.factor;
        mResult.mLinearUnitCode = unit.code;
    }

    Scanner mScanner;
    WKTInfo& mResult;
    Token mTok;
};
} // namespace

bool WKTParser::Parse(const char* text, WKTInfo& result, QString& error)
{
    // Starting from a fresh object keeps values of an earlier call out of the result.
    WKTInfo parsed;
    std::string message;
    bool fromScanner = false;
    bool accepted = false;
    try {
        // Null is read as empty text, which ends in a syntax error. The parser is built inside the
        // try because its constructor already scans.
        Parser parser(text ? text : "", parsed);
        parser.ParseText();
        accepted = true;
    } catch (const Failure& f) {
        message = f.message;
        fromScanner = f.fromScanner;
    } catch (const std::bad_alloc&) {
        message = "memory exhausted";
    }
    // Copied on failure too, so the caller then gets the elements closed before the error, such as
    // the datum of a PROJCS whose PROJECTION is malformed.
    result = parsed;
    if (accepted) {
        error.clear();
    } else {
        const std::string full = fromScanner ? message : "Syntax error in projection description: " + message;
        error = QString::fromUtf8(full.data(), int(std::min<std::size_t>(full.size(), 255)));
    }
    return accepted;
}

bool ParseWKTString(const char* text, WKTInfo& result, QString& error) { return WKTParser::Parse(text, result, error); }
