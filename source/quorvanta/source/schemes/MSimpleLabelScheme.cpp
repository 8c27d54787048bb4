/*
 * Turns one value of a container into text according to the container's data type. The missing
 * text is the scheme's whole saved state.
 */
#include "schemes/MSimpleLabelScheme.h"

#include "VELT_ConstDataContainer.h"
#include "schemes/SchemeValues.h"
#include "velt_error.h"

#include <QDataStream>

MSimpleLabelScheme::MSimpleLabelScheme() : MLabelScheme(Simple) {}

void MSimpleLabelScheme::Save(QDataStream& stream) const { stream << missingText; }

void MSimpleLabelScheme::Restore(QDataStream& stream) { stream >> missingText; }

QList<QString> MSimpleLabelScheme::GetLegendEntries() const { return { QStringLiteral("Label") }; }

bool MSimpleLabelScheme::GetLabel(const VELT_ConstDataContainer& data, int index, QString* label) const
{
    if (!data.isValid())
        return false;
    // Colour data must be caught here, because the type chain below has no branch for it and would
    // end in VELT_FAIL.
    if (SchemeValues::IsMissing(data, index) || data.isColorData()) {
        *label = missingText;
        return false;
    }
    // Six significant digits switch large numbers to exponent form: 1234567.0 becomes 1.23457e+06.
    if (data.isDecimalData())
        *label = QString::number(data.value(index), 'g', 6);
    else if (data.isSignedIntegerData())
        *label = QString::number(data.intvalue(index));
    else if (data.isUnsignedIntegerData())
        *label = QString::number(data.uintvalue(index));
    else if (data.isStringData())
        *label = data.strvalue(index);
    else
        VELT_FAIL("Invalid data type");
    return true;
}
