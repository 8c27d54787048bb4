/*
 * Turns simulation arguments into one stored dataset of realizations.
 * RunSequentialGaussianSimulation refuses bad input, rescales a copy of the variogram model where
 * needed and hands both to a Simulation, whose Run prepares the time intervals, opens the optional
 * matrix file, creates the dataset and works through the intervals in turn. ModeA gives each
 * realization a visiting order of its own, while ModeB draws one order for the interval and shares
 * its kriging systems among the realizations; both finish in Store. A cancel travels up as
 * Step::Cancelled and then as false from Run, and the dataset is marked to be kept only at the end
 * of Run.
 */
#include "SimulationRun.h"

#include "AllDatasetsEmpty.h"
#include "BackTransform.h"
#include "KrigingArgumentsOf.h"
#include "KrigingCovarianceCache.h"
#include "KrigingInputChecks.h"
#include "KrigingIntervalLoop.h"
#include "NewDatasetList.h"
#include "ResultStore.h"
#include "SimulationDescription.h"
#include "SimulationLanes.h"
#include "SimulationPath.h"
#include "SimulationSharedPath.h"
#include "SimulationStream.h"
#include "varigon/VarigonMethodIds.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace {
// Nodes whose systems are built at once; the memory of a run is bounded by it.
constexpr int StretchSize = 4096;
// The most that the data lists of every destination may take; beyond it each path searches its
// nodes' data itself.
constexpr qint64 SharedDataLimit = qint64(256) << 20;

const char* const Performing = "Performing sequential Gaussian simulation...";
const char* const BuildingSystems = "Calculating kriging systems at destination locations...";

// Returns false so that Run can log the cancel and leave in one statement.
bool Canceled()
{
    VELT_AddToLog(QStringLiteral("Sequential Gaussian simulation canceled"));
    return false;
}

// Shows the text to the user and logs it, then returns false like Canceled, so that a caller can
// refuse and leave in one statement.
bool Refuse(const QString& text)
{
    VELT_ShowWarningDialog(QStringLiteral("Method warning"), text);
    VELT_AddToLog(QStringLiteral("<b>Sequential Gaussian simulation:</b> %1").arg(text));
    return false;
}

// What the arguments cannot run with, before anything is made; empty when nothing.
QString InputProblem(const SimulationArguments& a, const KrigingArguments& k, const VariogramModelProps* model)
{
    // The checks run in order and the first problem found is the one reported.
    if (a.estimationType != 0 && a.estimationType != 1)
        return QStringLiteral("Invalid estimation type");
    const GeoProps destination = VELT_GetGeographyProperties(a.destGeographyId);
    // An unconditional run has no source dataset to look up, so the destination geography stands
    // in for the source in the common kriging checks.
    const GeoProps source = a.Conditional() ? VELT_GetGeographyProperties(DataId(a.srcDatasetId).GeoId()) : destination;
    const QString problem = KrigingInputProblem(k, source, destination, model);
    if (!problem.isEmpty())
        return problem;
    // Equal times pass: a run may cover a single moment.
    if (a.startTime > a.endTime)
        return QStringLiteral("The start time is after the end time");
    // Zero passes here; Run then skips its interval loop and nothing is simulated.
    if (a.realizations < 0)
        return QStringLiteral("The number of realizations cannot be negative");
    // The trend components matter only for estimation type 0 with a basic kriging type of 2 or
    // more; other combinations may leave the list empty.
    if (a.estimationType == 0 && a.basicKrigingType >= 2 && a.trendComponents.isEmpty())
        return QStringLiteral("A trend needs at least one component");
    if (a.backTransform && a.btReferenceDatasetId < 0)
        return QStringLiteral("The back transform needs a reference dataset");
    return QString();
}

