// Problem files of the first product generation: the lines as the format lays them out (worked by
// hand), malformed files refused with the faulty line named, the files beside the problem file,
// and the provisional geography that holds a problem's data when no shapefile is given.

#include "KRObjectChain.h"
#include "Kestrels.h"
#include "MMetaData.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "ProgramRandom.h"
#include "frames/MLogView.h"
#include "geography/MGeoVectorData.h"
#include "importers/ProblemFile.h"
#include "importers/ProvisionalGeography.h"
#include "velt_error.h"

#include <QBuffer>
#include <QTemporaryDir>

namespace {

// The initialiser runs during static initialisation, so the application environment is registered
// before the tests start. GoogleTest takes ownership of the pointer, so nothing here may delete
// it; the constant only gives the call a declaration to live in.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Puts the text behind an in-memory device, so a case needs no file on disk. The result, the
// problems and the message come straight from ProblemFile::Read, and problems read before a fault
// stay visible to the caller.
bool ReadText(const QByteArray& text, QList<ProblemDefinition>& problems, QString& error)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return ProblemFile::Read(buffer, problems, error);
}

// One row of the refusal table. The name becomes part of a GoogleTest test name, so it must be
// unique and made of letters and digits.
struct MalformedCase
{
    const char* name;
    const char* text;
    const char* error;
    int before = 0; // the problems read before the faulty line
};

// Shared by the rows whose line A is short, holds a word, or holds 2147483648, which is one more
// than a 32-bit int can take. All three are refused as not being 14 whole numbers.
const char* const wholeNumbers = "The problem file is malformed: line 2 must hold 14 whole numbers";

const MalformedCase malformedCases[] = {
    { "NoProblems", "0\n", "The problem file is malformed: line 1 must give the number of problems, from 1 to 50" },
    { "TooManyProblems", "51\n",
      "The problem file is malformed: line 1 must give the number of problems, from 1 to 50" },
    { "CountNotANumber", "two\n",
      "The problem file is malformed: line 1 must give the number of problems, from 1 to 50" },
    { "Empty", "", "The problem file is malformed: line 1 must give the number of problems, from 1 to 50" },
    { "ShortLineA", "1\n1 0 0 1 1 0 1 0 0 0 0 0 0\nDATA Y X\n", wholeNumbers },
    { "WordInLineA", "1\n1 0 0 1 1 0 one 0 0 0 0 0 0 0\nDATA Y X\n", wholeNumbers },
    { "PastTheIntRange", "1\n1 0 0 1 1 0 2147483648 0 0 0 0 0 0 0\nDATA Y X\n", wholeNumbers },
    { "NegativeCount", "1\n1 0 0 1 1 0 -1 0 0 0 0 0 0 0\nDATA Y\n",
      "The problem file is malformed: line 2 counts -1 names where line 3 holds 2" },
    { "DataSetUpTheTree", "1\n1 0 0 1 1 0 0 0 0 0 0 0 0 0\n../DATA Y\n",
      "The problem file is malformed: line 3 names a file outside the problem file's folder (../DATA)" },
    { "WeightFileInAFolder", "1\n1 0 1 1 1 0 0 0 0 0 0 0 0 0\nDATA sub/W Y\n",
      "The problem file is malformed: line 3 names a file outside the problem file's folder (sub/W)" },
    { "BackslashPath", "1\n1 0 1 1 1 0 0 0 0 0 0 0 0 0\nDATA C:\\W Y\n",
      "The problem file is malformed: line 3 names a file outside the problem file's folder (C:\\W)" },
    { "SecondProblemMissing", "2\n1 0 0 1 1 0 0 0 0 0 0 0 0 0\nDATA Y\n",
      "An unexpected end-of-file was encountered in the problem file", 1 },
    { "SecondLineAShort", "2\n1 0 0 1 1 0 0 0 0 0 0 0 0 0\nDATA Y\n1 0\nDATA Y\n",
      "The problem file is malformed: line 4 must hold 14 whole numbers", 1 },
    { "ThirdNamesAFolder",
      "3\n1 0 0 1 1 0 0 0 0 0 0 0 0 0\nDATA Y\n1 0 0 1 1 0 0 0 0 0 0 0 0 0\nDATA Y\n"
      "1 0 1 1 1 0 0 0 0 0 0 0 0 0\nDATA sub/W Y\n",
      "The problem file is malformed: line 7 names a file outside the problem file's folder (sub/W)", 2 },
};

