#pragma once
// Bytes composed with a QDataStream in its default settings, for stream fixtures made in a test.

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <functional>

inline QByteArray StreamBytes(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    write(out);
    return bytes;
}