// Holds the one hook that SetMatrixFileOpenHook sets and OpenMatrixFile calls. It is a static
// inside a function, so it is constructed on first use, whatever the order in which other statics
// are initialized.
std::function<void(const QString&)>& MatrixFileOpenHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// A path that names an existing file is replaced only when the user agreed: the path may come
// with a project from elsewhere. The file is made empty first and then opened, so a file that was
// there is replaced, never appended to.
bool OpenMatrixFile(const QString& path, bool replace, QFile& file)
{
    if (QFileInfo::exists(path)) {
        if (!replace) {
            // This refusal is shown in a dialog as well as logged; the two failures to open the
            // file further down are only logged.
            Refuse(QStringLiteral("The matrix output file already exists and was not replaced: %1").arg(path));
            return false;
        }
        QFile::remove(path);
    }
    QFile created(path);
    if (!created.open(QIODevice::WriteOnly)) {
        VELT_AddToLog(QStringLiteral("The output matrix file couldn't be created"));
        return false;
    }
    created.close();
    // An empty hook is skipped, which is the normal case outside tests.
    if (MatrixFileOpenHook())
        MatrixFileOpenHook()(path);
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly)) {
        VELT_AddToLog(QStringLiteral("The output matrix file couldn't be opened for writing"));
        return false;
    }
    return true;
}

// The conditioning data of every destination of a conditional run, found once, where they fit:
// realizations that draw a path each share them, and even a single path's searches cost less made
// in the order of the destinations than in the random visiting order. Null otherwise.
std::unique_ptr<SimulationDataNeighbours> SharedData(const KrigingSettings& k, const SearchSettings& data,
                                                     bool conditional)
{
    // Unconditional runs leave here before the size is estimated. The limit is 256 * 2^20 =
    // 268435456 bytes, and an estimate of exactly that still shares the lists. A null result is a
    // valid answer: the paths then search for themselves.
    if (!conditional || SimulationDataNeighbours::ExpectedBytes(k.destPoints.size(), data) > SharedDataLimit)
        return nullptr;
    // The predicate is the test that the paths themselves use, so the lists cover the destinations
    // that a path will visit. It refers to k, which belongs to SimulateInterval and lives through
    // the whole interval.
    return std::make_unique<SimulationDataNeighbours>(
        k, data, [&k](int destination) { return SimulationPath::Takes(k, destination); });
}

// Counts of one interval, for the log.
struct NodeCounts
{
    qint64 fallbacks = 0;
    qint64 negativeVariances = 0;
    // Each comparison adds 0 or 1. A negative variance counts only for a node that has a value,
    // since the log speaks of nodes that were given their estimate alone.
    void Add(const SimulationNode& node)
    {
        fallbacks += node.outcome == SimulationNode::Outcome::SimpleFallback;
        negativeVariances += node.HasValue() && node.negativeVariance;
    }
};

// State of a single run. Run fills the members in a fixed order (loop, matrix file, dataset, back
// transform settings), and the interval methods rely on all of them being set. The arguments and
// the model are held by reference, so both must outlive the object.
class Simulation
{
public:
    Simulation(const SimulationArguments& a, const VariogramModelProps& model) : mArgs(a), mModel(model) {}

    bool Run(QVector<int>& createdIds);

private:
    // Cancelled means that the interval was given up part way; Run then returns at once, without
    // marking the dataset to be kept.
    enum class Step { Done, Cancelled };
    Step SimulateInterval(int u);
    Step ModeA(int u, const KrigingSettings& k, const SearchSettings& data, KrigingCovarianceCache& cache,
               NodeCounts& counts);
    Step ModeB(int u, const KrigingSettings& k, const SearchSettings& data, KrigingCovarianceCache& cache,
               NodeCounts& counts);
    // Values of one stretch of nodes in order, each the estimate plus sigma times a deviate.
    void Simulate(const KrigingSettings& k, const QVector<SimulationNode>& nodes, const QVector<int>& order,
                  SimulationStream& stream, QVector<double>& values, QVector<char>& missing);
    void Store(int u, int r, const KrigingSettings& k, QVector<double> values, const QVector<char>& missing);
    // False means that the run has to stop.
    bool Progress(int percent) const { return VELT_Progress::UpdateProgress(percent, Performing); }
    // Does nothing without a matrix file, so callers test mMatrix only where they would otherwise
    // build text for nothing.
    void Write(const QString& text)
    {
        if (mMatrix)
            *mMatrix << text;
    }