// Carries no state of its own; it exists so that TEST_P can hand each row to the test through
// GetParam.
class MalformedProblemFiles : public ::testing::TestWithParam<MalformedCase>
{
};

} // namespace

TEST(ProblemFileLines, TwoProblemsWithEveryGroup)
{
    // Problem 1: spatial regimes (3) with an extra token, two weight files, an intercept, a dependent
    // and a lagged dependent variable, two explanatory, one lagged explanatory, a structural change
    // indicator, one expansion, two heteroskedastic and one instrument variable, orders 2 and 1.
    // Problem 2: a general regression with no intercept whose line B stops after the dependent
    // variable's name although an explanatory variable is counted.
    const QByteArray text = "  2 \n"
                            "3 1 2 1 1 1 2 1 1 1 2 1 2 1\n"
                            "COLUMBUS  skip\tROOK QUEEN CRIME W_CRIME INC HOVAL W_INC EW X DIST PERIM OPEN\n"
                            "1 0 0 0 1 0 1 0 0 0 0 0 0 0\n"
                            "COLUMBUS HOVAL\n";
    // Line B holds 14 tokens: the data set, the extra token, then 2 + 1 + 1 + 2 + 1 + 1 + 1 + 2 +
    // 1 names as line A counts them. The padded count, the double space and the tab check that any
    // run of blanks separates tokens.
    QList<ProblemDefinition> problems;
    QString error;
    ASSERT_TRUE(ReadText(text, problems, error)) << qPrintable(error);
    // An ASSERT, because the indexing below would run past the list if a problem were missing.
    ASSERT_EQ(problems.size(), 2);
    const ProblemDefinition& first = problems[0];
    // Line A is positional: the model type comes first, the intercept number fourth, and the two
    // orders last. The numbers between them mostly count the names to take from line B.
    EXPECT_EQ(first.modelType, 3);
    EXPECT_EQ(first.interceptNumber, 1);
    EXPECT_EQ(first.trendOrder, 2);
    EXPECT_EQ(first.expansionOrder, 1);
    // Names are handed out from left to right, so one miscounted group would shift every group
    // after it. That "ROOK" and not "skip" opens the weight files shows that the extra token was
    // passed over.
    EXPECT_EQ(first.dataSet, QStringLiteral("COLUMBUS"));
    EXPECT_EQ(first.weightFiles, (QStringList { QStringLiteral("ROOK"), QStringLiteral("QUEEN") }));
    EXPECT_EQ(first.dependent, QStringLiteral("CRIME"));
    EXPECT_EQ(first.laggedDependent, QStringLiteral("W_CRIME"));
    EXPECT_EQ(first.explanatory, (QStringList { QStringLiteral("INC"), QStringLiteral("HOVAL") }));
    EXPECT_EQ(first.laggedExplanatory, QStringList { QStringLiteral("W_INC") });
    EXPECT_EQ(first.structuralChange, QStringLiteral("EW"));
    EXPECT_EQ(first.expansion, QStringList { QStringLiteral("X") });
    EXPECT_EQ(first.heteroskedastic, (QStringList { QStringLiteral("DIST"), QStringLiteral("PERIM") }));
    EXPECT_EQ(first.instruments, QStringList { QStringLiteral("OPEN") });

    const ProblemDefinition& second = problems[1];
    EXPECT_EQ(second.modelType, 1);
    EXPECT_EQ(second.interceptNumber, 0);
    EXPECT_TRUE(second.weightFiles.isEmpty());
    EXPECT_EQ(second.dependent, QStringLiteral("HOVAL"));
    EXPECT_TRUE(second.laggedDependent.isEmpty());
    EXPECT_EQ(second.explanatory, QStringList { QString() }); // named past the end: empty
}

