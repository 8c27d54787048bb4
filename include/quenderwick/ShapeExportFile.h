#pragma once
// A ".shp" file and its ".shx" index written through shapelib for the geography export, whose
// writes reach the files in large pieces. Shapelib's types stay inside the library.

#include "quenderwick_export.h"

#include <QString>
#include <QVector>

class QUENDERWICK_EXPORT ShapeExportFile
{
public:
    ShapeExportFile() = default;
    // Closes the files when still open.
    ~ShapeExportFile();
    ShapeExportFile(const ShapeExportFile&) = delete;
    ShapeExportFile& operator=(const ShapeExportFile&) = delete;

    // False when the files cannot be made. The shape type is the format's (1 point, 3 line,
    // 5 polygon, 8 multipoint).
    bool Create(const QString& fileName, int shapeType);
    // One shape of the given type whose parts start at the given vertices; false when it cannot be
    // written.
    bool Write(int shapeType, const QVector<int>& partStarts, const QVector<double>& xs, const QVector<double>& ys);
    void Close();

private:
    // The shapelib file while it is open (an SHPHandle).
    void* mHandle = nullptr;
};