    const SimulationArguments& mArgs;
    const VariogramModelProps& mModel;
    std::unique_ptr<KrigingIntervalLoop> mLoop;
    // Declared before the stream that writes to it: members are destroyed in reverse order, so the
    // stream can still flush into an open file.
    QFile mMatrixFile;
    std::unique_ptr<QTextStream> mMatrix;
    // Stays -1 until Run has created the output dataset; Store writes to it.
    int mDataset = -1;
    // Belongs to the interval being simulated: SimulateInterval builds it anew before any value of
    // that interval is stored.
    CumProb2ValMap mTable;
    BackTransformSettings mBackTransform;
};

bool Simulation::Run(QVector<int>& createdIds)
{
    KrigingArguments kArgs = KrigingArgumentsOf(mArgs);
    // The loop keeps only the intervals in which the reference (and weight) dataset of the back
    // transform has values.
    kArgs.backTransform = mArgs.backTransform;
    kArgs.backTransformFunction = QStringLiteral("Normal score");
    kArgs.btReferenceDatasetId = mArgs.btReferenceDatasetId;
    kArgs.btWeightDatasetId = mArgs.btWeightDatasetId;
    VELT_Progress progress("SGS", "Calculating time intervals...", "Cancel");
    NewDatasetList list;
    mLoop = std::make_unique<KrigingIntervalLoop>(kArgs, mModel);
    switch (mLoop->Prepare()) {
    // Not a failure yet: the empty interval list is met just below, where the user gets a warning.
    case KrigingIntervalLoop::Outcome::NoIntervals: break;
    case KrigingIntervalLoop::Outcome::Refused:
        VELT_AddToLog(QStringLiteral("<b>Sequential Gaussian simulation:</b> %1").arg(mLoop->Failure()));
        return false;
    case KrigingIntervalLoop::Outcome::Cancelled: return Canceled();
    case KrigingIntervalLoop::Outcome::Ready: break;
    }
    const QVector<Interval>& intervals = mLoop->Intervals();
    if (intervals.isEmpty()) {
        VELT_ShowWarningDialog(QStringLiteral("Method warning"),
                               QStringLiteral("No time intervals with data were found"));
        VELT_AddToLog(QStringLiteral("Sequential Gaussian simulation: No valid time intervals."));
        return false;
    }
    // The file is opened before the dataset is created, so a refusal here leaves no dataset to
    // take back.
    if (mArgs.writeMatrixFile) {
        if (!OpenMatrixFile(mArgs.matrixFilePath, mArgs.replaceMatrixFile, mMatrixFile))
            return false;
        mMatrix = std::make_unique<QTextStream>(&mMatrixFile);
    }
    const GeoProps destination = VELT_GetGeographyProperties(mArgs.destGeographyId);
    // The dataset is given at least one realization, even when none was asked for.
    mDataset = list.AddNewOutputDataset(VarigonMethod::SGS, QVector<MethodParameter>(), destination.id,
                                        mArgs.outputName, 1, std::max(mArgs.realizations, 1), mArgs.outputFolder);
    if (mDataset < 0)
        return Refuse(QStringLiteral("The output dataset could not be created"));
    // Marks whether the stored values are still normal scores: 1 without a back transform, 0 with
    // it.
    QVariant normalScores(mArgs.backTransform ? 0 : 1);
    VELT_SetDatasetAttribute(mDataset, QStringLiteral("Normal scores"), normalScores);
    if (mArgs.Conditional()) {
        QVariant source(mArgs.srcDatasetId);
        VELT_SetDatasetAttribute(mDataset, QStringLiteral("Source dataset"), source);
    }
    // These settings hold for the whole run; only the table that goes with them changes from
    // interval to interval.
    mBackTransform.minValue = mArgs.minSimulatedValue;
    mBackTransform.maxValue = mArgs.maxSimulatedValue;
    mBackTransform.useLowerTail = mArgs.useLowerTail;
    mBackTransform.lowerTailExponent = mArgs.lowerTailExponent;
    mBackTransform.useUpperTail = mArgs.useUpperTail;
    mBackTransform.upperTailType = mArgs.upperTailType;
    mBackTransform.upperTailExponent = mArgs.upperTailExponent;

    if (!Progress(0))
        return Canceled();
    VELT_Progress::PushProgressBarSection();
    for (int u = 0; u < intervals.size() && mArgs.realizations > 0; ++u) {
        // Each interval gets an equal share of the bar. With three intervals the second (u = 1)
        // runs from 33 to 66, and the progress calls inside it count from 0 to 100 within that
        // share.
        VELT_Progress::SetProgressBarSubSection(100 * u / intervals.size(), 100 * (u + 1) / intervals.size());
        if (SimulateInterval(u) == Step::Cancelled)
            return Canceled();
    }
    VELT_Progress::PopProgressBarSection();
    // Hands the text still buffered in the stream to the file before the results are judged.
    if (mMatrix)
        mMatrix->flush();

    VELT_Progress::UpdateProgress(-1, "Indexing dataset values...");
    // Done once, after the last interval, because it needs every stored value.
    VELT_RecalculateDataFrequencies(mDataset);
    if (AllDatasetsEmpty(list)) {
        const QString text = QStringLiteral("SGS completed but could not create any valid (non-empty) datasets");
        VELT_ShowWarningDialog(QStringLiteral("No valid data"), text);
        VELT_AddToLog(text);
        return false;
    }
    const QString description = SimulationDescription(mArgs, mModel);
    VELT_SetLongDescription(mDataset, description);
    VELT_SetDatasetMetaData(mDataset, QStringLiteral("Origin"), QStringLiteral("Sequential Gaussian simulation"));
    // Reached only when there is something to keep. Each earlier return, and an exception, leaves
    // the flag unset, and the dataset goes with the list.
    list.keep = true;
    createdIds.append(mDataset);
    return true;
}

