/*
 * Gives an object the point symbol of the class its number falls into. The class list is handed to
 * NumberSchemeRules together with a pointer to the symbol member, which is what makes the shared
 * rules return symbols. The class type travels with the list through Save and Restore without
 * affecting the lookup.
 */
#include "schemes/MClassifiedSymbolScheme.h"

#include "VersionNumbers.h"
#include "schemes/NumberSchemeRules.h"
#include "schemes/SchemeRecords.h"

#include <QDataStream>

MClassifiedSymbolScheme::MClassifiedSymbolScheme(const QList<AttributeClass>& classes)
    : MSymbolScheme(Classified), mClasses(classes)
{
}

void MClassifiedSymbolScheme::Save(QDataStream& stream) const
{
    stream << qint32(mClassType);
    SchemeRecords::WriteClasses(stream, mClasses);
}

// Mirrors Save: class type, then classes. The type is present in old and new data alike, so the
// version test covers just the class records, and old ones need SymbolNumber to be passed.
void MClassifiedSymbolScheme::Restore(QDataStream& stream)
{
    qint32 classType = 3;
    stream >> classType;
    mClassType = classType;
    mClasses = loadingVersionNumber > 179999 ? SchemeRecords::ReadClasses(stream)
                                             : SchemeRecords::ReadOldClasses(stream, SchemeRecords::SymbolNumber);
}

QList<QPair<QString, int>> MClassifiedSymbolScheme::GetLegendEntries() const
{
    return NumberSchemeRules::Legend(mClasses, &AttributeClass::symbol);
}

bool MClassifiedSymbolScheme::GetValue(const VELT_ConstDataContainer& data, int index, int* symbol) const
{
    return NumberSchemeRules::ClassNumber(mClasses, &AttributeClass::symbol, data, index, symbol);
}

AttributeClass MClassifiedSymbolScheme::GetInterval(int index) const
{
    return NumberSchemeRules::Interval(mClasses, index);
}

// A copy of the list; editing it leaves the scheme unchanged.
QList<AttributeClass> MClassifiedSymbolScheme::GetIntervals() const { return mClasses; }

int MClassifiedSymbolScheme::GetIntervalCount() const { return mClasses.size(); }

int MClassifiedSymbolScheme::GetClassType() const { return mClassType; }

void MClassifiedSymbolScheme::SetClassType(int classType) { mClassType = classType; }
