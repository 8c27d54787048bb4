/*
 * Turns the text of a formula into a tree of evaluation nodes, checking names, argument counts and
 * types while the tree is built. Parse resets the state and runs the generated parser, which calls
 * back into the building methods, innermost operands first, and hands the finished tree to
 * SetRoot. A building method takes ownership of the strings and nodes it is given and returns a
 * new node, or null after recording an error through Fail. The first error wins and makes Parse
 * return null. Dataset names become ids through mDatasetIds, and mReferenced collects the ids read
 * with $.
 */
#include "expressions/DatasetDefinitionParser.h"

#include "DatasetDefinitionGrammar.h"
#include "expressions/AggregateNode.h"
#include "expressions/ArithmeticNode.h"
#include "expressions/ComparisonNode.h"
#include "expressions/ContextNode.h"
#include "expressions/DatasetNode.h"
#include "expressions/FunctionNode.h"
#include "expressions/IfThenElseNode.h"
#include "expressions/LogicalNode.h"
#include "expressions/MCommaNode.h"
#include "expressions/MDatumNode.h"
#include "expressions/SumNode.h"
#include "expressions/ToStringNode.h"
#include "expressions/UnaryNode.h"

#include <MDataset.h>
#include <TimeAPI.h>

#include <QDate>
#include <QHash>
#include <QTime>

#include <cmath>

// Runs the generated scanner and parser over the text (defined beside the scanner).
int RunDatasetDefinitionParse(DatasetDefinitionParser* parser, const QByteArray& text);