Simulation::Step Simulation::SimulateInterval(int u)
{
    if (mLoop->BeginInterval(u) != KrigingIntervalLoop::Outcome::Ready)
        return Step::Cancelled;
    // The run's own copy: simulated values are drawn from the search's neighbours, never from a
    // source left out of its own neighbourhood.
    KrigingSettings k = mLoop->Settings();
    k.crossValidation = false;
    // Without source data the source properties carry no time format of their own to use, so the
    // destination's is taken.
    if (!mArgs.Conditional())
        k.srcGeoProps.timeFormat = k.destGeoProps.timeFormat;
    SearchSettings data = mLoop->Search();
    data.excludeSelf = false;
    // Made after the changes to k above, since it is built from those settings; it is shared by
    // every path of this interval and dropped with it.
    KrigingCovarianceCache cache(k);
    if (mArgs.backTransform) {
        // Reference and weights are read at the same evaluation time of the interval, so they
        // describe the same moment. A weight dataset of -1 means unweighted and gives an empty
        // container.
        const qint64 t = KrigingIntervalLoop::EvaluationTime(mLoop->Intervals()[u]);
        const VELT_ConstDataContainer reference(mArgs.btReferenceDatasetId, t, 0, false);
        const VELT_ConstDataContainer weights = mArgs.btWeightDatasetId != -1
                                                    ? VELT_ConstDataContainer(mArgs.btWeightDatasetId, t, 0, false)
                                                    : VELT_ConstDataContainer();
        mTable = BuildCumProb2ValMap(reference, weights);
    }
    NodeCounts counts;
    const Step step = mArgs.newPathPerRealization ? ModeA(u, k, data, cache, counts) : ModeB(u, k, data, cache, counts);
    // A cancelled interval logs no counts, as they would cover only part of its nodes.
    if (step == Step::Done) {
        QString text;
        VELT_GetIntervalString(k.destGeoProps.timeFormat, mLoop->Intervals()[u], text);
        if (counts.fallbacks > 0)
            VELT_AddToLog(QStringLiteral("Nodes simulated by simple kriging around the mean, with too few neighbours "
                                         "for the unbiasedness conditions, in interval %1: %2")
                              .arg(text)
                              .arg(counts.fallbacks));
        if (counts.negativeVariances > 0)
            VELT_AddToLog(
                QStringLiteral("Nodes given their kriging estimate alone, for a negative kriging variance, in "
                               "interval %1: %2")
                    .arg(text)
                    .arg(counts.negativeVariances));
    }
    return step;
}

