#include "base/MSerial.h"

#include "VersionNumbers.h"
#include "base/ProgramServices.h"
#include "velt_error.h"

#include <QIODevice>
#include <QVector>

#include <algorithm>

namespace {

// Where each record being read ends, the innermost last.
QVector<qint64>& RecordEnds()
{
    static QVector<qint64> ends;
    return ends;
}

class RecordEndScope
{
public:
    explicit RecordEndScope(qint64 end) { RecordEnds().append(end); }
    ~RecordEndScope() { RecordEnds().removeLast(); }
    RecordEndScope(const RecordEndScope&) = delete;
    RecordEndScope& operator=(const RecordEndScope&) = delete;
};

// Set when a nested record of a kind that cannot stand where it is was refused; cleared as the
// next outermost record begins.
bool& NestedRecordRefused()
{
    static bool refused = false;
    return refused;
}

// Lets the object read its payload; one that throws is deleted and the exception passes on.
void RestoreOrDrop(QDataStream& stream, MSerial*& object)
{
    try {
        object->Restore(stream);
    } catch (...) {
        delete object;
        object = nullptr;
        throw;
    }
}

} // namespace

QMap<int, MSerialCreator>& serialCreators()
{
    static QMap<int, MSerialCreator> creators;
    return creators;
}

qint64 MSerial::RecordBytesLeft(QDataStream& stream)
{
    QIODevice* device = stream.device();
    if (!device)
        return 0;
    if (RecordEnds().isEmpty())
        return device->bytesAvailable();
    return std::max<qint64>(0, RecordEnds().last() - device->pos());
}

MSerial* MSerial::CreateFromStream(QDataStream& stream)
{
    qint32 viewId = 0, flags = 0;
    stream >> viewId >> flags;
    if (stream.status() != QDataStream::Ok)
        return nullptr;
    const MSerialCreator creator = serialCreators().value(viewId, nullptr);
    if (!creator) {
        // Files before the length field cannot pass over a record: a kind they cannot hold is damage.
        if (loadingVersionNumber < MSerial::kLengthFieldVersion)
            stream.setStatus(QDataStream::ReadCorruptData);
        return nullptr;
    }
    MSerial* w = creator();
    VELT_ASSERT(w);
    return w;
}

QDataStream& operator<<(QDataStream& stream, MSerial& object)
{
    stream << qint32(object.GetSerialId()) << qint32(object.GetSerialFlags());
    QIODevice* device = stream.device();
    const qint64 lengthAt = device->pos();
    stream << qint32(0);
    const qint64 payloadAt = device->pos();
    object.Save(stream);
    const qint64 end = device->pos();
    device->seek(lengthAt);
    stream << qint32(end - payloadAt);
    device->seek(end);
    return stream;
}

void MSerial::ReadNested(QDataStream& stream, std::initializer_list<int> admitted, MSerial*& object)
{
    object = nullptr;
    QIODevice* device = stream.device();
    const QByteArray tagBytes = device ? device->peek(4) : QByteArray();
    if (stream.status() != QDataStream::Ok || tagBytes.size() < 4) {
        stream.setStatus(QDataStream::ReadPastEnd);
        return;
    }
    const auto* b = reinterpret_cast<const uchar*>(tagBytes.constData());
    const int tag = int((unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) | (unsigned(b[2]) << 8) | unsigned(b[3]));
    // A tag this version does not know may be a later version's kind of the same place: it is
    // passed over by its length as before.
    if (std::find(admitted.begin(), admitted.end(), tag) == admitted.end() && serialCreators().contains(tag)) {
        NestedRecordRefused() = true;
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    stream >> object;
}

QDataStream& operator>>(QDataStream& stream, MSerial*& object)
{
    if (RecordEnds().isEmpty())
        NestedRecordRefused() = false;
    object = MSerial::CreateFromStream(stream);
    if (stream.status() != QDataStream::Ok)
        return stream;
    if (loadingVersionNumber < MSerial::kLengthFieldVersion) {
        VELT_ASSERT_MSG(object, "w");
        RestoreOrDrop(stream, object);
        return stream;
    }
    quint32 length = 0;
    stream >> length;
    QIODevice* device = stream.device();
    const qint64 payloadAt = device->pos();
    if (stream.status() != QDataStream::Ok || qint64(length) > device->bytesAvailable()) {
        delete object;
        object = nullptr;
        stream.setStatus(QDataStream::ReadPastEnd);
        return stream;
    }
    if (object) {
        {
            const RecordEndScope reading(payloadAt + qint64(length));
            RestoreOrDrop(stream, object);
        }
        if (stream.status() != QDataStream::Ok && NestedRecordRefused()) {
            delete object;
            object = nullptr;
            return stream;
        }
        if (stream.status() != QDataStream::Ok) {
            // A value no version writes, or a record that runs past the end of the data (its
            // object read only in part): the object is left out, the records after it are read.
            delete object;
            object = nullptr;
            if (ProgramServices::Instance())
                ProgramServices::Instance()->AddToLog(
                    QStringLiteral("<b>Warning:</b> a record of the project is damaged and was left out."), true);
        } else if (device->pos() != payloadAt + qint64(length) && ProgramServices::Instance()) {
            ProgramServices::Instance()->AddToLog(
                QStringLiteral("<b>Warning:</b> a view read %1 bytes of its record of %2 bytes; the project goes on "
                               "after the record.")
                    .arg(device->pos() - payloadAt)
                    .arg(length),
                true);
        }
        stream.resetStatus();
    }
    if (!device->seek(payloadAt + qint64(length)))
        stream.setStatus(QDataStream::ReadPastEnd);
    return stream;
}
