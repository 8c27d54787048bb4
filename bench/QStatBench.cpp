// The case-control Q statistics through the TolvernQ plug-in's method, headless: 10,000 persons
// (2,000 cases) with 3 residences each at uniform points of a 100 x 100 square, moving at month
// starts over 16 years (about 380 analysis times, which keeps the stored randomizations small), k = 15, continuous exposure, 99 id shufflings and the tests of how many
// statistics are significant over 99 more, on the given number of threads. Beside it, in the same
// run, bench/qstat_r.R computes the same labellings in vectorised R with FNN on part of the
// analysis times and scales its seconds to all of them (the counters say how many it timed). The
// brute-force R reference of the tests, bench/qstat_brute_r.R over tests/data/qstat's functions,
// cannot run all persons: it is timed on the first 100, 200 and 400 and its seconds extrapolated.
// Counters: our seconds and peak memory, R's scaled seconds and its ratio to ours, the reference's
// extrapolated seconds, their growth exponent and their ratio to ours; the ratios pooled (..._8t
// for the argument 8) and on one core (..._1core: ours on one pool thread and both R peers run
// once more pinned to one processor).
//   BM_QStatistics/threads

#include "GeographyBuildingAPI.h"
#include "HeadlessAPI.h"
#include "OneCore.h"
#include "PeerRun.h"
#include "PeerScript.h"
#include "PluginAPI.h"
#include "TestPaths.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <cstdio>
#include <numeric>
#include <optional>
#include <random>

namespace {
constexpr int Persons = 10000;
constexpr int Cases = 2000;
constexpr int Residences = 3;
constexpr int K = 15;
constexpr int Runs = 99;

// Seconds from the time origin to the start of a month counted from January 1990.
qint64 MonthStart(int month)
{
    return QDate(1752, 9, 14).daysTo(QDate(1990 + month / 12, month % 12 + 1, 1)) * qint64(86400);
}
// The pieces of the period R computes before scaling.
constexpr int PeerPieces = 400;
// The persons the brute-force reference is timed on.
constexpr int BrutePersons[] = { 100, 200, 400 };

Interval Span(qint64 start, qint64 end, bool closedEnd)
{
    Interval interval;
    interval.startTime = start;
    interval.endTime = end;
    interval.inclusiveStart = true;
    interval.inclusiveEnd = closedEnd;
    return interval;
}

MethodParameter Value(int kind, qint64 integer, double decimal = 0, const char* text = "")
{
    MethodParameter p;
    p.kind = kind;
    p.integer = integer;
    p.decimal = decimal;
    p.text = QString::fromLatin1(text);
    return p;
}
MethodParameter Integer(qint64 value) { return Value(MethodParameter::Integer, value); }
MethodParameter Decimal(double value) { return Value(MethodParameter::Decimal, 0, value); }
MethodParameter Text(const char* value) { return Value(MethodParameter::Text, 0, 0, value); }

// The persons as a point geography of moving objects and its case dataset, and the same as the
// CSV files R reads.
struct Study
{
    int caseDataset = -1;
    qint64 start = 0, end = 0;
    QTemporaryDir folder;
    QString residences, status;