// A refusal does not empty the list: the problems completed before the faulty line must still be
// there, as many as the row says.
TEST_P(MalformedProblemFiles, AreRefusedNamingTheLine)
{
    QList<ProblemDefinition> problems;
    QString error;
    EXPECT_FALSE(ReadText(GetParam().text, problems, error));
    EXPECT_EQ(error, QString::fromLatin1(GetParam().error));
    EXPECT_EQ(problems.size(), GetParam().before);
    // Sound problems in the table all use DATA as their data set, so one check fits every row.
    // Where nothing was read before the fault, the loop does not run.
    for (const ProblemDefinition& problem : problems)
        EXPECT_EQ(problem.dataSet, QStringLiteral("DATA"));
}

// Read one by one, the problems before a faulty line come whole, and the reader stays at the
// fault: every later read gives the same message.
TEST(ProblemFileLines, ProblemsBeforeADamagedOneAreReadOneByOne)
{
    QBuffer buffer;
    buffer.setData("3\n1 0 0 1 1 0 1 0 0 0 0 0 0 0\nDATA Y X\n1 0 0 1 1 0 one 0 0 0 0 0 0 0\nDATA Y X\n"
                   "1 0 0 1 1 0 1 0 0 0 0 0 0 0\nDATA Y X\n");
    buffer.open(QIODevice::ReadOnly);
    ProblemFile file(buffer);
    int count = 0;
    QString error;
    ASSERT_TRUE(file.ReadCount(count, error)) << qPrintable(error);
    EXPECT_EQ(count, 3);
    ProblemDefinition problem;
    ASSERT_TRUE(file.ReadProblem(problem, error)) << qPrintable(error);
    EXPECT_EQ(problem.dependent, QStringLiteral("Y"));
    EXPECT_EQ(problem.explanatory, QStringList { QStringLiteral("X") });
    const QString fault = QStringLiteral("The problem file is malformed: line 4 must hold 14 whole numbers");
    // The second round proves that the reader stays put. Had it skipped the damaged problem, this
    // call would return true with the third one.
    for (int again = 0; again < 2; ++again) {
        EXPECT_FALSE(file.ReadProblem(problem, error));
        EXPECT_EQ(error, fault);
        // The variable still held the first problem before the failed read, so an empty data set
        // shows that a failure clears it and leaves no stale values behind.
        EXPECT_TRUE(problem.dataSet.isEmpty());
    }
}

// A group that line A counts longer than line B is read with its missing names empty, however
// far the count goes; the groups after it are empty too.
TEST(ProblemFileLines, GroupsPastTheEndOfLineBReadAsEmptyNames)
{
    struct Case
    {
        const char* name;
        const char* text;
        QStringList weights;
        const char* dependent;
        QStringList explanatory;
        QStringList instruments;
    };
    // Gives the table a readable way to tell a list with one empty name from {}, a list with no
    // names at all.
    const QString empty;
    // A group counted as 0 gives an empty list, while a group that runs out of tokens ends with a
    // single empty name, however many are missing. With 5 weight files counted and only W present,
    // the result is W and one empty name, not four. The counts of 2147483647 would exhaust memory
    // if each missing name were stored, and adding them up would overflow an int.
    const Case cases[] = {
        { "explanatory", "1\n1 0 0 1 1 0 2147483647 0 0 0 0 0 0 0\nDATA Y X\n", {}, "Y", { "X", empty }, {} },
        { "weights", "1\n1 0 5 1 1 0 1 0 0 0 0 0 0 0\nDATA W\n", { "W", empty }, "", { empty }, {} },
        { "instruments", "1\n1 0 0 1 1 0 1 0 0 0 0 3 0 0\nDATA Y X I\n", {}, "Y", { "X" }, { "I", empty } },
        { "every group",
          "1\n1 0 2147483647 1 1 1 2147483647 2147483647 1 2147483647 2147483647 2147483647 0 0\nDATA\n",
          { empty },
          "",
          { empty },
          { empty } },
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure in this round, since the assertions below are the same
        // for all cases. A failed ASSERT leaves the whole test, so the later cases then do not
        // run.
        SCOPED_TRACE(c.name);
        QList<ProblemDefinition> problems;
        QString error;
        ASSERT_TRUE(ReadText(c.text, problems, error)) << qPrintable(error);
        ASSERT_EQ(problems.size(), 1);
        const ProblemDefinition& problem = problems.first();
        EXPECT_EQ(problem.dataSet, QStringLiteral("DATA"));
        EXPECT_EQ(problem.weightFiles, c.weights);
        EXPECT_EQ(problem.dependent, QString::fromLatin1(c.dependent));
        EXPECT_EQ(problem.explanatory, c.explanatory);
        EXPECT_EQ(problem.instruments, c.instruments);
    }
}

