#include "importers/ProblemFile.h"

#include "importers/SiblingFile.h"

#include <QDir>
#include <QIODevice>
#include <QTextStream>

namespace
{
enum Position
{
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

// The names of line B in order; a name missing at the end of the line is empty.
class NameCursor
{
public:
    explicit NameCursor(QStringList tokens) : mTokens(std::move(tokens)) {}
    QString Next() { return mTokens.value(mNext++); }
    QStringList Next(int count)
    {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names.append(Next());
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
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."));
}

QString FileWithSuffix(const QString& folder, const QString& name, std::initializer_list<const char*> suffixes)
{
    if (name.isEmpty() || !StaysInFolder(name))
        return QString();
    for (const char* suffix : suffixes) {
        const QString path = SiblingFile::Find(folder, name + QLatin1String(suffix));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}
}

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
    QTextStream stream(&device);
    stream.setCodec("UTF-8");
    int lineNumber = 1;
    bool number = false;
    // Lines are read up to a bound, so that a file of one huge line is refused without holding it.
    bool tooLong = false;
    auto nextLine = [&stream, &tooLong](int line, QString& error) {
        const QString text = stream.readLine(largestLineLength + 1);
        if (text.size() > largestLineLength && !tooLong) {
            tooLong = true;
            error = Malformed(line, QStringLiteral("is longer than %1 characters").arg(largestLineLength));
        }
        return text;
    };
    const int count = nextLine(1, error).trimmed().toInt(&number, 10);
    if (tooLong)
        return false;
    if (!number || count < 1 || count > largestProblemCount) {
        error = Malformed(1, QStringLiteral("must give the number of problems, from 1 to %1").arg(largestProblemCount));
        return false;
    }
    QList<ProblemDefinition> read;
    for (int k = 0; k < count; ++k) {
        if (stream.atEnd()) {
            error = QStringLiteral("An unexpected end-of-file was encountered in the problem file");
            return false;
        }
        const int lineA = ++lineNumber;
        const QStringList numbers = nextLine(lineA, error).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const int lineB = ++lineNumber;
        const QStringList names = nextLine(lineB, error).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (tooLong)
            return false;
        if (numbers.size() < PositionCount) {
            error = Malformed(lineA, QStringLiteral("must hold %1 whole numbers").arg(PositionCount));
            return false;
        }
        int a[PositionCount];
        for (int i = 0; i < PositionCount; ++i) {
            a[i] = numbers[i].toInt(&number, 10);
            if (!number) {
                error = Malformed(lineA, QStringLiteral("must hold %1 whole numbers").arg(PositionCount));
                return false;
            }
        }
        // A group longer than line B itself could only name missing variables; refusing it keeps
        // a hostile count from sizing memory.
        for (Position group : { WeightFileCount, ExplanatoryCount, LaggedExplanatoryCount, ExpansionCount,
                                HeteroskedasticCount, InstrumentCount }) {
            if (a[group] < 0 || a[group] > names.size()) {
                error = Malformed(lineA, QStringLiteral("counts %1 names where line %2 holds %3")
                                             .arg(a[group])
                                             .arg(lineB)
                                             .arg(names.size()));
                return false;
            }
        }
        NameCursor cursor(names);
        ProblemDefinition problem;
        problem.modelType = a[ModelType];
        problem.interceptNumber = a[InterceptNumber];
        problem.trendOrder = a[TrendOrder];
        problem.expansionOrder = a[ExpansionOrder];
        problem.dataSet = cursor.Next();
        if (a[ExtraToken] != 0)
            cursor.Next();
        problem.weightFiles = cursor.Next(a[WeightFileCount]);
        QStringList fileNames = problem.weightFiles;
        fileNames.prepend(problem.dataSet);
        for (const QString& file : qAsConst(fileNames)) {
            if (!StaysInFolder(file)) {
                error = Malformed(lineB, QStringLiteral("names a file outside the problem file's folder (%1)").arg(file));
                return false;
            }
        }
        problem.dependent = cursor.NextIf(a[HasDependent] != 0);
        problem.laggedDependent = cursor.NextIf(a[HasLaggedDependent] != 0);
        problem.explanatory = cursor.Next(a[ExplanatoryCount]);
        problem.laggedExplanatory = cursor.Next(a[LaggedExplanatoryCount]);
        problem.structuralChange = cursor.NextIf(a[HasStructuralChange] != 0);
        problem.expansion = cursor.Next(a[ExpansionCount]);
        problem.heteroskedastic = cursor.Next(a[HeteroskedasticCount]);
        problem.instruments = cursor.Next(a[InstrumentCount]);
        read.append(problem);
    }
    problems = read;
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
