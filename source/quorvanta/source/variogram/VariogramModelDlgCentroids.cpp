// The centroid row of the variogram model dialog: polygons and pixels placed at centroids weighted
// by a dataset of another geography instead of their own centroids, and those centroids exported
// as a point geography.

#include "variogram/VariogramModelDlg.h"

#include "MDataSource.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "base/ErrorReporting.h"
#include "pluginapi/RasterAPI.h"
#include "variogram/VariogramCloudFrame.h"
#include "variogram/VariogramCloudWidget.h"
#include "variogram/VariogramDeconvolutionTabWidget.h"
#include "VariogramDiscretizationPoints.h"
#include "variogram/VariogramMapFrame.h"
#include "variogram/VariogramMapWidget.h"
#include "variogram/VariogramModelIntervals.h"
#include "variogram/VariogramPlotFrame.h"
#include "variogram/VariogramPlotWidget.h"
#include "variogram/VariogramProgressStrip.h"
#include "variogram/WeightedCentroidsExport.h"
#include "velt_error.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The three slots of the row run their work through here, so that their failures are reported with
// the same dialog context.
void Guarded(const std::function<void()>& work)
{
    ErrorReporting::RunCommand(QStringLiteral("in the variogram model dialog"), work);
}

} // namespace

// To be called once per dialog: a second call would connect each slot twice and run it twice per
// choice. QComboBox emits activated for the user's choices only, so the setCurrentIndex calls in
// the slots and in LoadCustomCentroids do not start the slots again.
void VariogramModelDlg::ConnectCentroidRow()
{
    connect(mCentroidWeightGeographyCombo, QOverload<int>::of(&QComboBox::activated), this,
            &VariogramModelDlg::on_mCentroidWeightGeographyCombo_activated);
    connect(mCentroidWeightDatasetCombo, QOverload<int>::of(&QComboBox::activated), this,
            &VariogramModelDlg::on_mCentroidWeightDatasetCombo_activated);
    connect(mExportCentroidsButton, &QPushButton::clicked, this, &VariogramModelDlg::on_mExportCentroidsButton_clicked);
}

void VariogramModelDlg::UpdateCentroidRow()
{
    // Only areal geographies list weight geographies.
    const bool open = mCentroidWeightGeographyCombo->count() > 0 && mCurrentDatasetId != -1 && mProgress->Usage() == 0;
    // One condition shuts the whole row, because a new choice in the middle of a computation would
    // replace the centroids and intervals that the computation works with.
    mCentroidWeightGeographyCombo->setEnabled(open);
    // Index 0 of the geography list stands for no weight geography, and an empty list gives -1; in
    // both cases there are no datasets to choose from.
    mCentroidWeightDatasetCombo->setEnabled(open && mCentroidWeightGeographyCombo->currentIndex() > 0);
    mExportCentroidsButton->setEnabled(open && mUseCustomCentroids);
}

// Each entry carries its dataset id as item data, which the slots read with itemData and
// LoadCustomCentroids finds with findData. The list stays empty when the geography is not in
// mGeographies or has no data source. The "<specify>" entry is not added here: callers insert it
// at index 0 when the user still has to choose.
void VariogramModelDlg::FillCentroidWeightDatasets(int geographyId)
{
    mCentroidWeightDatasetCombo->clear();
    MGeoData* weights = mGeographies.value(geographyId);
    const MDataSource* source = weights ? weights->GetDataSource() : nullptr;
    if (!source)
        return;
    for (const DataId& id : source->GetDatasetIds())
        if (source->IsNumeric(int(id)))
            mCentroidWeightDatasetCombo->addItem(source->GetDisplayName(int(id)), int(id));
}

