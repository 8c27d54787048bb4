/*
 * Writes shapes to a shapefile through Shapelib, holding one open handle at a time. Create opens
 * the file, Write appends shapes and Close, which the destructor also calls, finishes it.
 */
#include "ShapeExportFile.h"

#include "DBFBufferedFile.h"

#include <QFile>

#include <shapefil.h>

namespace {

SHPHandle File(void* handle) { return static_cast<SHPHandle>(handle); }

} // namespace

ShapeExportFile::~ShapeExportFile() { Close(); }

bool ShapeExportFile::Create(const QString& fileName, int shapeType)
{
    // Closes any file still open, so that its handle is not lost when it is replaced.
    Close();
    SAHooks hooks = DBFBufferedFile::Hooks();
    mHandle = SHPCreateLL(QFile::encodeName(fileName).constData(), shapeType, &hooks);
    return mHandle != nullptr;
}

bool ShapeExportFile::Write(int shapeType, const QVector<int>& partStarts, const QVector<double>& xs,
                            const QVector<double>& ys)
{
    if (!mHandle || xs.size() != ys.size())
        return false;
    // The -1 here and in the write call asks Shapelib for a new record at the end.
    SHPObject* object = SHPCreateObject(shapeType, -1, partStarts.size(), partStarts.constData(), nullptr, xs.size(),
                                        xs.constData(), ys.constData(), nullptr, nullptr);
    if (!object)
        return false;
    const bool written = SHPWriteObject(File(mHandle), -1, object) >= 0;
    // The object is freed whether or not the write succeeded.
    SHPDestroyObject(object);
    return written;
}

void ShapeExportFile::Close()
{
    if (mHandle)
        SHPClose(File(mHandle));
    // Clearing the handle makes a second Close harmless.
    mHandle = nullptr;
}