namespace {
using NodePointer = std::unique_ptr<MParseNode>;

// The line break puts the parenthesized reason that Fail and SyntaxError append on a second line.
const QString ErrorPrefix = QStringLiteral("An error was found in the expression\n");

// The mathematical functions, matched exactly as written: upper or lower case, never mixed.
const QHash<QString, FunctionNode::Function>& MathFunctionTable()
{
    static const QHash<QString, FunctionNode::Function> table = {
        { "ABS", [](double x) { return std::fabs(x); } },    { "abs", [](double x) { return std::fabs(x); } },
        { "COS", [](double x) { return std::cos(x); } },     { "cos", [](double x) { return std::cos(x); } },
        { "EXP", [](double x) { return std::exp(x); } },     { "exp", [](double x) { return std::exp(x); } },
        { "LOG", [](double x) { return std::log(x); } },     { "log", [](double x) { return std::log(x); } },
        { "LOG10", [](double x) { return std::log10(x); } }, { "log10", [](double x) { return std::log10(x); } },
        { "SIN", [](double x) { return std::sin(x); } },     { "sin", [](double x) { return std::sin(x); } },
        { "SQRT", [](double x) { return std::sqrt(x); } },   { "sqrt", [](double x) { return std::sqrt(x); } },
        { "TAN", [](double x) { return std::tan(x); } },     { "tan", [](double x) { return std::tan(x); } },
    };
    return table;
}

const QHash<QString, ContextNode::Quantity>& ContextFunctions()
{
    // Keys here and in the next two tables must be upper case, because Call looks them up with the
    // name converted to upper case: year() and Year() both find YEAR, while a lower-case key would
    // never be found.
    static const QHash<QString, ContextNode::Quantity> table = {
        { "OBJID", ContextNode::ObjectId }, { "RAND", ContextNode::UniformRandom },
        { "YEAR", ContextNode::Year },      { "MONTH", ContextNode::Month },
        { "DAY", ContextNode::Day },        { "HOUR", ContextNode::Hour },
        { "MINUTE", ContextNode::Minute },  { "SECOND", ContextNode::Second },
        { "TIME", ContextNode::Time },
    };
    return table;
}

const QHash<QString, UnaryNode::Operation>& ConversionFunctions()
{
    static const QHash<QString, UnaryNode::Operation> table = { { "DECIMAL", UnaryNode::Decimal },
                                                                { "INTEGER", UnaryNode::Integer },
                                                                { "ISMISSING", UnaryNode::IsMissing } };
    return table;
}

const QHash<QString, ExpressionDataAccess::Statistic>& AggregateFunctions()
{
    static const QHash<QString, ExpressionDataAccess::Statistic> table = {
        { "MIN", ExpressionDataAccess::Minimum },
        { "MAX", ExpressionDataAccess::Maximum },
        { "MEAN", ExpressionDataAccess::Mean },
        { "STDDEV", ExpressionDataAccess::StandardDeviation }
    };
    return table;
}

QString NotAFunction(const QString& name) { return QStringLiteral("\"%1\" is not a recognized function").arg(name); }

// The argument list of the time arguments each time format takes, as messages show it.
struct TimeSignature
{
    // The dataset name is counted too, so the number of time values is one less.
    int count;
    const char* countWord;
    const char* arguments;
};

const TimeSignature* SignatureOf(int timeFormat)
{
    // Indexed by the number of the time format, so the order of the rows matters. The switch in
    // ParseTimeArguments reads the values by position and must agree with these argument lists.
    static const TimeSignature signatures[] = {
        { 4, "four", "name, year, month, day" },
        { 4, "four", "name, hours, minutes, seconds" },
        { 7, "seven", "name, year, month, day, hours, minutes, seconds" },
        { 2, "two", "name, time units" },
    };
    return timeFormat >= 0 && timeFormat <= 3 ? &signatures[timeFormat] : nullptr;
}

// The cast matters as much as the type: 1 + 2 may be an integer too, but it is an ArithmeticNode
// and is refused. So is -5, which Negate builds as a UnaryNode over the literal 5.
bool IsIntegerLiteral(const MParseNode* node)
{
    const auto* literal = dynamic_cast<const MDatumNode*>(node);
    return literal && literal->mType == MDatum::Integer;
}

// The date of year, month and day arguments as a time; false when there is no such date.
bool DateSeconds(qint64 year, qint64 month, qint64 day, qint64* time)
{
    // These limits come before the narrowing casts, where a month of 4294967297 would otherwise
    // wrap to 1. What they let through, such as 30 February or month 0, is refused by isValid
    // below.
    if (year < -9999 || year > 9999 || month > 12 || day > 31)
        return false;
    const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    if (!date.isValid())
        return false;
    *time = TimeAPI::ConvertFromDate(date);
    return true;
}

// Gives the seconds since midnight: 1, 2, 3 becomes 3600 + 120 + 3 = 3723, and the largest result
// is 86399. On failure the output is left untouched.
bool SecondsOfDay(qint64 hours, qint64 minutes, qint64 seconds, qint64* time)
{
    if (hours > 23 || minutes > 59 || seconds > 59)
        return false;
    *time = hours * 3600 + minutes * 60 + seconds;
    return true;
}
} // namespace

// data may be null, in which case Kind fails for every dataset. Otherwise it is passed as a raw
// pointer to the dataset and aggregate nodes, so it has to stay alive as long as the trees are
// evaluated.
DatasetDefinitionParser::DatasetDefinitionParser(const QMap<QString, int>& datasetIds, int timeFormat,
                                                 ExpressionDataAccess* data)
    : mDatasetIds(datasetIds), mTimeFormat(timeFormat), mData(data)
{
}

DatasetDefinitionParser::~DatasetDefinitionParser() = default;