// An unknown weight geography gives an empty list. For points and polygons the object times are
// narrowed to those of the dataset itself; a raster gives its image intervals at realization 0,
// the only realization of the weights that is read.
QList<TimeStamp> VariogramModelDlg::WeightIntervals(const DataId& weightDataset) const
{
    MGeoData* weights = mGeographies.value(weightDataset.GeoId());
    if (!weights)
        return {};
    if (auto* vector = dynamic_cast<MVectorData*>(weights))
        return VariogramModelIntervals::GetObjectTimeStamps(*vector, weightDataset);
    QVector<Interval> intervals;
    VELT_GetRasterIntervals(int(weightDataset), 0, intervals);
    QList<TimeStamp> stamps;
    for (const Interval& interval : intervals)
        stamps.append(TimeStamp(interval));
    return stamps;
}

// Fills mCustomCentroids. For points and polygons the caller must narrow mTimeStamps to the
// weights' intervals beforehand, since that list is what the centroids are calculated for; a
// raster works out its own list and does not read mTimeStamps.
bool VariogramModelDlg::CalculateCustomCentroids(const DataId& weightDataset)
{
    // A raster's pixels are the same in every image: their places follow the weights' intervals
    // over the geography's time, whichever dataset is modelled.
    const QList<TimeStamp> stamps =
        mGeoRasterData ? TimeStamp::TimeStampIntersection({ mGeoData->GetTimeBounds() }, WeightIntervals(weightDataset))
                       : mTimeStamps;
    // Only the Complete outcome turns this to true, so a stopped calculation and weights that
    // cannot place the objects both come back as false, and the callers undo their choice.
    bool complete = false;
    mProgressTextLabel->setText(tr(VariogramFunctions::customCentroidsProgressText));
    BeginProgress();
    ErrorReporting::RunCommand(QStringLiteral("calculating custom centroids"), [&] {
        const VariogramFunctions::CustomCentroidsOutcome outcome = VariogramFunctions::CalculateCustomCentroids(
            mGeoData->GetProperties().id, weightDataset, stamps, mCustomCentroids,
            [this](int percent) { return UpdateProgress(percent); });
        // A wrong geography type is an internal error and not a refusal to the user, so it is kept
        // apart from the outcomes that merely return false.
        VELT_ASSERT_MSG(outcome != VariogramFunctions::CustomCentroidsOutcome::WrongGeography,
                        "Invalid geography type");
        complete = outcome == VariogramFunctions::CustomCentroidsOutcome::Complete;
    });
    // Stands outside the guarded work, to pair with the BeginProgress above whichever outcome the
    // calculation had.
    EndProgress();
    return complete;
}

// Called whenever the places change in either direction, to custom centroids or back, and before
// the intervals are rebuilt, so that no page goes on showing values taken from the old places.
void VariogramModelDlg::ResetViews()
{
    VariogramCloudFrame* cloud = mCloudWidget->mCloudView;
    cloud->Invalidate();
    cloud->PostPixmapUpdateEvent();
    // The map forgets its intervals, so that the next time it is given computes again.
    VariogramMapFrame* map = mMapWidget->mMapFrame;
    map->mDataTimeIndex = -1;
    map->mModelTimeIndex = -1;
    map->mValuesStale = true;
    map->PostCalculateEvent();
    VariogramPlotFrame* plot = mPlotWidget->mPlotFrame;
    plot->mValuesStale = true;
    plot->PostPixmapUpdateEvent();
    if (mDeconvolutionTab) {
        mDeconvolutionTab->mDeconvolutionPlotFrame->mValuesStale = false;
        mDeconvolutionTab->mDeconvolutionPlotFrame->PostPixmapUpdateEvent();
    }
}

