#pragma once
// A graph window's project record written as a project writes it, and read back as the project
// reader reads it: the window it makes, and whether the reading ended at the record's end with the
// stream sound (a refused record is passed over by its length).

#include "LoadingVersionScope.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "base/MSerial.h"
#include "graphwindows/MGraphWindow.h"

#include <QBuffer>
#include <QDataStream>

#include <memory>

inline QByteArray SavedRecord(MSerial& object)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QDataStream out(&buffer);
    out << object;
    return buffer.data();
}

// The record read back as a window of the given class, as a project of the version reads it;
// null when it was refused or is another kind.
template <typename Window>
std::unique_ptr<Window> ReadRecordAs(QByteArray bytes, bool& atEnd, int version = serializationVersionNumber)
{
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QDataStream stream(&in);
    LoadingVersionScope scope(version);
    VELT_Progress progress("Opening project", "", "Cancel");
    MSerial* record = nullptr;
    stream >> record;
    atEnd = stream.atEnd() && stream.status() == QDataStream::Ok;
    auto* read = dynamic_cast<Window*>(record);
    if (!read)
        delete record;
    return std::unique_ptr<Window>(read);
}

inline std::unique_ptr<MGraphWindow> ReadWindowRecord(QByteArray bytes, bool& atEnd)
{
    return ReadRecordAs<MGraphWindow>(std::move(bytes), atEnd);
}
