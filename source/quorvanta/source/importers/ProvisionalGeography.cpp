#include "importers/ProvisionalGeography.h"

#include "base/ProgramServices.h"
#include "KRPoint.h"
#include "geography/MGeoVectorData.h"
#include "MMetaData.h"
#include "ProgramRandom.h"
#include "VELTBuilder.h"
#include "velt_error.h"

#include <QDir>
#include <QTemporaryFile>

MGeoVectorData* ProvisionalGeography::Create(const QString& name, TimeFormat format, ProgramServices& controller,
                                             const TimeStamp& stamp, unsigned objectCount)
{
    VELT_ASSERT(objectCount > 0);
    const timeRange time(double(stamp.startTime), double(stamp.endTime), stamp.inclusiveStart, stamp.inclusiveEnd);
    VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, time), nullptr, nullptr);
    std::mt19937& random = ProgramRandom::Generator();
    for (unsigned i = 0; i < objectCount; ++i) {
        // The generator yields 0 to 4294967295, so the quotient runs from 0 to 1 and the
        // coordinate from 0 to 100, both ends included, matching the builder's extent.
        const double y = random() / 4294967295.0 * 100.0;
        const double x = random() / 4294967295.0 * 100.0;
        builder.CreateChain({ new KRPoint(x, y) }, { time }, -1);
    }
    QDir().mkpath(ControllerBase::GetVELTDataPath());
    // The geometry file is read back into the geography and then removed.
    QTemporaryFile file(ControllerBase::GetVELTDataPath() + QStringLiteral("/provisionalXXXXXX.TMP"));
    // Opening creates the file and settles its unique name; closing keeps it on disk, so the
    // builder can write to it by name. It goes when the object leaves scope, after the
    // controller's call.
    VELT_ASSERT(file.open());
    file.close();
    VELT_ASSERT(builder.Finish(QFile::encodeName(file.fileName()).constData(), nullptr));
    const QString unique = controller.GetUniqueGeographyName(name);
    const int id = controller.AddNewVectorGeography(
        file.fileName(), unique,
        QStringLiteral("Please note: this is a provisional geography created to hold problem-file datasets.  It should "
                       "not be used for mapping or in analyses which calculate the spatial relationships between the "
                       "objects.\n"),
        format, -1, nullptr);
    MGeoVectorData* geography = controller.GetVectorGeography(id);
    VELT_ASSERT(geography != nullptr);
    geography->GetMetaData().setTag(QStringLiteral("Usage"), QStringLiteral("Dummy"));
    controller.AddToLog(
        QStringLiteral("A provisional geography, %1, was created to hold problem file data.\nSee the help "
                       "(under Troubleshooting) for information about using these geographies.")
            .arg(unique),
        true);
    return geography;
}