// UpdateModelIntervals reads the times at which the objects have places, so the callers set
// mTimeStamps and mUseCustomCentroids first.
bool VariogramModelDlg::RebuildIntervalsAfterPlacesChanged()
{
    // Without a dataset there are no model intervals to rebuild, which counts as success: the
    // weights may be chosen before the dataset.
    if (mCurrentDatasetId == -1)
        return true;
    const TimeStamp stamp = GetCurrentTimeStamp();
    // The current interval is read before the rebuild and handed on as a time inside it, because
    // the interval itself may no longer exist afterwards; -1 says that there was none.
    if (!UpdateModelIntervals(stamp.isValid() ? stamp.timeInInterval() : -1))
        return false;
    // Read again, since the rebuild may have left another interval current than the one asked for.
    const TimeStamp current = GetCurrentTimeStamp();
    PassSelectionToViews(current.isValid() ? current.timeInInterval() : 0);
    return true;
}

// Choosing a geography only lists its datasets. The custom centroids are dropped at once, even
// when another geography is chosen, and come back into use only when a dataset is picked in the
// second list.
void VariogramModelDlg::on_mCentroidWeightGeographyCombo_activated(int index)
{
    Guarded([&] {
        // Kept before the flag is cleared: if the objects already stood at their own centroids,
        // the choice changes no place, and the pages, intervals and models can stay as they are.
        const bool wasInUse = mUseCustomCentroids;
        mUseCustomCentroids = false;
        mCentroidWeightDatasetId = -1;
        // The list had been narrowed to the weights' intervals; without weights the objects have
        // places at all their own times again.
        if (wasInUse)
            mTimeStamps = mObjectTimeStamps;
        mCentroidWeightDatasetCombo->clear();
        if (index != 0) {
            mCentroidWeightDatasetCombo->setEnabled(true);
            FillCentroidWeightDatasets(mCentroidWeightGeographyCombo->itemData(index).toInt());
            mCentroidWeightDatasetCombo->insertItem(0, tr("<specify>"), -1);
            mCentroidWeightDatasetCombo->setCurrentIndex(0);
        } else {
            mCentroidWeightDatasetCombo->setEnabled(false);
        }
        // There are no weighted centroids to export until a dataset has been chosen and
        // calculated.
        mExportCentroidsButton->setEnabled(false);
        if (wasInUse) {
            ResetViews();
            // Back at their own centroids the objects get models of their own again.
            if (RebuildIntervalsAfterPlacesChanged() && index == 0 && mCurrentDatasetId != -1
                && !IsSpecificationIncomplete())
                FitAllIntervals();
        }
        UpdateOkButton();
    });
}

// The new state is set first, since the calculation and the rebuilding of the intervals read it,
// and is taken back as a whole in the else branch if either of them fails.
void VariogramModelDlg::on_mCentroidWeightDatasetCombo_activated(int index)
{
    Guarded([&] {
        // The "<specify>" entry carries -1 and chooses nothing. Once it has been removed, index 0
        // is an ordinary dataset, so the index alone does not decide.
        if (index == 0 && mCentroidWeightDatasetCombo->itemData(0).toInt() == -1)
            return;
        const int chosen = mCentroidWeightDatasetCombo->itemData(index).toInt();
        mCentroidWeightDatasetId = chosen;
        // Narrowed from mObjectTimeStamps and not from the present mTimeStamps, which may still be
        // cut to the intervals of the weights chosen before.
        mTimeStamps = TimeStamp::TimeStampIntersection(mObjectTimeStamps, WeightIntervals(DataId(chosen)));
        const bool wasInUse = mUseCustomCentroids;
        mUseCustomCentroids = true;
        bool done = CalculateCustomCentroids(DataId(chosen));
        if (done) {
            ResetViews();
            done = RebuildIntervalsAfterPlacesChanged();
        }
        if (done) {
            mExportCentroidsButton->setEnabled(true);
            // A valid choice needs no placeholder any more. Removing index 0 moves the other
            // entries up by one, so the chosen dataset is looked up again by its id instead of by
            // the index passed in.
            if (mCentroidWeightDatasetCombo->itemData(0).toInt() == -1)
                mCentroidWeightDatasetCombo->removeItem(0);
            mCentroidWeightDatasetCombo->setCurrentIndex(mCentroidWeightDatasetCombo->findData(chosen));
            if (mCurrentDatasetId != -1 && !IsSpecificationIncomplete())
                FitAllIntervals();
            // The deconvolution page is switched to discretization by centroids, so that it goes
            // with the weighted places now in use.
            if (mDeconvolutionTab && !mDeconvolutionTab->mDiscretizationByCentroidsRadioButton->isChecked())
                mDeconvolutionTab->mDiscretizationByCentroidsRadioButton->setChecked(true);
        } else {
            // The row goes back to the objects' own centroids, not to the weights in use before,
            // because mCustomCentroids was handed to the failed calculation for its output.
            mUseCustomCentroids = false;
            mCentroidWeightDatasetId = -1;
            mTimeStamps = mObjectTimeStamps;
            if (mCentroidWeightDatasetCombo->itemData(0).toInt() != -1)
                mCentroidWeightDatasetCombo->insertItem(0, tr("<specify>"), -1);
            mCentroidWeightDatasetCombo->setCurrentIndex(0);
            // If custom centroids were in use, the pages and intervals still rest on them and must
            // follow the objects back to their own places.
            if (wasInUse) {
                ResetViews();
                RebuildIntervalsAfterPlacesChanged();
            }
            mExportCentroidsButton->setEnabled(false);
        }
        UpdateOkButton();
    });
}