// The lambda replaces the default numeric suffix, so a failure reads as
// Table/MalformedProblemFiles.AreRefusedNamingTheLine/NoProblems.
INSTANTIATE_TEST_SUITE_P(Table, MalformedProblemFiles, ::testing::ValuesIn(malformedCases),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) {
    return std::string(info.param.name);
});

TEST(ProblemFileLines, EveryCutOfAValidFileIsReadOrRefusedWithAMessage)
{
    const QByteArray text =
        "2\n3 1 2 1 1 1 2 1 1 1 2 1 2 1\nD s R Q C W I H V E X P M O\n1 0 0 0 1 0 1 0 0 0 0 0 0 0\nD H\n";
    // The bounds take in both ends: cut 0 is the empty file and the last cut is the whole text. A
    // cut that still reads is accepted, because names missing from line B are allowed; what must
    // not happen is a refusal without a message.
    for (int cut = 0; cut <= text.size(); ++cut) {
        QList<ProblemDefinition> problems;
        QString error;
        if (!ReadText(text.left(cut), problems, error)) {
            EXPECT_FALSE(error.isEmpty()) << cut;
        }
    }
}

TEST(ProblemFileFolder, FilesAreFoundBySuffixInAnyCaseAndNamesAreNotPatterns)
{
    QTemporaryDir folder;
    // The files stay empty because only their names matter. Columbus and rook each exist with two
    // suffixes and differing case, to test which one wins; a1.gal is the bait for the patterns
    // below.
    for (const char* name : { "columbus.dat", "COLUMBUS.DHT", "rook.gwt", "Rook.FMT", "queen.fmt", "a1.gal" }) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder whose name would match as a data file, so a search that does not check the entry
    // type would return it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("only.DAT")));
    const QString dir = folder.path();
    // Both columbus.dat and COLUMBUS.DHT fit the name, and the DHT file is preferred. The path
    // comes back in the spelling on disk, not in that of the request. For weights, gwt goes before
    // fmt in the same way, and fmt is used when it stands alone.
    EXPECT_EQ(ProblemFile::DataFile(dir, QStringLiteral("Columbus")), folder.filePath(QStringLiteral("COLUMBUS.DHT")));
    EXPECT_EQ(ProblemFile::DataFile(dir, QStringLiteral("only")), QString()); // a folder is no data file
    EXPECT_EQ(ProblemFile::WeightFile(dir, QStringLiteral("ROOK")), folder.filePath(QStringLiteral("rook.gwt")));
    EXPECT_EQ(ProblemFile::WeightFile(dir, QStringLiteral("queen")), folder.filePath(QStringLiteral("queen.fmt")));
    // Read as wildcards, the first three would match a1.gal; taken literally, they name no file.
    // The last one tries to leave the folder and must find nothing either.
    for (const char* pattern : { "a?", "*", "[a]1", "../a1" })
        EXPECT_EQ(ProblemFile::WeightFile(dir, QString::fromLatin1(pattern)), QString()) << pattern;
}

class ProvisionalGeographies : public ShellFixture
{
};

