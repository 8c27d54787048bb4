/*
 * Enables the three spin boxes together, and on closing overwrites their entries with 0, 90 and 0,
 * which a later opening does not bring back.
 */
#include "base/DirectionWindowFields.h"

#include <QDoubleSpinBox>

void DirectionWindowFields::Apply(bool anisotropic, QDoubleSpinBox* angle, QDoubleSpinBox* tolerance,
                                  QDoubleSpinBox* bandwidth)
{
    for (QDoubleSpinBox* field : { angle, tolerance, bandwidth })
        field->setEnabled(anisotropic);
    if (anisotropic)
        return;
    angle->setValue(0);
    tolerance->setValue(90);
    bandwidth->setValue(0);
}