    Study()
    {
        std::mt19937_64 random(20261220);
        std::uniform_real_distribution<double> place(0.0, 100.0);
        std::uniform_int_distribution<int> firstMonth(0, 23), lastMonth(170, 191), moveMonth(24, 169);
        struct Residence
        {
            int person;
            double x, y;
            qint64 start, end;
        };
        QVector<Residence> rows;
        start = std::numeric_limits<qint64>::max();
        end = 0;
        for (int p = 0; p < Persons; ++p) {
            QVector<int> months { firstMonth(random), lastMonth(random) };
            while (months.size() < Residences + 1) {
                const int month = moveMonth(random);
                if (!months.contains(month))
                    months << month;
            }
            std::sort(months.begin(), months.end());
            for (int r = 0; r < Residences; ++r)
                rows.append({ p, place(random), place(random), MonthStart(months[r]), MonthStart(months[r + 1]) });
            start = std::min(start, rows[rows.size() - Residences].start);
            end = std::max(end, rows.last().end);
        }
        QVector<int> isCase(Persons, 0);
        std::vector<int> order(Persons);
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        for (int c = 0; c < Cases; ++c)
            isCase[order[c]] = 1;

        VELT_StartNewVectorGeography(QRectF(-1, -1, 102, 102), start, end, -1);
        QVector<int> chains;
        for (int p = 0; p < Persons; ++p)
            chains << VELT_CreateNewObjectChain();
        for (const Residence& r : rows)
            VELT_AddPointToChain(unsigned(chains[r.person]), QPointF(r.x, r.y), Span(r.start, r.end, false));
        const int geography = VELT_FinishVectorGeography(QStringLiteral("residences"), QString(), DateOnly);
        caseDataset = VELT_NewVectorDataset(geography, QStringLiteral("case"), VectorStorage::StorageType(1),
                                            DataTypeCode::Integer, 1, QString());
        VELT_AddDataValues(caseDataset, 0, Span(start, end, true), isCase, QSet<int>(), true, true);

        residences = WriteTable(QStringLiteral("persons.csv"), "person,x,y,start,end", [&](QTextStream& out) {
            for (const Residence& r : rows)
                out << r.person << ',' << r.x << ',' << r.y << ',' << r.start << ',' << r.end << '\n';
        });
        status = WriteTable(QStringLiteral("status.csv"), "person,case", [&](QTextStream& out) {
            for (int p = 0; p < Persons; ++p)
                out << p << ',' << isCase[p] << '\n';
        });
    }

    // A CSV file of the folder with its header line and the rows rows writes; its path.
    QString WriteTable(const QString& name, const char* header, const std::function<void(QTextStream&)>& rows) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Text);
        QTextStream out(&file);
        out.setRealNumberPrecision(17);
        out << header << '\n';
        rows(out);
        return path;
    }

    QVector<MethodParameter> Values() const
    {
        return { Integer(caseDataset), Text("Id shuffling"), Integer(-1),
                 Integer(Runs),        Decimal(0.05),        Text("k nearest neighbors"),
                 Integer(K),           Decimal(1000),        Integer(start),
                 Integer(end),         Text("Yes"),          Integer(Runs),
                 Text("Continuous"),   Text("Yes"),          Integer(-1),
                 Decimal(10),          Decimal(10),          Text("Yes"),
                 Integer(-1),          Integer(10),          Integer(20),
                 Integer(0),           Integer(0),           Text("Q(Continuous)") };
    }
};

struct PeerFigures
{
    double pieces = 0, timedPieces = 0, seconds = 0;
};

std::optional<PeerFigures> Peer(const Study& study)
{
    const std::string command = "Rscript " + TestPaths::Source(QStringLiteral("bench/qstat_r.R")).toStdString() + " "
                                + study.residences.toStdString() + " " + study.status.toStdString() + " "
                                + std::to_string(K) + " " + std::to_string(Runs) + " " + std::to_string(PeerPieces)
                                + " 2>/dev/null";
    const std::optional<std::string> line = FirstLineOf(command);
    PeerFigures f;
    double timedSeconds = 0;
    if (!line
        || std::sscanf(line->c_str(), "%lf %lf %lf %lf", &f.pieces, &f.timedPieces, &timedSeconds, &f.seconds) != 4)
        return std::nullopt;
    return f;
}

// The brute-force reference's figures: the growth exponent of a labelling's seconds with the
// persons, and the extrapolated seconds of the whole run.
struct BruteFigures
{
    double exponent = 0, seconds = 0;
};