TEST_F(ProvisionalGeographies, RandomPointsInTheSquareExistingDuringTheStamp)
{
    Start();
    // The first two outputs of std::mt19937 under its default seed 5489 are 3499211612 and
    // 581869302 (the generator's published reference sequence): y, then x, of the first point.
    ProgramRandom::Seed(5489);
    const TimeStamp stamp(86400, 172800, true, false);
    MGeoVectorData* geography =
        ProvisionalGeography::Create(QStringLiteral("COLUMBUS"), DateOnly, *controller, stamp, 49);
    ASSERT_NE(geography, nullptr);
    // Create returns the geography that the controller has registered, not a separate copy.
    EXPECT_EQ(controller->GetVectorGeography(geography->GetId()), geography);
    EXPECT_EQ(geography->GetName(), QStringLiteral("COLUMBUS"));
    EXPECT_EQ(geography->GetTheTimeFormat(), DateOnly);
    EXPECT_EQ(geography->GetObjectCount(), 49u);
    EXPECT_EQ(geography->GetMetaData()[QStringLiteral("Usage")].toString(), QStringLiteral("Dummy"));
    EXPECT_TRUE(geography->GetMetaData()[QStringLiteral("History")].toString().endsWith(
        QStringLiteral("spatial relationships between the objects.\n\n")));
    EXPECT_TRUE(controller->GetLogView()->toPlainText().contains(
        QStringLiteral("A provisional geography, COLUMBUS, was created to hold problem file data.")));

    Kestrels* store = geography->GetKestrels();
    ASSERT_NE(store, nullptr);
    int points = 0;
    bool firstFound = false;
    // The chains are searched without relying on their order, since the store need not list them
    // as they were created.
    for (KRObjectChain* chain : store->GetObjectChains()) {
        const RectInT box = chain->GetBoundingRegion(*store->GetRTree());
        EXPECT_GE(box.xmin, 0.0);
        EXPECT_LE(box.xmax, 100.0);
        EXPECT_GE(box.ymin, 0.0);
        EXPECT_LE(box.ymax, 100.0);
        // Each point exists exactly once, for the whole stamp, and with the stamp's own open and
        // closed ends.
        const auto observations = chain->GetObservations();
        ASSERT_EQ(observations.size(), 1);
        EXPECT_EQ(observations[0].first.tmin, 86400.0);
        EXPECT_EQ(observations[0].first.tmax, 172800.0);
        EXPECT_EQ(observations[0].first.closedEnds, 0xF0); // start included, end not
        // The outputs are scaled by 2^32 - 1 to the range 0 to 100: 581869302 gives x of about
        // 13.55 and 3499211612 gives y of about 81.47. With that divisor the largest output lands
        // on exactly 100, which is why the bounds above include it.
        firstFound = firstFound
                     || (std::abs(box.xmin - 581869302.0 / 4294967295.0 * 100) < 1e-9
                         && std::abs(box.ymin - 3499211612.0 / 4294967295.0 * 100) < 1e-9);
        ++points;
    }
    EXPECT_EQ(points, 49);
    EXPECT_TRUE(firstFound);
    // The temporary geometry file is gone.
    EXPECT_TRUE(
        QDir(ControllerBase::GetVELTDataPath()).entryList({ QStringLiteral("provisional*") }, QDir::Files).isEmpty());
}

// A name that a geography holds already gets the next free number, as every duplicate does.
TEST_F(ProvisionalGeographies, ANameTakenGetsTheNextFreeNumber)
{
    Start();
    const TimeStamp stamp(0, 10, true, false);
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << ProvisionalGeography::Create(QStringLiteral("crimes"), DateOnly, *controller, stamp, 3)->GetName();
    // The first geography keeps the plain name and numbering begins at 2.
    EXPECT_EQ(names, (QStringList { "crimes", "crimes 2", "crimes 3" }));
    // The log must show the name finally given, not the one asked for, or the user could not tell
    // the three apart.
    EXPECT_TRUE(controller->GetLogView()->toPlainText().contains(
        QStringLiteral("A provisional geography, crimes 3, was created to hold problem file data.")));
}

TEST_F(ProvisionalGeographies, NoObjectsIsAnInternalError)
{
    Start();
    EXPECT_THROW(ProvisionalGeography::Create(QStringLiteral("none"), DateOnly, *controller, TimeStamp(0), 0),
                 velt_error);
    // The refusal must leave no half-made geography in the registry.
    EXPECT_TRUE(controller->GetVectorGeographies().isEmpty());
}
