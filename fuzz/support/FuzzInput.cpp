/*
 * Turns one fuzzer input into what the readers need: a byte view, several parts, files on disk or
 * a format version. The application object, the scratch folder and the fixture copies are
 * function-local statics, made on first use and shared by later inputs of the process, so a
 * harness overwrites or removes its files for each input.
 */
#include "FuzzInput.h"

#include "VersionNumbers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <iterator>

namespace FuzzInput {
void Prepare()
{
    // Kept to the end of the process: destroying it among the static objects at exit would outlive
    // what Qt tears down before.
    static QCoreApplication* application = nullptr;
    if (application)
        return;
    // QCoreApplication keeps references to argc and argv, so both must live as long as the
    // application object.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = { name, nullptr };
    QStandardPaths::setTestModeEnabled(true);
    application = new QCoreApplication(argc, argv);
}

QString ScratchFolder()
{
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("qvfuzz-XXXXXX")));
    return folder.path();
}

QString FixtureCopy(const QString& source)
{
    static QMap<QString, QString> copies;
    const auto made = copies.constFind(source);
    if (made != copies.constEnd())
        return made.value();
    const QDir from(source);
    // The copy is named by the last path component alone, so two sources must differ there;
    // QFile::copy does not overwrite and a clash would abort.
    const QString folder = QDir(ScratchFolder()).filePath(QFileInfo(source).fileName());
    if (!QDir().mkpath(folder))
        std::abort();
    for (const QString& file : from.entryList(QDir::Files))
        if (!QFile::copy(from.filePath(file), QDir(folder).filePath(file)))
            std::abort();
    copies.insert(source, folder);
    return folder;
}

QByteArray Bytes(const uint8_t* data, size_t size)
{
    // The array only points at the caller's buffer, which must outlive it; changing the array, as
    // TakeVersion does, first makes a copy.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
}

QVector<QByteArray> Split(const QByteArray& input, int count)
{
    const QByteArray marker(kPartMarker);
    QVector<QByteArray> parts;
    int from = 0;
    // Cuts at most count - 1 times: with count 2, A, B and C joined by markers give A and then B,
    // marker, C.
    while (parts.size() + 1 < count) {
        const int at = input.indexOf(marker, from);
        if (at < 0)
            break;
        parts.append(input.mid(from, at - from));
        from = at + marker.size();
    }
    parts.append(input.mid(from));
    while (parts.size() < count)
        parts.append(QByteArray());
    return parts;
}

QByteArray Join(const QVector<QByteArray>& parts)
{
    QByteArray joined;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += kPartMarker;
        joined += parts[i];
    }
    return joined;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

int TakeVersion(QByteArray& input)
{
    // The versions at which some record's layout changes, and the current one.
    static const int versions[] = { 100002, 101000, 102001, 103000, 104000, 105000, 107000, 111001, 112000, 120000,
                                    120001, 130000, 150000, 160000, 170001, 170003, 170004, 170006, 170009, 170100,
                                    179999, 180000, 180004, 180005, 180022, 180050, 180063, 180083, 180088, 201001,
                                    201006, 201038, 201042, 203685, 306014, 400002, 400019 };
    if (input.isEmpty())
        return serializationVersionNumber;
    // Without the unsigned cast a byte such as 0xFF could be -1, pass the test below and index
    // before the table.
    const unsigned char choice = static_cast<unsigned char>(input.at(0));
    input.remove(0, 1);
    const int count = int(std::size(versions));
    // The table has 37 entries: byte 0 gives 100002, byte 36 gives 400019, and 37 to 255 give the
    // current version.
    return choice < count ? versions[choice] : serializationVersionNumber;
}
} // namespace FuzzInput
