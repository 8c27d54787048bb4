/*
 * Gives an object the size of the class its number falls into. Lookup, legend and maximum are left
 * to NumberSchemeRules, which works on the class list through a pointer to the size member. The
 * class type is stored and saved beside the list but plays no part in choosing a size.
 */
#include "schemes/MClassifiedSizeScheme.h"

#include "VersionNumbers.h"
#include "schemes/NumberSchemeRules.h"
#include "schemes/SchemeRecords.h"

#include <QDataStream>

MClassifiedSizeScheme::MClassifiedSizeScheme(const QList<AttributeClass>& classes)
    : MSizeScheme(Classified), mClasses(classes)
{
}

void MClassifiedSizeScheme::Save(QDataStream& stream) const
{
    stream << qint32(mClassType);
    SchemeRecords::WriteClasses(stream, mClasses);
}

// The class type is read first whatever the version; only the class records after it differ, with
// 179999 the last version read by ReadOldClasses. Swapping the two reads would take class data for
// the type.
void MClassifiedSizeScheme::Restore(QDataStream& stream)
{
    qint32 classType = 3;
    stream >> classType;
    mClassType = classType;
    mClasses = loadingVersionNumber > 179999 ? SchemeRecords::ReadClasses(stream)
                                             : SchemeRecords::ReadOldClasses(stream, SchemeRecords::SizeNumber);
}

QList<QPair<QString, int>> MClassifiedSizeScheme::GetLegendEntries() const
{
    return NumberSchemeRules::Legend(mClasses, &AttributeClass::size);
}

bool MClassifiedSizeScheme::GetValue(const VELT_ConstDataContainer& data, int index, int* size) const
{
    return NumberSchemeRules::ClassNumber(mClasses, &AttributeClass::size, data, index, size);
}

// With no classes, the result is whatever NumberSchemeRules::Maximum gives for an empty list.
int MClassifiedSizeScheme::GetMaximumValue() const
{
    return NumberSchemeRules::Maximum(mClasses, &AttributeClass::size);
}

AttributeClass MClassifiedSizeScheme::GetInterval(int index) const
{
    return NumberSchemeRules::Interval(mClasses, index);
}

QList<AttributeClass> MClassifiedSizeScheme::GetIntervals() const { return mClasses; }

int MClassifiedSizeScheme::GetIntervalCount() const { return mClasses.size(); }

int MClassifiedSizeScheme::GetClassType() const { return mClassType; }

// Changes the stored number and leaves the classes as they are.
void MClassifiedSizeScheme::SetClassType(int classType) { mClassType = classType; }