std::unique_ptr<MParseNode> DatasetDefinitionParser::Parse(const QByteArray& expression)
{
    // Clearing everything lets one parser read several formulas in turn; the error text and the
    // referenced ids then describe the latest formula only.
    mRoot = nullptr;
    mReferenced.clear();
    mErrorText.clear();
    mFailed = false;
    const int result = RunDatasetDefinitionParse(this, expression);
    // On failure the parser's stack has released every node, the last one produced included.
    NodePointer root(result == 0 && !mFailed ? mRoot : nullptr);
    // The tree belongs to root from here on, so the member must not keep a second pointer to it.
    mRoot = nullptr;
    // Three cases end here: the grammar refused the text, a building method failed, or the parse
    // succeeded without ever setting a root.
    if (result != 0 || mFailed || !root) {
        // Supplies a message when nothing else did, so a null result always comes with an error
        // text.
        if (!mFailed)
            Fail(QStringLiteral("the formula could not be read"));
        return nullptr;
    }
    return root;
}

void DatasetDefinitionParser::SyntaxError(const char* message)
{
    // An error recorded by a building method or the scanner is more specific than the syntax error
    // that may follow it, so it stays.
    if (mFailed)
        return;
    // Token names are replaced by words a user knows, and if the message names what was expected,
    // only that part is kept. For example "syntax error, unexpected $end, expecting STRING_VAL"
    // ends as "(expecting a text)".
    QString text = QString::fromUtf8(message);
    text.replace(QLatin1String("STRING_VAL"), QLatin1String("text"));
    text.replace(QLatin1String("$end"), QLatin1String("end of expression"));
    const int expecting = text.indexOf(QLatin1String("expecting "));
    if (expecting >= 0) {
        // 10 is the length of "expecting " with its space, so mid() starts at the expected token.
        mErrorText = ErrorPrefix + QStringLiteral("(expecting a %1)").arg(text.mid(expecting + 10));
        mFailed = true;
        return;
    }
    Fail(text);
}

void DatasetDefinitionParser::LexicalError(const QString& message) { Fail(message); }

// Returning nullptr_t lets methods that return MParseNode* and those that return MCommaNode* alike
// write "return Fail(...)". Later messages are dropped, since they often only follow from the
// first.
std::nullptr_t DatasetDefinitionParser::Fail(const QString& message)
{
    if (!mFailed) {
        mErrorText = ErrorPrefix + QLatin1Char('(') + message + QLatin1Char(')');
        mFailed = true;
    }
    return nullptr;
}

// Takes ownership of the node and either passes it on or deletes it. Evaluation recurses through
// the children, so the limit on depth also bounds the stack an evaluation needs. A new building
// method that wraps operands should return its node through here; leaves have no need to.
MParseNode* DatasetDefinitionParser::Checked(MParseNode* node)
{
    if (node->Depth() <= MaximumDepth)
        return node;
    delete node;
    return Fail(QStringLiteral("the formula is nested too deeply"));
}

// Only stores the pointer. Parse takes ownership after a successful run; after a failed one the
// node is already gone and the pointer must not be used.
void DatasetDefinitionParser::SetRoot(MParseNode* root) { mRoot = root; }

// The string arrives on the heap from the scanner and is freed on return, as in every method here
// that takes a QString pointer.
MParseNode* DatasetDefinitionParser::Text(QString* text)
{
    const std::unique_ptr<QString> owned(text);
    return new MDatumNode(MDatum(*owned));
}

MParseNode* DatasetDefinitionParser::Decimal(double value)
{
    // A constant too large for a double may arrive as infinity; refusing it keeps infinities and
    // NaN out of the constant nodes.
    if (!std::isfinite(value))
        return Fail(QStringLiteral("a decimal constant is too large"));
    return new MDatumNode(MDatum(value));
}

MParseNode* DatasetDefinitionParser::Integer(qint64 value)
{
    return new MDatumNode(MDatum(static_cast<long long>(value)));
}

// A parser without data access can therefore still read formulas of constants and functions, but
// fails on the first dataset whose kind it needs.
bool DatasetDefinitionParser::Kind(int datasetId, ExpressionDataAccess::DatasetKind* kind)
{
    if (mData && mData->Kind(datasetId, kind))
        return true;
    Fail(QStringLiteral("the type of a dataset could not be read"));
    return false;
}

