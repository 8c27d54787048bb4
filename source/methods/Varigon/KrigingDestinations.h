#pragma once
// The kriging of every destination of one time interval on the global thread pool. Destinations
// (points, or the area records of destinations inside one source object) are handed out in
// blocks of fixed size, so that what each block computes does not depend on how many threads run
// or in which order; each writes only the slots of its own destinations. The calling thread shows
// progress at most ten times a second, cancels between blocks and writes the blocks' matrix
// report text in destination order.

#include "KrigingCovarianceCache.h"
#include "KrigingSettings.h"
#include "KrigingSystem.h"
#include "SearchSettings.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QTextStream;

// The values of every destination object of one interval, in the slots of an output sized for
// all of them.
struct KrigingResultVectors
{
    KrigingResultVectors() = default;
    KrigingResultVectors(int destinations, int trendCount, int structureCount);

    KrigingOutput values;
    // 1 for a destination that got no value, as all are before kriging.
    QVector<char> missing;

    // Copies a block's output to its destinations' slots and marks the ones it left without value.
    void Store(const QVector<int>& destinations, const KrigingOutput& output);
    VELT_MissingData MissingMarks(const GeoProps& destination) const;
};

class KrigingDestinationLoop
{
public:
    enum class Outcome { Finished, Cancelled, Failed };

    // Everything must outlive the loop; the settings stay unchanged while it runs. Area records
    // are kriged when areal is set (kSettings.destAreas), every destination point otherwise.
    KrigingDestinationLoop(const KrigingSettings& kSettings, const SearchSettings& search,
                           KrigingCovarianceCache& cache, bool areal, KrigingResultVectors& results);

    // Needs the progress service open. Cancelled when the user stopped; Failed when a worker met
    // an internal condition, its text in Failure(). The matrix text goes to the stream when given.
    Outcome Run(QTextStream* matrix);
    ~KrigingDestinationLoop();

    // Whether some destination had neighbours enough to be solved for.
    bool SomeSolved() const { return mSomeSolved; }
    // Destinations (points, or the destinations of area records) left without values because
    // their kriging system was singular or too ill-conditioned to solve.
    int SingularCount() const { return mSingular; }
    const QString& Failure() const { return mFailure; }
    int UnitCount() const { return mUnits; }
    // How many kriging systems the workers set up (an ordinary system's covariance factor tried,
    // a kriging matrix built and factored): destinations that share one system share its count.
    int FactoredSystems() const { return mFactored; }

    // Destinations (points or area records) of one block.
    static constexpr int BlockSize = 128;
    // Called by a worker before each block it kriges, with the block's index; for tests that make
    // a worker fail or cancel part way.
    static void SetBlockHook(std::function<void(int)> hook);

private:
    struct Block;
    struct UnitScratch;
    void KrigeBlock(Block& block);
    void KrigeUnit(int unit, UnitScratch& scratch, Block& block);

    const KrigingSettings& kSettings;
    const SearchSettings& mSearch;
    KrigingCovarianceCache& mCache;
    const bool mAreal;
    KrigingResultVectors& mResults;
    const int mUnits;
    const int mTrendCount;
    const int mStructureCount;
    // The system of the neighbourhood of every source, factored once for the interval.
    std::unique_ptr<EverySourceSystem> mEverySource;
    bool mSomeSolved = false;
    int mSingular = 0;
    int mFactored = 0;
    QString mFailure;
};

// The number of trend coefficients a run writes (intercept included): 1 + the terms for trend
// kriging, 1 + the drifts for external drift, when coefficients are wanted; 0 otherwise.
int TrendCoefficientCount(const KrigingSettings& kSettings);
