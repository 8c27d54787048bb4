/*
 * Tests a kriging call against its geographies and model and returns the first problem found as
 * text. The tests run from the plain arguments to the model, so one message is given even when
 * several things are wrong.
 */
#include "KrigingInputChecks.h"

namespace {
bool HasLocations(const GeoProps& geography)
{
    return geography.geoType == GeoProps::Points || geography.geoType == GeoProps::Polygons
           || geography.geoType == GeoProps::Raster;
}
} // namespace

QString KrigingInputProblem(const KrigingArguments& a, const GeoProps& source, const GeoProps& destination,
                            const VariogramModelProps* model)
{
    if (a.estimationType != 0 && a.estimationType != 1)
        return QStringLiteral("Invalid estimation type");
    // Lines and mixed geographies have neither points, centroids nor cells to krige from or to.
    if (!HasLocations(source) || !HasLocations(destination))
        return QStringLiteral("Invalid geography");
    // Scheme 3 scatters random points, so its count matters for that scheme alone.
    if ((a.srcDiscScheme == 3 && a.srcRandomPointCount < 1) || (a.destDiscScheme == 3 && a.destRandomPointCount < 1))
        return QStringLiteral("nRandomPts > 0");
    if (!model || model->models.isEmpty())
        return QStringLiteral("The source dataset has no such variogram model");
    // Each time of the model is tested, so one time without structures refuses the whole call.
    for (const VariogramModelAtTProps& atT : model->models)
        if (atT.structures.isEmpty())
            return QStringLiteral("The variogram model has no structures");
    return QString();
}
