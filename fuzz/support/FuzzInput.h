#pragma once
// What every harness shares: the Qt application object and test-mode folders, a scratch folder of
// the process, one input cut into several files, and the rule that a reader may answer damaged
// input only with a false result or the library's own error type.

#include "velt_error.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdint>

namespace FuzzInput {
// Marks the end of one part of an input that stands for several files.
constexpr char kPartMarker[] = "\n%%QVPART%%\n";

// Makes the application object and switches the standard folders to test mode, once.
void Prepare();
// A folder of this process for the files a harness writes; emptied by the caller as needed.
QString ScratchFolder();
// The input as bytes, without a copy.
QByteArray Bytes(const uint8_t* data, size_t size);
// The input cut at the part markers into exactly count parts (missing parts are empty, the last
// one keeps any further markers).
QVector<QByteArray> Split(const QByteArray& input, int count);
// The parts joined with the markers, the form Split reads.
QByteArray Join(const QVector<QByteArray>& parts);
// A copy of the files of the source folder, below the scratch folder, made once per process: Qt
// syncs every copied file to disk, so copying a fixture for each input waits on the disk instead of
// reading. The harness rewrites the files its input replaces; its readers open the copy read-only.
QString FixtureCopy(const QString& source);
// Writes the bytes into the file; false when it cannot.
bool WriteFile(const QString& path, const QByteArray& bytes);
// The format version a record reader reads with, chosen by the first byte from the versions that
// change the layout; the byte is taken off the input.
int TakeVersion(QByteArray& input);

// Runs one reading step: a velt_error is the reader refusing damaged input and ends the step;
// every other exception leaves the harness and counts as a finding.
template <typename Step>
void Refusable(Step&& step)
{
    try {
        step();
    } catch (const velt_error&) {
    }
}
} // namespace FuzzInput