MParseNode* DatasetDefinitionParser::Reference(QString* name)
{
    const std::unique_ptr<QString> owned(name);
    const auto found = mDatasetIds.constFind(*owned);
    if (found == mDatasetIds.constEnd())
        return Fail(QStringLiteral("\"%1\" is not a dataset name").arg(*owned));
    ExpressionDataAccess::DatasetKind kind;
    if (!Kind(found.value(), &kind))
        return nullptr;
    // Appended only once the kind is known. The list is not made unique: $(A) + $(A) adds the id
    // of A twice.
    mReferenced.append(found.value());
    return new DatasetNode(mData, found.value(), kind);
}

MParseNode* DatasetDefinitionParser::ReferenceAt(MCommaNode* arguments)
{
    // Only the id and the time are taken from the arguments, so the whole list is freed on return,
    // on success as well.
    const NodePointer owned(arguments);
    FixedTime fixed;
    if (!ParseTimeArguments(arguments->mChildren, QStringLiteral("$"), &fixed))
        return nullptr;
    ExpressionDataAccess::DatasetKind kind;
    if (!Kind(fixed.datasetId, &kind))
        return nullptr;
    mReferenced.append(fixed.datasetId);
    return new DatasetNode(mData, fixed.datasetId, kind, fixed.time);
}

MParseNode* DatasetDefinitionParser::Call(QString* name)
{
    const std::unique_ptr<QString> owned(name);
    const QString upper = owned->toUpper();
    // Kept apart from the context functions because it yields a constant node, which does not
    // depend on object or time.
    if (upper == QLatin1String("MISSING"))
        return new MDatumNode(MDatum());
    const auto context = ContextFunctions().constFind(upper);
    if (context != ContextFunctions().constEnd())
        return new ContextNode(context.value());
    return Fail(NotAFunction(*owned));
}

MParseNode* DatasetDefinitionParser::Call(QString* name, MParseNode* argument)
{
    const std::unique_ptr<QString> owned(name);
    NodePointer x(argument);
    const QString upper = owned->toUpper();
    const auto conversion = ConversionFunctions().constFind(upper);
    if (conversion != ConversionFunctions().constEnd())
        return Checked(new UnaryNode(conversion.value(), x.release()));
    if (AggregateFunctions().contains(upper)) {
        // The argument only names the dataset and never becomes a child of the aggregate, so x is
        // not released and is freed on return.
        const int datasetId = NamedDataset(x.get());
        if (datasetId < 0)
            return Fail(QStringLiteral("Argument to %1 must be a dataset name").arg(upper));
        // This form names no time and passes -1 where the form with a list passes the time it
        // parsed.
        return Aggregate(upper, datasetId, -1);
    }
    // Looked up as typed, unlike the names above: Integer(4) is a conversion, but Sqrt(4) ends in
    // the "not a recognized function" message.
    const auto function = MathFunctionTable().constFind(*owned);
    if (function != MathFunctionTable().constEnd()) {
        if (MParseNode::IsText(x.get()))
            return Fail(QStringLiteral("Argument to function, \"%1\",  must be numeric").arg(*owned));
        return Checked(new FunctionNode(function.value(), x.release()));
    }
    return Fail(NotAFunction(*owned));
}

