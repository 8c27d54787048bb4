/*
 * Finds the geography of a data source, copies its properties into a GeoPropertiesDlg, runs the
 * dialog and writes back an edited name. The other values flow one way, from geography to dialog.
 * The last row depends on the geography's type: an object count for vector data, dimensions for a
 * raster.
 */
#include "shell/GeographyProperties.h"

#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "geography/MGeoVectorData.h"
#include "shell/Controller.h"
#include "shell/GeoPropertiesDlg.h"
#include "velt_error.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

void GeographyProperties::Show(const Controller& controller, const MDataSource* source, QWidget* parent)
{
    MGeoData* geoData = controller.GetGeographyOfDataSource(source);
    VELT_ASSERT_MSG(geoData, "geoData");
    const TimeStamp bounds = geoData->GetTimeBounds();
    const QString timeRange =
        bounds.isValid() ? bounds.toString(geoData->GetTheTimeFormat(), "d MMM yyyy", "hh:mm:ss") : QStringLiteral("-");
    const MMetaData metaData = geoData->GetMetaData();

    GeoPropertiesDlg dialog(parent);
    dialog.show();
    dialog.mGeoNameLineEdit->setText(geoData->GetName());
    // Escaping comes before the newlines become break tags; in the reverse order the tags
    // themselves would be escaped and shown as text.
    dialog.mHistoryTextEdit->setHtml(metaData[QStringLiteral("History")].toString().toHtmlEscaped().replace(
        QLatin1Char('\n'), QStringLiteral("<br>")));
    dialog.mProjectionLabel->setText(metaData[QStringLiteral("Projection")].toString());
    dialog.mTimeRangeLabel->setText(timeRange);
    if (qobject_cast<MGeoVectorData*>(geoData)) {
        dialog.mObjectCountTitle->setText(QObject::tr("Object count:"));
        dialog.mObjectCountLabel->setText(QString::number(geoData->GetObjectCount()));
    } else if (auto* raster = qobject_cast<MRasterData*>(geoData)) {
        unsigned columns = 0, rows = 0;
        raster->GetRasterDataSource()->GetRasterDims(columns, rows);
        dialog.mObjectCountTitle->setText(QObject::tr("Raster dimensions:"));
        // Rows fill %1 although GetRasterDims gives columns first: 200 columns and 100 rows read
        // "100 rows by 200 columns".
        dialog.mObjectCountLabel->setText(QStringLiteral("%1 rows by %2 columns").arg(rows).arg(columns));
    }
    dialog.exec();
    // An unchanged name never reaches SetName.
    if (dialog.mGeoNameLineEdit->text() != geoData->GetName())
        geoData->SetName(dialog.mGeoNameLineEdit->text());
}
