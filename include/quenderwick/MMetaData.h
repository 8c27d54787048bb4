#pragma once
// Named tags with variant values, carried by geographies, data sources and datasets.

#include "quenderwick_export.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

class QDataStream;

class QUENDERWICK_EXPORT MMetaData
{
public:
    MMetaData() = default;
    MMetaData(const MMetaData&) = default;
    MMetaData& operator=(const MMetaData&) = default;
    virtual ~MMetaData();

    // Inserts the tag or replaces its value.
    void setTag(const QString& tag, const QVariant& value);
    // Creates a missing tag with the text, or appends the text to a text tag (no separator);
    // false, changing nothing, when the tag holds anything but a text.
    bool addTextToTag(const QString& tag, const QString& text);
    bool tagExists(const QString& tag) const;
    // Tag names in ascending order.
    QList<QString> getTags() const;
    // A copy of the tag's value, or an invalid QVariant; never inserts the tag.
    QVariant operator[](const QString& tag) const;
    QVariant getData(const QString& tag) const { return (*this)[tag]; }

    friend QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const MMetaData& data);
    friend QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, MMetaData& data);

protected:
    QMap<QString, QVariant> mTags;
};

// The Qt map form. Reading follows the version of the stream being read: texts only up to 179999.
// A value of a kind that a metadata record cannot hold fails the read as corrupt data.
QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const MMetaData& data);
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, MMetaData& data);