// Restores the row from a stored model. True means that loading can go on, also when the weights
// could not be found and the objects stay at their own centroids; false comes only from a
// calculation that did not complete, after the flag, the id and the intervals have been put back.
bool VariogramModelDlg::LoadCustomCentroids(const VariogramModel& model)
{
    const DataId weights = model.centroidWeightDatasetId;
    // A negative id marks a model without weights, which leaves the row untouched.
    if (int(weights) < 0)
        return true;
    const int geography = mCentroidWeightGeographyCombo->findData(weights.GeoId());
    if (geography < 0) {
        mCentroidWeightGeographyCombo->setCurrentIndex(0);
        mUseCustomCentroids = false;
        return true;
    }
    mCentroidWeightGeographyCombo->setCurrentIndex(geography);
    mCentroidWeightDatasetCombo->setEnabled(true);
    FillCentroidWeightDatasets(weights.GeoId());
    const int dataset = mCentroidWeightDatasetCombo->findData(int(weights));
    if (dataset < 0) {
        // The weights are gone: the user chooses others before OK, or "<none>".
        mCentroidWeightDatasetCombo->insertItem(0, tr("<specify>"), -1);
        mCentroidWeightDatasetCombo->setCurrentIndex(0);
        mUseCustomCentroids = false;
        mCentroidWeightDatasetId = -1;
        return true;
    }
    mCentroidWeightDatasetId = int(weights);
    mCentroidWeightDatasetCombo->setCurrentIndex(dataset);
    mUseCustomCentroids = true;
    // As in the slot, the intervals are narrowed before the calculation, which reads them for
    // points and polygons.
    mTimeStamps = TimeStamp::TimeStampIntersection(mObjectTimeStamps, WeightIntervals(weights));
    if (!CalculateCustomCentroids(weights)) {
        mUseCustomCentroids = false;
        mCentroidWeightDatasetId = -1;
        mTimeStamps = mObjectTimeStamps;
        return false;
    }
    mExportCentroidsButton->setEnabled(true);
    return true;
}

void VariogramModelDlg::on_mExportCentroidsButton_clicked()
{
    Guarded([this] {
        // Without custom centroids in use, mCustomCentroids may be empty or left over from an
        // earlier choice.
        if (!mUseCustomCentroids)
            return;
        WeightedCentroidsExport::Export(*mGeoData, mCustomCentroids, mCentroidWeightDatasetCombo->currentText(),
                                        mCentroidWeightGeographyCombo->currentText());
    });
}