void Simulation::Simulate(const KrigingSettings& k, const QVector<SimulationNode>& nodes, const QVector<int>& order,
                          SimulationStream& stream, QVector<double>& values, QVector<char>& missing)
{
    // The nodes must come in visiting order: the estimate of a node reads the values drawn for
    // nodes before it, and each draw moves the stream on.
    for (const SimulationNode& node : nodes) {
        if (!node.HasValue())
            continue;
        // Written before the draw, so the text shows the values that the node's estimate is about
        // to use.
        if (mMatrix)
            Write(SimulationNodeDataText(k, node, order, values));
        SimulationSharedPath::Draw(k, node, order, stream, values, missing);
    }
}

Simulation::Step Simulation::ModeA(int u, const KrigingSettings& k, const SearchSettings& data,
                                   KrigingCovarianceCache& cache, NodeCounts& counts)
{
    // Both the stream and the buffers of a realization are indexed by destination or by its own
    // order, so realizations under way at the same time do not touch each other's results.
    const int n = k.destPoints.size();
    const int realizations = mArgs.realizations;
    SimulationPath::Settings settings { mArgs.Conditional(), mArgs.maxSimulatedValues, bool(mMatrix) };
    // Every path visits the same destinations, each taking the same data: found once for all.
    const std::unique_ptr<SimulationDataNeighbours> shared = SharedData(k, data, settings.conditional);
    struct Lane
    {
        SimulationStream stream;
        QVector<int> order;
        QVector<double> values;
        QVector<char> missing;
        // Whether the matrix file has the realization's line.
        bool announced = false;
    };
    // A map keeps references to its other elements valid when one is added or erased, which
    // matters as lanes come and go while others are being drawn.
    std::map<int, Lane> lanes;
    // Counts the stretches of all realizations, rounding up within each. With 10000 destinations a
    // path has (10000 + 4095) / 4096 = 3 stretches, so 5 realizations make 15, and the fourth call
    // of the stretch hook shows 100 * 3 / 15 = 20 percent.
    const qint64 stretches = qint64(realizations) * ((n + StretchSize - 1) / StretchSize);
    qint64 taken = 0;
    SimulationLanes::Hooks hooks;
    hooks.begin = [&](int r) {
        // The stream is seeded by run, interval and realization, so its numbers do not depend on
        // which lanes are open together. Every value starts out missing and is cleared by its
        // draw.
        Lane& lane = lanes
                         .emplace(r, Lane { SimulationStream(mArgs.seed, u, r),
                                            {},
                                            QVector<double>(n, 0.0),
                                            QVector<char>(n, 1),
                                            false })
                         .first->second;
        // The order is taken from the same stream as the deviates and must come first; drawing a
        // value earlier would change both.
        lane.order = lane.stream.Path(n);
        return lane.order;
    };
    // A realization's line comes before its first block; its path may be begun while the one
    // before is still drawn.
    const auto announce = [&](int r, Lane& lane) {
        if (!lane.announced)
            Write(QStringLiteral("Realization %1\r\n").arg(r + 1));
        lane.announced = true;
    };
    hooks.stretch = [&](int r, int, const QVector<SimulationNode>& nodes) {
        if (!Progress(int(100 * taken++ / std::max<qint64>(stretches, 1))))
            return false;
        Lane& lane = lanes.at(r);
        announce(r, lane);
        for (const SimulationNode& node : nodes) {
            // Each realization has its own systems here, so one destination can be counted once
            // per realization.
            counts.Add(node);
            if (mMatrix && !node.matrixText.isEmpty())
                Write(node.matrixText);
            // With the matrix file the nodes go one by one, so that each system is followed by its
            // own data block. The drawn values are the same as for a whole stretch, since the
            // nodes are passed in the same order.
            if (mMatrix && node.HasValue())
                Simulate(k, { node }, lane.order, lane.stream, lane.values, lane.missing);
        }
        if (!mMatrix)
            Simulate(k, nodes, lane.order, lane.stream, lane.values, lane.missing);
        return true;
    };
    hooks.end = [&](int r) {
        Lane& lane = lanes.at(r);
        // Covers a realization that had no stretch at all: its line is still written.
        announce(r, lane);
        Store(u, r, k, lane.values, lane.missing);
        // Frees the buffers as soon as the realization is stored, so memory follows the number of
        // lanes open and not the number of realizations.
        lanes.erase(r);
    };
    // With the matrix file one realization at a time, its blocks in visiting order.
    const int width = mMatrix ? 1 : SimulationLanes::SideBySide;
    return SimulationLanes::Run(k, data, cache, settings, shared.get(), realizations, width, StretchSize, hooks)
               ? Step::Done
               : Step::Cancelled;
}