std::optional<BruteFigures> BrutePeer(const Study& study)
{
    std::string command = "Rscript " + TestPaths::Source(QStringLiteral("bench/qstat_brute_r.R")).toStdString() + " "
                          + TestPaths::Source(QStringLiteral("tests/data/qstat/qstat_helpers.R")).toStdString() + " "
                          + study.residences.toStdString() + " " + study.status.toStdString() + " " + std::to_string(K)
                          + " " + std::to_string(Runs);
    for (int persons : BrutePersons)
        command += " " + std::to_string(persons);
    const std::optional<std::string> line = FirstLineOf(command + " 2>/dev/null");
    double persons = 0, piecesExponent = 0, piecesSeconds = 0, labellingSeconds = 0;
    BruteFigures f;
    if (!line
        || std::sscanf(line->c_str(), "%lf %lf %lf %lf %lf %lf", &persons, &piecesExponent, &f.exponent, &piecesSeconds,
                       &labellingSeconds, &f.seconds)
               != 6)
        return std::nullopt;
    return f;
}

void BM_QStatistics(benchmark::State& state)
{
    const int threads = int(state.range(0));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    QLibrary plugin(TestPaths::MethodsFolder(QStringLiteral("TolvernQ")));
    if (!plugin.load()) {
        state.SkipWithError("TolvernQ not found");
        return;
    }
    using Method = bool (*)(const QVector<MethodParameter>&, MethodReport*);
    const auto method = reinterpret_cast<Method>(plugin.resolve("TolvernQ"));
    VELT_InitializeForTesting();
    {
        const Study study;
        // One run of the method, its seconds.
        const auto run = [&] {
            MethodReport report;
            VELT_SetRandomSeed(1);
            const auto start = std::chrono::steady_clock::now();
            const bool completed = method(study.Values(), &report);
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!completed)
                state.SkipWithError("the run failed");
            VELT_RemoveDatasets(report.datasetIds);
            return took;
        };
        double seconds = 0;
        for (auto _ : state) {
            seconds = run();
            state.SetIterationTime(seconds);
        }
        state.counters["threads"] = threads;
        state.counters["seconds"] = seconds;
        state.counters["peak_MiB"] = PeakMiB();
        // QV_BENCH_NO_PEERS=1 leaves the R peers out, for a profile of our side alone.
        if (qEnvironmentVariableIntValue("QV_BENCH_NO_PEERS") == 1) {
            state.SetLabel("R peers left out (QV_BENCH_NO_PEERS=1)");
        } else {
            const std::optional<PeerFigures> peer = Peer(study);
            if (peer) {
                state.counters["R_pieces"] = peer->pieces;
                state.counters["R_timed_pieces"] = peer->timedPieces;
                state.counters["R_scaled_s"] = peer->seconds;
                state.counters[PooledRatio("R_over_ours", threads)] = peer->seconds / seconds;
            } else {
                state.SetLabel("peer missing: Rscript with FNN did not run (apt-get install -y r-cran-fnn)");
            }
            const std::optional<BruteFigures> brute = BrutePeer(study);
            if (brute) {
                state.counters["R_brute_exponent"] = brute->exponent;
                state.counters["R_brute_extrapolated_s"] = brute->seconds;
                state.counters[PooledRatio("R_brute_over_ours", threads)] = brute->seconds / seconds;
            }
            if (peer || brute) {
                const OneCorePin pin;
                const OneCoreRun ours = pin.Time(run);
                ReportOursOnOneCore(state, ours);
                if (const auto pinned = pin.Pinned() && peer ? Peer(study) : std::nullopt) {
                    state.counters["R_1core_scaled_s"] = pinned->seconds;
                    ReportOneCoreRatio(state, "R_over_ours", pinned->seconds, ours);
                }
                if (const auto pinned = pin.Pinned() && brute ? BrutePeer(study) : std::nullopt) {
                    state.counters["R_brute_1core_extrapolated_s"] = pinned->seconds;
                    ReportOneCoreRatio(state, "R_brute_over_ours", pinned->seconds, ours);
                }
            }
        }
    }
    VELT_DoneWithTesting();
    QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
}
} // namespace

BENCHMARK(BM_QStatistics)->Arg(8)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

BENCHMARK_MAIN();