MParseNode* DatasetDefinitionParser::Call(QString* name, MCommaNode* arguments)
{
    const std::unique_ptr<QString> owned(name);
    std::unique_ptr<MCommaNode> list(arguments);
    const QString upper = owned->toUpper();
    // A reference into the list, not a copy. The checks below read through it while the list still
    // owns the arguments, so any refusal frees them all; after TakeChildren or release, use parts
    // or nothing.
    const QList<MParseNode*>& args = list->mChildren;
    if (upper == QLatin1String("IF")) {
        if (args.size() != 3)
            return Fail(QStringLiteral("IF function takes three arguments: IF(condition, expression, expression)"));
        const int thenType = args.at(1)->mType;
        const int elseType = args.at(2)->mType;
        // Integer and decimal count as different types here, so IF(c, 1, 2.5) is refused, whereas
        // IF(c, 1, MISSING()) passes because a missing branch goes with any type.
        if (thenType != elseType && thenType != MDatum::Missing && elseType != MDatum::Missing)
            return Fail(QStringLiteral("Second and third arguments of the IF function must have the same type"));
        const QList<MParseNode*> parts = list->TakeChildren();
        return Checked(new IfThenElseNode(parts.at(0), parts.at(1), parts.at(2)));
    }
    if (upper == QLatin1String("SUM")) {
        for (const MParseNode* argument : args)
            if (MParseNode::IsText(argument))
                return Fail(QStringLiteral("Arguments to SUM must be numeric"));
        // The node takes the list itself, with any number of arguments, so the list is released
        // whole instead of giving up its children.
        return Checked(new SumNode(list.release()));
    }
    if (upper == QLatin1String("MOD")) {
        if (args.size() != 2 || MParseNode::IsText(args.at(0)) || MParseNode::IsText(args.at(1)))
            return Fail(QStringLiteral("MOD function takes two numeric arguments: MOD(expr, expr)"));
        const QList<MParseNode*> parts = list->TakeChildren();
        return Checked(new ArithmeticNode(ArithmeticNode::Modulus, parts.at(0), parts.at(1)));
    }
    if (upper == QLatin1String("STRING")) {
        if (args.size() != 2)
            return Fail(QStringLiteral("STRING function takes two arguments: STRING(expression, width)"));
        const QList<MParseNode*> parts = list->TakeChildren();
        return Checked(new ToStringNode(parts.at(0), parts.at(1)));
    }
    if (AggregateFunctions().contains(upper)) {
        FixedTime fixed;
        // With plain-number times, MEAN("Level", 40) fixes the time at 40. The error has already
        // been recorded when this returns false.
        if (!ParseTimeArguments(args, upper, &fixed))
            return nullptr;
        return Aggregate(upper, fixed.datasetId, fixed.time);
    }
    return Fail(NotAFunction(*owned));
}

// Always an error: a dataset has to be written as $(name) or, inside an aggregate, as a quoted
// text.
MParseNode* DatasetDefinitionParser::BareName(QString* name)
{
    const std::unique_ptr<QString> owned(name);
    return Fail(QStringLiteral("Unrecognized symbol, \"%1\"").arg(*owned));
}

