/*
 * Decodes the whole record into local vectors and touches the tree item only after the last read
 * has succeeded. ReadCount() checks each count before a vector is sized from it, and any failed
 * read ends the work at once.
 */
#include "base/TreeItemRecord.h"

#include "StreamVariant.h"

#include <QDataStream>
#include <QIODevice>
#include <QTreeWidgetItem>
#include <QVariant>
#include <QVector>

namespace {

struct RoleValue
{
    qint32 role = 0;
    QVariant value;
};

// A count that the bytes left can hold, each element taking at least the given size.
bool ReadCount(QDataStream& stream, qint64 elementBytes, quint32& count)
{
    stream >> count;
    // With 90 bytes left and 9 per element, a count of 10 passes and 11 fails.
    return stream.status() == QDataStream::Ok && count <= stream.device()->bytesAvailable() / elementBytes;
}

} // namespace

bool TreeItemRecord::Read(QDataStream& stream, QTreeWidgetItem& item)
{
    // A role is 4 bytes and a variant at least its 5-byte head; a column at least its count.
    constexpr qint64 roleBytes = 9;
    constexpr qint64 columnBytes = 4;
    constexpr qint64 variantBytes = 5;
    quint32 columns = 0;
    if (!ReadCount(stream, columnBytes, columns))
        return false;
    QVector<QVector<RoleValue>> values(static_cast<int>(columns));
    for (QVector<RoleValue>& column : values) {
        quint32 roles = 0;
        if (!ReadCount(stream, roleBytes, roles))
            return false;
        column.resize(int(roles));
        for (RoleValue& entry : column) {
            stream >> entry.role;
            if (stream.status() != QDataStream::Ok
                || !StreamVariant::Read(stream, entry.value, StreamVariant::WithPictures))
                return false;
        }
    }
    quint32 displayed = 0;
    if (!ReadCount(stream, variantBytes, displayed))
        return false;
    QVector<QVariant> display(static_cast<int>(displayed));
    for (QVariant& text : display)
        if (!StreamVariant::Read(stream, text))
            return false;
    // The display and edit roles are passed over here, because QTreeWidgetItem keeps the two as
    // one value and the display texts applied below set it.
    for (int column = 0; column < values.size(); ++column)
        for (const RoleValue& entry : values[column])
            if (entry.role != Qt::DisplayRole && entry.role != Qt::EditRole)
                item.setData(column, entry.role, entry.value);
    // Runs after the roles, so that the text from the second list is the one that stands.
    for (int column = 0; column < display.size(); ++column)
        item.setData(column, Qt::DisplayRole, display[column]);
    return true;
}
