/*
 * Fills the harnesses' window with a small fixed project and hands out the ids of its geographies
 * and datasets. Get builds it on first use, and CloseViews removes the windows an input opened
 * while the data stays for the next one.
 */
#include "FuzzProject.h"

#include "FuzzController.h"
#include "KRPolygon.h"
#include "MVectorDataSource.h"
#include "VELTBuilder.h"
#include "geography/MGeoVectorData.h"
#include "shell/Controller.h"

#include <QRectF>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
FuzzProject Make()
{
    // The seeds name the ids made here, so geographies and datasets should keep their order of
    // creation.
    Controller& controller = FuzzController();
    FuzzProject project;
    project.grid =
        controller.AddNewRasterGeography(QStringLiteral("grid"), 3, 2, QRectF(0, 0, 30, 20),
                                         TimeStamp(0, 100, true, true), DateOnly, QStringLiteral("Grid"), QString());
    // Static, so that the polygons' file is not removed when this function returns.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("polygons.geo"));
    VELTBuilder builder(RectInT(Rect2D { 0, 8, 0, 2 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    // Four squares of side 2 in a row: square 3 spans x from 6 to 8, which ends exactly at the
    // builder's bounds.
    for (int i = 0; i < 4; ++i)
        builder.CreateChain({ new KRPolygon(QVector<QPointF> {
                                { 2.0 * i, 0 }, { 2.0 * i + 2, 0 }, { 2.0 * i + 2, 2 }, { 2.0 * i, 2 } }) },
                            { timeRange(0, 100, true, true) }, -1);
    if (!builder.Finish(path.toUtf8().constData(), nullptr))
        std::abort();
    project.polygons =
        controller.AddNewVectorGeography(path, QStringLiteral("parcels"), QString(), DateOnly, -1, nullptr);
    MGeoVectorData* geography = controller.GetVectorGeography(project.polygons);
    // Later inputs all rest on this project, so a failed setup ends the process at once.
    if (project.grid < 0 || !geography)
        std::abort();
    MVectorDataSource* source = geography->GetVectorDataSource();
    const TimeStamp stamp(0, 100, true, true);
    const int integers = source->NewVectorDataset(QStringLiteral("count"), 2, MVectorDataset::TimeSlice, 1);
    source->AddTimeSliceValues(integers, 0, stamp, QVector<int> { 101, 102, 103, 104 }, QSet<int>(), true, true);
    const int decimals = source->NewVectorDataset(QStringLiteral("rate"), 1, MVectorDataset::TimeSlice, 1);
    source->AddTimeSliceValues(decimals, 0, stamp, QVector<double> { 0.5, 2.5, -1, 7 }, QSet<int> { 2 }, true, true);
    project.integers = DataId(integers);
    project.decimals = DataId(decimals);
    source->AnnounceNewDatasets({ project.integers, project.decimals }, false);
    controller.MarkProjectClean();
    return project;
}
} // namespace

const FuzzProject& FuzzProject::Get()
{
    // Made once: the ids are not renewed if the window later opens another project.
    static const FuzzProject project = Make();
    return project;
}

void FuzzProject::CloseViews(Controller& controller)
{
    // A list of its own, so the loop does not depend on the controller's container while views are
    // deleted.
    const QList<QWidget*> views = controller.GetViews().values();
    // Deleting the parent widget deletes the view with it, as Qt parents own their children.
    for (QWidget* view : views)
        delete view->parentWidget();
    controller.MarkProjectClean();
}