MParseNode* DatasetDefinitionParser::Binary(int token, MParseNode* a, MParseNode* b)
{
    // The operands are owned from the start so that every refusal below frees both; they are
    // released only into the node that takes them over.
    NodePointer left(a);
    NodePointer right(b);
    const bool leftText = MParseNode::IsText(a);
    const bool rightText = MParseNode::IsText(b);
    const bool sameKind = leftText == rightText;
    const bool numeric = !leftText && !rightText;

    QString symbol;
    // The default suits the operators that need numbers on both sides. The comparisons replace it
    // with sameKind, so "a" < "b" passes, while "a" - "b" and "a" < 1 are refused.
    bool accepted = numeric;
    switch (token) {
    case '+':
        // Addition is settled here because it alone among the arithmetic operators also takes two
        // texts, and it has its own message.
        if (!sameKind)
            return Fail(QStringLiteral("\"+\" operator can't combine numeric and non-numeric data types"));
        return Checked(new ArithmeticNode(ArithmeticNode::Addition, left.release(), right.release()));
    case '-': symbol = "-"; break;
    case '*': symbol = "*"; break;
    case '/': symbol = "/"; break;
    case '^': symbol = "^"; break;
    case OR: symbol = "OR"; break;
    case AND: symbol = "AND"; break;
    case '=':
        symbol = "=";
        accepted = sameKind;
        break;
    case NOTEQUALS:
        symbol = "!=";
        accepted = sameKind;
        break;
    case '<':
        symbol = "<";
        accepted = sameKind;
        break;
    case LESSEQUALS:
        symbol = "<=";
        accepted = sameKind;
        break;
    case '>':
        symbol = ">";
        accepted = sameKind;
        break;
    case GREATEREQUALS:
        symbol = ">=";
        accepted = sameKind;
        break;
    default: return Fail(QStringLiteral("unknown operator"));
    }
    if (!accepted)
        return Fail(QStringLiteral("\"%1\" operator requires numeric data types").arg(symbol));

    static const QHash<int, ArithmeticNode::Operation> arithmetic = { { '-', ArithmeticNode::Subtraction },
                                                                      { '*', ArithmeticNode::Multiplication },
                                                                      { '/', ArithmeticNode::Division },
                                                                      { '^', ArithmeticNode::Exponentiation } };
    static const QHash<int, ComparisonNode::Relation> comparisons = {
        { '=', ComparisonNode::Equals },      { NOTEQUALS, ComparisonNode::NotEquals },
        { '<', ComparisonNode::LessThan },    { LESSEQUALS, ComparisonNode::LessEquals },
        { '>', ComparisonNode::GreaterThan }, { GREATEREQUALS, ComparisonNode::GreaterEquals }
    };
    if (arithmetic.contains(token))
        return Checked(new ArithmeticNode(arithmetic.value(token), left.release(), right.release()));
    if (comparisons.contains(token))
        return Checked(new ComparisonNode(comparisons.value(token), left.release(), right.release()));
    // Only OR and AND get this far. An operator added to the switch above but to neither table
    // would silently become AND.
    const LogicalNode::Connective connective = token == OR ? LogicalNode::Or : LogicalNode::And;
    return Checked(new LogicalNode(connective, left.release(), right.release()));
}

MParseNode* DatasetDefinitionParser::Negate(MParseNode* x)
{
    NodePointer operand(x);
    if (MParseNode::IsText(x))
        return Fail(QStringLiteral("\"-\" operator requires numeric data type"));
    return Checked(new UnaryNode(UnaryNode::Negation, operand.release()));
}

// A list starts with two arguments, since a single argument goes to the other Call; code that
// receives a list can rely on having at least two.
MCommaNode* DatasetDefinitionParser::List(MParseNode* first, MParseNode* second)
{
    return new MCommaNode(first, second);
}

// The list owns the new argument before the depth is tested, so deleting the list frees both. The
// test is repeated here because Checked returns a plain MParseNode*, not a list.
MCommaNode* DatasetDefinitionParser::Append(MCommaNode* list, MParseNode* argument)
{
    list->Append(argument);
    if (list->Depth() <= MaximumDepth)
        return list;
    delete list;
    return Fail(QStringLiteral("the formula is nested too deeply"));
}

// Accepts a dataset named by a text or by a reference, so MIN("Depth") and MIN($(Depth)) give the
// same id. An unknown name, a number or any other expression gives -1, which callers test as below
// zero. In the second form Reference has already added the id to mReferenced; the first form adds
// nothing.
int DatasetDefinitionParser::NamedDataset(const MParseNode* argument) const
{
    if (const auto* literal = dynamic_cast<const MDatumNode*>(argument)) {
        if (literal->mType != MDatum::Text)
            return -1;
        return mDatasetIds.value(MParseNode::TextOf(literal->mDatum), -1);
    }
    if (const auto* reference = dynamic_cast<const DatasetNode*>(argument))
        return reference->mDatasetId;
    return -1;
}

bool DatasetDefinitionParser::ConstantArguments(const QList<MParseNode*>& arguments, QList<qint64>* values) const
{
    // Starts at 1 to skip the dataset name, so values.at(0) is the second argument of the call. On
    // failure the list may be partly filled.
    for (int i = 1; i < arguments.size(); ++i) {
        if (!IsIntegerLiteral(arguments.at(i)))
            return false;
        qint64 value = 0;
        MParseNode::AsInt64(static_cast<const MDatumNode*>(arguments.at(i))->mDatum, &value);
        values->append(value);
    }
    return true;
}