Simulation::Step Simulation::ModeB(int u, const KrigingSettings& k, const SearchSettings& data,
                                   KrigingCovarianceCache& cache, NodeCounts& counts)
{
    const int n = k.destPoints.size();
    const int realizations = mArgs.realizations;
    // Realizations are numbered from 0, so -1 gives the path a stream key that no realization has.
    SimulationStream pathStream(mArgs.seed, u, -1);
    const QVector<int> order = pathStream.Path(n);
    SimulationPath::Settings settings { mArgs.Conditional(), mArgs.maxSimulatedValues, bool(mMatrix) };
    // Declared before the path, which keeps a pointer to it, and therefore destroyed after it.
    const std::unique_ptr<SimulationDataNeighbours> shared = SharedData(k, data, settings.conditional);
    SimulationPath path(k, data, cache, settings, order, shared.get());
    std::vector<SimulationSharedPath::Realization> draws;
    draws.reserve(size_t(realizations));
    // All realizations of the interval are held in memory until the end, because each stretch is
    // drawn for all of them before the next.
    for (int r = 0; r < realizations; ++r)
        draws.push_back(SimulationSharedPath::Start(SimulationStream(mArgs.seed, u, r), n));
    SimulationSharedPath::Hooks hooks;
    // The first half of the interval's bar follows the systems, the second the realizations
    // stored; the values are drawn while the systems of the next stretch are built.
    VELT_Progress::PushProgressBarSection();
    VELT_Progress::SetProgressBarSubSection(0, 50);
    if (!VELT_Progress::UpdateProgress(0, BuildingSystems))
        return Step::Cancelled;
    hooks.planned = [&](int first, const QVector<SimulationNode>& nodes) {
        // With 10000 destinations the second stretch starts at 4096 and shows 40 percent. The hook
        // is called only for a stretch that has nodes, so n is not zero here.
        if (!VELT_Progress::UpdateProgress(int(100 * qint64(first) / n), BuildingSystems))
            return false;
        for (const SimulationNode& node : nodes) {
            counts.Add(node);
            if (mMatrix && !node.matrixText.isEmpty())
                Write(node.matrixText);
        }
        return true;
    };
    // With the matrix file every system is written before the first realization's values, and
    // the realizations' data blocks follow one another.
    if (mMatrix)
        hooks.draw = [&](int r, const QVector<SimulationNode>& nodes) {
            // This hook replaces the parallel drawing in SimulationSharedPath::Run. It is called
            // for one realization after another, which keeps the text of different realizations
            // from mixing in the one stream.
            SimulationSharedPath::Realization& draw = draws[size_t(r)];
            Write(QStringLiteral("Realization %1\r\n").arg(r + 1));
            Simulate(k, nodes, order, draw.stream, draw.values, draw.missing);
        };
    // One stretch holding every node makes the planned hook run once, before any draw, and so
    // gives the file its order. The price is that all systems are in memory together.
    const int stretch = mMatrix ? std::max(n, 1) : StretchSize;
    if (!SimulationSharedPath::Run(k, path, stretch, draws, hooks))
        return Step::Cancelled;
    VELT_Progress::SetProgressBarSubSection(50, 100);
    if (!Progress(0))
        return Step::Cancelled;
    // Counts are of systems, once per interval, in this mode.
    for (int r = 0; r < realizations; ++r) {
        Store(u, r, k, draws[size_t(r)].values, draws[size_t(r)].missing);
        // Limits the progress calls to about a hundred: with 250 realizations the step is 250 /
        // 100 + 1 = 3, and below 100 it is 1, so each one reports.
        if (r % (realizations / 100 + 1) == 0 && !Progress(int(100 * qint64(r) / realizations)))
            return Step::Cancelled;
    }
    VELT_Progress::PopProgressBarSection();
    return Step::Done;
}

