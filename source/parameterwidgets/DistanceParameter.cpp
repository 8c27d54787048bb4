/*
 * A decimal parameter whose label shows the distance unit of the geography it follows. A change of
 * that geography reaches otherParameterChanged, which rewrites the label and announces the
 * parameter.
 */
#include "DistanceParameter.h"

#include "GeographyParameter.h"

#include <QLabel>

DistanceParameter::DistanceParameter(QWidget* parent) : DecimalParameter(parent, 4)
{
    setParName(QStringLiteral("Distance"));
}

QString DistanceParameter::labelText() const { return mNameLabel->text(); }

void DistanceParameter::otherParameterChanged(CustomMethodParameter* other)
{
    DecimalParameter::otherParameterChanged(other);
    GeographyParameter* geography = GeographyParameter::FollowedGeography(this, other);
    const GeoProps props = geography ? geography->getCurrentGeoProps() : GeoProps();
    // Without a usable geography id the label stays as it is.
    if (props.id < 0)
        return;
    const QString unit = props.metaData.value(QStringLiteral("Distance unit")).toString();
    // A unit "m" gives "Distance (unit: m):"; a geography without a unit gives "Distance:", which
    // also removes the unit of the one before.
    mNameLabel->setText(unit.isEmpty() ? getParName() + QLatin1Char(':')
                                       : QStringLiteral("%1 (unit: %2):  ").arg(getParName(), unit));
    emit parameterChanged(this);
}
