#include "GeographyBuildingAPI.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "KRLine.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "MVectorData.h"
#include "VELTBuilder.h"
#include "OwnedText.h"

#include <QFile>
#include <QPolygonF>
#include <QVector>

#include <climits>
#include <cmath>
#include <memory>

namespace {
// The one open build with the box it was opened with; empty while none is open.
struct Build
{
    std::unique_ptr<VELTBuilder> builder;
    RectInT box;
};

Build& TheBuild()
{
    static Build build;
    return build;
}

std::unique_ptr<VELTBuilder>& OpenBuild() { return TheBuild().builder; }

const Kestrels* VectorStore(int geographyId)
{
    ControllerBase* controller = InstalledController();
    const auto* vector =
        controller ? dynamic_cast<const MVectorData*>(controller->GetGeoData().value(geographyId, nullptr)) : nullptr;
    return vector ? vector->GetKestrels() : nullptr;
}

bool IsFinite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// An instant is closed whatever the flags say (timeRange's constructor sees to that).
timeRange RangeOf(const Interval& interval)
{
    return timeRange(double(interval.startTime), double(interval.endTime), interval.inclusiveStart,
                     interval.inclusiveEnd);
}

bool Open(const RectInT& box, const KRProjectionInfo* projection)
{
    OpenBuild().reset(new VELTBuilder(box, nullptr, projection));
    TheBuild().box = box;
    return true;
}

// The builder files each observation under the centre of its space-time box, which must lie in
// the build's box; otherwise it raises an error, possibly after it has cut the chain's
// observations that the new one overlaps.
bool CentreInBuildBox(const TreeObject& shape, const timeRange& range)
{
    const RectInT& box = TheBuild().box;
    const PtAtT centre = RectInT(shape.GetObjectBounds(), range).GetCentre();
    return box.xmin <= centre.x && centre.x <= box.xmax && box.ymin <= centre.y && centre.y <= box.ymax
           && box.tmin <= centre.t && centre.t <= box.tmax;
}

// Hands one shape and its range to the build's chain.
bool AddToChain(unsigned chainId, std::unique_ptr<TreeObject> shape, const Interval& interval)
{
    VELTBuilder* build = OpenBuild().get();
    const timeRange range = RangeOf(interval);
    if (!build || !shape || chainId > unsigned(INT_MAX) || range.IsEmpty() || !CentreInBuildBox(*shape, range))
        return false;
    // The builder owns the shape from the moment it accepts the chain id, also when it raises
    // afterwards; a null answer leaves the shape with the caller.
    TreeObject* handed = shape.release();
    if (!build->AddObjectsToChain(int(chainId), { handed }, { range }, true)) {
        delete handed;
        return false;
    }
    return true;
}

// The geometry library builds shapes from the caller's coordinates; shapes it cannot build (its
// constructors raise velt_error or a C string) are refused.
template <typename Make>
std::unique_ptr<TreeObject> Shape(Make make)
{
    try {
        return std::unique_ptr<TreeObject>(make());
    } catch (...) {
        return nullptr;
    }
}

// Closes the build and removes the temporary file however the finish ends.
class FinishScope
{
public:
    ~FinishScope()
    {
        OpenBuild().reset();
        if (!fileName.isEmpty())
            QFile::remove(fileName);
    }
    QString fileName;
};
} // namespace

bool VELT_StartNewVectorGeography(const QRectF& bounds, qint64 start, qint64 end, int projectionGeographyId)
{
    if (OpenBuild())
        return false;
    if (!IsFinite(bounds.topLeft()) || !IsFinite(bounds.bottomRight()))
        return false;
    KRProjectionInfo projection;
    if (projectionGeographyId >= 0) {
        const Kestrels* store = VectorStore(projectionGeographyId);
        if (!store)
            return false;
        projection = store->GetProjectionSettings();
    }
    RectInT box;
    box.xmin = bounds.left();
    box.xmax = bounds.left() + bounds.width();
    box.ymin = bounds.top();
    box.ymax = bounds.top() + bounds.height();
    box.tmin = double(start);
    box.tmax = double(end);
    box.closedEnds = 0xFF;
    return Open(box, projectionGeographyId >= 0 ? &projection : nullptr);
}

bool VELT_StartNewVectorGeography(int geographyId)
{
    const Kestrels* store = VectorStore(geographyId);
    if (OpenBuild() || !store)
        return false;
    const KRProjectionInfo projection = store->GetProjectionSettings();
    return Open(store->GetBoundingRect(), &projection);
}

int VELT_CreateNewObjectChain()
{
    VELTBuilder* build = OpenBuild().get();
    if (!build)
        return -1;
    const KRObjectChain* chain = build->CreateChain(QVector<TreeObject*>(), QVector<timeRange>(), -1);
    return chain ? chain->GetId() : -1;
}

bool VELT_AddPointToChain(unsigned chainId, const QPointF& point, const Interval& interval)
{
    if (!IsFinite(point))
        return false;
    return AddToChain(chainId, std::make_unique<KRPoint>(point), interval);
}

bool VELT_AddLineToChain(unsigned chainId, const QList<QList<QPointF>>& parts, const Interval& interval)
{
    if (!OpenBuild())
        return false;
    QList<QVector<QPointF>> vectors;
    for (const QList<QPointF>& part : parts)
        vectors.append(part.toVector());
    return AddToChain(chainId, Shape([&] { return KRLine::sCreate(vectors); }), interval);
}

bool VELT_AddPolygonToChain(unsigned chainId, const QList<QList<QPointF>>& rings, const Interval& interval)
{
    if (!OpenBuild())
        return false;
    QList<QPolygonF> polygons;
    for (const QList<QPointF>& ring : rings) {
        // Fewer than three vertices bound no region.
        if (ring.size() < 3)
            return false;
        polygons.append(QPolygonF(ring.toVector()));
    }
    if (polygons.isEmpty())
        return false;
    return AddToChain(chainId, Shape([&] { return KRPolygon::sCreate(polygons, -1); }), interval);
}

bool VELT_AddPolygonToChain(unsigned chainId, const QList<QPointF>& ring, const Interval& interval)
{
    return VELT_AddPolygonToChain(chainId, QList<QList<QPointF>> { ring }, interval);
}

bool VELT_AbortNewVectorGeography()
{
    if (!OpenBuild())
        return false;
    OpenBuild().reset();
    return true;
}

int VELT_FinishVectorGeography(const QString& name, const QString& description, TimeFormat format)
{
    VELTBuilder* build = OpenBuild().get();
    if (!build)
        return 0;
    FinishScope scope;
    ControllerBase* controller = InstalledController();
    if (!build->IsValid() || !controller)
        return -1;
    scope.fileName = ControllerBase::GetVELTTempFile("TMP");
    if (scope.fileName.isEmpty() || !build->Finish(scope.fileName.toUtf8().constData(), nullptr))
        return -1;
    return controller->AddNewVectorGeography(scope.fileName, OwnedText(name), OwnedText(description), format, -1,
                                             nullptr);
}
