#pragma once
// The ad hoc variogram model that a plug-in asks for without the variogram dialog: the time
// intervals in which the geography and the datasets all hold data, the model's settings, where
// the objects lie at each of the geography's object times, and per interval the lag and direction
// classes and the missing-value record that the empirical variogram reads.
//
// Each interval's empirical variogram is computed and the best nested model fitted to it; the fits'
// warnings go to the log. Polygons are placed at their centroids; when asked, each is discretized at
// every object time as the variogram dialog discretizes it (random points from the library's seeded
// generator) and the fitted model deconvolved to point support per interval, from the discretization
// of that interval's own object time.

#include "DataId.h"
#include "GeoProps.h"
#include "Interval.h"
#include "VELT_MissingData.h"
#include "VariogramModel.h"
#include "VariogramRegularization.h"

#include <QPair>
#include <QPointF>
#include <QSet>
#include <QVector>

#include <functional>

class MGeoData;

class AdHocVariogramGeneration
{
public:
    // A class of separations: lower and upper bound (radians for directions, distance for lags).
    using Bounds = QPair<double, double>;

    // The places of a point geography's objects at each of its object time stamps, in object
    // order. An object that does not exist at a stamp is listed among that stamp's absent
    // objects, and its place (0, 0) is never read: it must not enter a distance.
    struct ObjectLocations
    {
        QVector<Interval> stamps;
        QVector<QVector<QPointF>> points;
        QVector<QSet<int>> absent;
        // Polygons discretized: per stamp, the points and bounding box of every object.
        QVector<VariogramCalcSettings> discretization;

        // The first stamp that holds the time; -1 when none does.
        int StampContaining(qint64 time) const;
    };

    // Everything the operation was given besides the model.
    struct Request
    {
        DataId dataset;
        Interval interval;
        VariogramModel::EstimatorTypes estimator = VariogramModel::Traditional;
        DataId secondDataset;
        int option = 0;
        bool fit = false;
        double fitValue = 0.0;
        bool discretize = false;
    };

    // Fills the model for the request on the dataset's geography, one fitted model per common
    // interval; false for a geography of lines or mixed objects, when no common interval exists, or when
    // the user cancels.
    static bool Generate(VariogramModel& model, const MGeoData& geography, const Request& request);

    // The geography's object times intersected with the dataset's times of realization 0, with the
    // second dataset's (when not -1) and with the requested interval. Empty when any of them is
    // empty or the requested interval holds no time.
    static QVector<Interval> CommonIntervals(int geographyId, const DataId& dataset, const DataId& secondDataset,
                                             const Interval& requested);
    static ObjectLocations PointLocations(int geographyId);
    // Each step's progress: its text and percent; false cancels.
    using StepReport = std::function<bool(const char* text, int percent)>;
    // The polygons' area centroids at each object time stamp and, when a model is given, the
    // discretization its settings ask for; an object absent at a stamp, or one no point could be
    // placed in, gets no points. False for a geography that is not one of polygons, a cancel, or a
    // discretization that cannot be made (such as one too large to hold).
    static bool PolygonLocations(int geographyId, const VariogramModel* discretization, const StepReport& report,
                                 ObjectLocations& locations);
    // Direction i spans [a - w, a + w], a the start angle plus i angle lags, w the angle tolerance,
    // all in radians; lag i spans [i lag, i lag + 2 lag tolerance].
    static QVector<Bounds> DirectionClasses(const VariogramModel& model);
    static QVector<Bounds> LagClasses(const VariogramModel& model);
    // The geography's record with the objects absent at the stamp marked missing.
    static VELT_MissingData MissingRecord(const GeoProps& geography, const ObjectLocations& locations, int stamp);

    // The progress texts, in the order the operation reports them.
    static const char* const creatingText;
    static const char* const discretizingText;
    static const char* const centroidsText;
    static const char* const calculatingText;
};