// Checks the name, the time format, the number of arguments, their being constants and finally
// their values, each with its own message. The result is written only when everything has passed.
bool DatasetDefinitionParser::ParseTimeArguments(const QList<MParseNode*>& arguments, const QString& function,
                                                 FixedTime* result)
{
    const int datasetId = NamedDataset(arguments.value(0));
    if (datasetId < 0) {
        Fail(QStringLiteral("First argument to %1 must be a dataset name").arg(function));
        return false;
    }
    const TimeSignature* signature = SignatureOf(mTimeFormat);
    if (!signature) {
        Fail(QStringLiteral("the geography's time format is not known"));
        return false;
    }
    // This check is what makes the fixed positions read in the switch below valid: seven arguments
    // leave six values, at 0 to 5.
    if (arguments.size() != signature->count) {
        Fail(QStringLiteral("Expecting %1 arguments to %2 function: %2(%3)")
                 .arg(QLatin1String(signature->countWord), function, QLatin1String(signature->arguments)));
        return false;
    }
    QList<qint64> values;
    if (!ConstantArguments(arguments, &values)) {
        if (mTimeFormat == PlainNumber)
            Fail(QStringLiteral("Time argument to %1 function must be an integer constant: %1(%2)")
                     .arg(function, QLatin1String(signature->arguments)));
        else
            Fail(QStringLiteral("Time arguments to %1 function must be integer constants: %1(%2)")
                     .arg(function, QLatin1String(signature->arguments)));
        return false;
    }
    qint64 time = 0;
    qint64 seconds = 0;
    bool valid = true;
    switch (mTimeFormat) {
    case DateOnly: valid = DateSeconds(values.at(0), values.at(1), values.at(2), &time); break;
    case TimeOfDay: valid = SecondsOfDay(values.at(0), values.at(1), values.at(2), &time); break;
    case DateAndTime:
        // Time of day is added to the start of the date: 3, 4, 5 after a date adds 10800 + 240 + 5
        // = 11045 seconds. If either part is invalid the sum is discarded below.
        valid = DateSeconds(values.at(0), values.at(1), values.at(2), &time)
                && SecondsOfDay(values.at(3), values.at(4), values.at(5), &seconds);
        time += seconds;
        break;
    // Plain numbers are used as the time without conversion; unknown formats were already refused
    // for want of a signature.
    default: time = values.at(0); break;
    }
    if (!valid) {
        Fail(QStringLiteral("Time arguments to %1 function do not give a valid %2: %1(%3)")
                 .arg(function, mTimeFormat == TimeOfDay ? QStringLiteral("time of day") : QStringLiteral("time"),
                      QLatin1String(signature->arguments)));
        return false;
    }
    result->datasetId = datasetId;
    result->time = time;
    return true;
}

// Both callers have found the function name in the table, in upper case, so the lookup at the end
// cannot fall back to a default value. The id is not added to mReferenced, and the node skips
// Checked because it has no children.
MParseNode* DatasetDefinitionParser::Aggregate(const QString& function, int datasetId, qint64 fixedTime)
{
    ExpressionDataAccess::DatasetKind kind;
    if (!Kind(datasetId, &kind))
        return nullptr;
    // The statistics exist for the numbers of vector datasets only, held signed.
    const bool numeric = kind.dataType == DataTypeCode::Decimal || kind.dataType == DataTypeCode::Integer;
    if (!numeric || !kind.vectorGeography || kind.unsignedValues)
        return Fail(QStringLiteral("%1 needs a numeric dataset of a vector geography").arg(function));
    return new AggregateNode(mData, AggregateFunctions().value(function), datasetId, kind.dataType, fixedTime);
}