// Takes its own copy of the values, so that transforming them in place leaves the caller's normal
// scores as they were.
void Simulation::Store(int u, int r, const KrigingSettings& k, QVector<double> values, const QVector<char>& missing)
{
    // Starts from the destination's own marks, so places already missing stay so, and adds those
    // for which no value was drawn.
    VELT_MissingValueChecker marks = k.destChecker;
    for (int d = 0; d < values.size(); ++d) {
        if (missing[d]) {
            marks.setMissing(d);
            // A missing place gets a plain zero and skips the back transform, as there is no
            // normal score to look up.
            values[d] = 0.0;
        } else if (mArgs.backTransform) {
            values[d] = BackTransformValue(values[d], mBackTransform, mTable);
        }
    }
    VELT_DataContainer container(ResultStore::DecimalType(k.destGeoProps), values, VELT_MissingData(marks));
    VELT_AddDataValues(mDataset, r, mLoop->Intervals()[u], container, true, false);
}
} // namespace

void SetMatrixFileOpenHook(std::function<void(const QString& path)> hook) { MatrixFileOpenHook() = std::move(hook); }

bool RunSequentialGaussianSimulation(const SimulationArguments& arguments, const VariogramModelProps* vmProps,
                                     QVector<int>& createdIds)
{
    const KrigingArguments kArgs = KrigingArgumentsOf(arguments);
    const QString problem = InputProblem(arguments, kArgs, vmProps);
    if (!problem.isEmpty())
        return Refuse(problem);
    // Without secondary information the simulation works on normal scores of unit variance.
    VariogramModelProps model = *vmProps;
    // Only the copy is rescaled; the caller's model keeps its sills. With estimation type 1 the
    // model is used as given.
    if (arguments.estimationType == 0)
        for (VariogramModelAtTProps& atT : model.models)
            RescaleModelToUnitSill(atT);
    // Turns exceptions, such as the std::logic_error with a worker's text from a path, into a log
    // line and false, so none derived from std::exception leaves the function. The Simulation is
    // gone by then, and its dataset list with it.
    try {
        Simulation simulation(arguments, model);
        return simulation.Run(createdIds);
    } catch (const std::exception& e) {
        VELT_AddToLog(QStringLiteral("<b>Sequential Gaussian simulation:</b> %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}
