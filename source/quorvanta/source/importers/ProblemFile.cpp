/*
 * Turns the text of a problem file into problem definitions and finds the data and weight files
 * they name. A reader takes the count first and then two lines per problem, where the numbers of
 * line A say how many names of line B belong to each group. The line number and the first error
 * are kept in the reader, so messages can name the line and a failed reader stays failed.
 * ReadCount must come before the first ReadProblem, as both read on from the same stream.
 */
#include "importers/ProblemFile.h"

#include "importers/SiblingFile.h"

#include <QDir>
#include <QIODevice>

namespace {
// Each value is the index of a number in line A. The counts and flags stand in the same order as
// their groups in line B, so the cursor can take the names in one pass.
enum Position {
    ModelType = 0,
    ExtraToken = 1,
    WeightFileCount = 2,
    InterceptNumber = 3,
    HasDependent = 4,
    HasLaggedDependent = 5,
    ExplanatoryCount = 6,
    LaggedExplanatoryCount = 7,
    HasStructuralChange = 8,
    ExpansionCount = 9,
    HeteroskedasticCount = 10,
    InstrumentCount = 11,
    TrendOrder = 12,
    ExpansionOrder = 13,
    PositionCount = 14
};

QString Malformed(int line, const QString& what)
{
    return QStringLiteral("The problem file is malformed: line %1 %2").arg(line).arg(what);
}

// The names of line B in order; a name missing at the end of the line is empty. A group that
// runs past the end gets one empty name for all its missing ones, so that a count far beyond the
// line sizes nothing: each reader of a group treats one empty name as it treats several.
class NameCursor
{
public:
    explicit NameCursor(QStringList tokens) : mTokens(std::move(tokens)) {}
    QString Next() { return mTokens.value(mNext++); }
    QStringList Next(int count)
    {
        // The lower bound 0 matters because Next() moves on even past the end, which can make the
        // difference negative. With 5 names, 3 of them taken and a count of 4, present is 2: the
        // result is two names and one empty one, and the cursor stands at 5.
        const int present = qBound(0, mTokens.size() - mNext, count);
        QStringList names = mTokens.mid(mNext, present);
        mNext += present;
        if (count > present) {
            names.append(QString());
            mNext = mTokens.size();
        }
        return names;
    }
    QString NextIf(bool present) { return present ? Next() : QString(); }

private:
    QStringList mTokens;
    int mNext = 0;
};

// A name that the import turns into a file name beside the problem file.
bool StaysInFolder(const QString& name)
{
    // Two dots are refused anywhere in the name, so "a..b" fails too. An empty name passes, which
    // lets missing names through to the callers.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."));
}

QString FileWithSuffix(const QString& folder, const QString& name, std::initializer_list<const char*> suffixes)
{
    if (name.isEmpty() || !StaysInFolder(name))
        return QString();
    // The order of the suffixes is the order of preference: the first one with a file ends the
    // search.
    for (const char* suffix : suffixes) {
        const QString path = SiblingFile::Find(folder, name + QLatin1String(suffix));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}
}

ProblemFile::ProblemFile(QIODevice& device) : mStream(&device) { mStream.setCodec("UTF-8"); }

bool ProblemFile::HoldsNoProblems(QIODevice& device)
{
    const QByteArray start = device.peek(largestLineLength + 1);
    const int end = start.indexOf('\n');
    bool number = false;
    const int count = QString::fromUtf8(end < 0 ? start : start.left(end)).trimmed().toInt(&number, 10);
    return number && count < 1;
}

bool ProblemFile::Read(QIODevice& device, QList<ProblemDefinition>& problems, QString& error)
{
    problems.clear();
    ProblemFile file(device);
    int count = 0;
    if (!file.ReadCount(count, error))
        return false;
    // A failure at problem k leaves the k problems before it in the list. Text after the counted
    // problems is not looked at.
    for (int k = 0; k < count; ++k) {
        ProblemDefinition problem;
        if (!file.ReadProblem(problem, error))
            return false;
        problems.append(problem);
    }
    return true;
}

// Storing the message is what makes later reads fail alike; returning false lets callers report
// and leave in one statement.
bool ProblemFile::Fail(const QString& error, QString& out)
{
    mError = error;
    out = error;
    return false;
}

bool ProblemFile::NextLine(QString& text)
{
    // Counted before reading, so the first line is 1 and an overlong line is reported under its
    // own number. At the end of the file the text comes back empty and the call still succeeds.
    ++mLineNumber;
    // Lines are read up to a bound, so that a file of one huge line is refused without holding it.
    text = mStream.readLine(largestLineLength + 1);
    if (text.size() <= largestLineLength)
        return true;
    mError = Malformed(mLineNumber, QStringLiteral("is longer than %1 characters").arg(largestLineLength));
    return false;
}

bool ProblemFile::ReadCount(int& count, QString& error)
{
    count = 0;
    QString line;
    if (!mError.isEmpty() || !NextLine(line))
        return Fail(mError, error);
    bool number = false;
    const int read = line.trimmed().toInt(&number, 10);
    if (!number || read < 1 || read > largestProblemCount)
        return Fail(
            Malformed(mLineNumber,
                      QStringLiteral("must give the number of problems, from 1 to %1").arg(largestProblemCount)),
            error);
    count = read;
    return true;
}

bool ProblemFile::AtEnd() const { return mStream.atEnd(); }

bool ProblemFile::ReadProblem(ProblemDefinition& problem, QString& error)
{
    problem = ProblemDefinition();
    if (!mError.isEmpty())
        return Fail(mError, error);
    // Only the start of a problem is tested for the end of the file. When the file stops after
    // line A, line B reads as empty and so do all its names.
    if (mStream.atEnd())
        return Fail(QStringLiteral("An unexpected end-of-file was encountered in the problem file"), error);
    QString textA, textB;
    if (!NextLine(textA))
        return Fail(mError, error);
    const int lineA = mLineNumber;
    if (!NextLine(textB))
        return Fail(mError, error);
    const int lineB = mLineNumber;
    const QStringList numbers = textA.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList names = textB.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString wholeNumbers = Malformed(lineA, QStringLiteral("must hold %1 whole numbers").arg(PositionCount));
    // Numbers beyond the fourteenth are ignored, and only the first fourteen have to be whole:
    // "2.0" among them is refused.
    if (numbers.size() < PositionCount)
        return Fail(wholeNumbers, error);
    int a[PositionCount];
    for (int i = 0; i < PositionCount; ++i) {
        bool number = false;
        a[i] = numbers[i].toInt(&number, 10);
        if (!number)
            return Fail(wholeNumbers, error);
    }
    // Only the counts are checked for a sign, since the flags are merely compared with 0. A count
    // larger than the line is accepted, and the cursor fills in for the missing names.
    for (Position group : { WeightFileCount, ExplanatoryCount, LaggedExplanatoryCount, ExpansionCount,
                            HeteroskedasticCount, InstrumentCount }) {
        if (a[group] < 0)
            return Fail(Malformed(lineA, QStringLiteral("counts %1 names where line %2 holds %3")
                                             .arg(a[group])
                                             .arg(lineB)
                                             .arg(names.size())),
                        error);
    }
    // The calls on the cursor must keep the order of line B, since each starts where the last one
    // stopped. With numbers 1 0 1 1 1 0 2 and then zeros, the names "DATA W1 Y X1 X2" give data
    // set DATA, weight file W1, dependent Y and explanatory X1 and X2.
    NameCursor cursor(names);
    ProblemDefinition read;
    read.modelType = a[ModelType];
    read.interceptNumber = a[InterceptNumber];
    read.trendOrder = a[TrendOrder];
    read.expansionOrder = a[ExpansionOrder];
    read.dataSet = cursor.Next();
    // The name is read and dropped; without this step every later name would land one place too
    // early.
    if (a[ExtraToken] != 0)
        cursor.Next();
    read.weightFiles = cursor.Next(a[WeightFileCount]);
    QStringList fileNames = read.weightFiles;
    fileNames.prepend(read.dataSet);
    for (const QString& file : qAsConst(fileNames)) {
        if (!StaysInFolder(file))
            return Fail(
                Malformed(lineB, QStringLiteral("names a file outside the problem file's folder (%1)").arg(file)),
                error);
    }
    read.dependent = cursor.NextIf(a[HasDependent] != 0);
    read.laggedDependent = cursor.NextIf(a[HasLaggedDependent] != 0);
    read.explanatory = cursor.Next(a[ExplanatoryCount]);
    read.laggedExplanatory = cursor.Next(a[LaggedExplanatoryCount]);
    read.structuralChange = cursor.NextIf(a[HasStructuralChange] != 0);
    read.expansion = cursor.Next(a[ExpansionCount]);
    read.heteroskedastic = cursor.Next(a[HeteroskedasticCount]);
    read.instruments = cursor.Next(a[InstrumentCount]);
    // Handed over only after every check, so a failed read leaves the caller with the empty
    // definition set at the start.
    problem = read;
    return true;
}

QString ProblemFile::DataFile(const QString& folder, const QString& name)
{
    return FileWithSuffix(folder, name, { ".DHT", ".DAT" });
}

QString ProblemFile::WeightFile(const QString& folder, const QString& name)
{
    return FileWithSuffix(folder, name, { ".GAL", ".GWT", ".FMT" });
}
