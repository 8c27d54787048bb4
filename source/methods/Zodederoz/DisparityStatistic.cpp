/*
 * Collects one statistic's results for an interval, turns the p values into significance labels
 * and writes both to four output datasets. CreateOutputs runs once; then each interval goes
 * through Begin, Set or SetMissing per object, Label and Store, in that order, because Label needs
 * the p values of all objects and Store writes the labels. The set of missing objects is shared by
 * these steps and decides what is tested and stored. LabelScheme finally describes the colours for
 * the map of the labels.
 */
#include "DisparityStatistic.h"

#include "ClusterMap.h"
#include "OutputList.h"
#include "ResultStore.h"

namespace {
constexpr int MethodId = 600;
constexpr QRgb NotSignificantColor = 0xffc8c8c8;
constexpr QRgb AboveColor = 0xffe31a1c;
constexpr QRgb BelowColor = 0xff1f78b4;
} // namespace

DisparityStatistic::DisparityStatistic(const char* abbreviation, double neutral)
    : mAbbreviation(QString::fromLatin1(abbreviation)), mNeutral(neutral)
{
}

void DisparityStatistic::CreateOutputs(NewDatasetList& list, const QVector<MethodParameter>& values, int geographyId,
                                       const QString& folderPath, const char* statisticDescription,
                                       const char* valueDescription, MethodReport* report)
{
    // Store and LabelDatasetId address these ids by position, 0 to 3, so the order here must stay
    // in step with them.
    mIds = {
        list.AddNewOutputDataset(MethodId, values, geographyId, mAbbreviation + QStringLiteral(" statistic"), 1, 1,
                                 folderPath),
        list.AddNewOutputDataset(MethodId, values, geographyId, mAbbreviation, 1, 1, folderPath),
        list.AddNewOutputDataset(MethodId, values, geographyId, mAbbreviation + QStringLiteral(" P values"), 1, 1,
                                 folderPath),
        list.AddNewTextOutputDataset(MethodId, values, geographyId, mAbbreviation + QStringLiteral(" significance"), 1,
                                     1, folderPath),
    };
    // The byte arrays are named so that the pointers from constData stay valid during the
    // ListOutputs call.
    const QByteArray pValues = (mAbbreviation + QStringLiteral(" statistic P values")).toUtf8();
    const QByteArray significance = (mAbbreviation + QStringLiteral(" statistic significance")).toUtf8();
    ListOutputs(report, mIds,
                { statisticDescription, valueDescription, pValues.constData(), significance.constData() });
}

void DisparityStatistic::Begin(int objectCount)
{
    // fill with a size also resizes, so every vector has one entry per object and can be indexed
    // by object number.
    mZ.fill(0.0, objectCount);
    mValues.fill(0.0, objectCount);
    mP.fill(0.0, objectCount);
    mLabels.fill(QString(), objectCount);
    mMissing.clear();
    mUndefined = 0;
}

void DisparityStatistic::SetMissing(int object) { mMissing.insert(object); }

void DisparityStatistic::Set(int object, const RateDisparity::Result& result, double scale)
{
    // The value is kept even for an invalid result, but the object is then in mMissing, which
    // Store passes along with the values.
    mValues[object] = result.value * scale;
    if (result.outcome != RateDisparity::Valid) {
        mMissing.insert(object);
        // A missing reference rate or a failed probability makes the object missing as well, but
        // is not counted here.
        if (result.outcome == RateDisparity::Undefined)
            ++mUndefined;
        return;
    }
    mZ[object] = result.z;
    mP[object] = result.p;
}

int DisparityStatistic::UndefinedCount() const { return mUndefined; }

const QSet<int>& DisparityStatistic::Missing() const { return mMissing; }

void DisparityStatistic::Label(double alpha, MultipleTesting::Correction correction, bool twoTailed)
{
    // Only objects with a result are tested. Missing ones still hold p = 0 from Begin; including
    // them would put false smallest values into the ranking and raise the number of tests used by
    // the corrections.
    QVector<int> objects;
    QVector<double> p;
    for (int i = 0; i < mP.size(); ++i)
        if (!mMissing.contains(i)) {
            objects.append(i);
            p.append(mP[i]);
        }
    const QVector<bool> significant = MultipleTesting::Significant(p, alpha, correction);
    const QString neutral = QString::number(mNeutral);
    for (int j = 0; j < objects.size(); ++j) {
        // The flags follow the compacted list, so j has to be mapped back to the object number.
        // With object 1 missing out of three, j = 1 stands for object 2.
        const int i = objects[j];
        if (!significant[j])
            mLabels[i] = QStringLiteral("Not significant");
        else if (!twoTailed)
            mLabels[i] = QStringLiteral("Significant");
        else
            mLabels[i] =
                QStringLiteral("Significant(%1 %2 %3)")
                    .arg(mAbbreviation, mValues[i] < mNeutral ? QStringLiteral("<") : QStringLiteral(">"), neutral);
    }
}

const QVector<QString>& DisparityStatistic::Labels() const { return mLabels; }

void DisparityStatistic::Store(const Interval& interval) const
{
    const VELT_MissingData missing(mMissing);
    ResultStore::StoreDecimals(mIds[0], interval, mZ, missing, VELT_DataContainer::VectorDouble);
    ResultStore::StoreDecimals(mIds[1], interval, mValues, missing, VELT_DataContainer::VectorDouble);
    ResultStore::StoreDecimals(mIds[2], interval, mP, missing, VELT_DataContainer::VectorDouble);
    ResultStore::StoreTexts(mIds[3], interval, mLabels, missing);
}

int DisparityStatistic::LabelDatasetId() const { return mIds.value(3, -1); }

ColorSchemeInfo DisparityStatistic::LabelScheme(bool twoTailed) const
{
    // The texts must equal those written by Label, character for character, for instance
    // "Significant(RD > 0)" with a neutral value of 0.
    const QString neutral = QString::number(mNeutral);
    const QByteArray above = QStringLiteral("Significant(%1 > %2)").arg(mAbbreviation, neutral).toUtf8();
    const QByteArray below = QStringLiteral("Significant(%1 < %2)").arg(mAbbreviation, neutral).toUtf8();
    QVector<ClusterCategory> categories = { { "Not significant", "Not significant", NotSignificantColor } };
    if (twoTailed) {
        categories.append({ above.constData(), above.constData(), AboveColor });
        categories.append({ below.constData(), below.constData(), BelowColor });
    } else {
        categories.append({ "Significant", "Significant", AboveColor });
    }
    return ClusterScheme(LabelDatasetId(), categories);
}
