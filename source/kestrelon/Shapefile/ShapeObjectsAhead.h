#pragma once
// The objects of shapefile records taken in a given order, made ahead a window at a time. The shapes
// are read in order on the calling thread, the only one that uses the file; polygons are then made on
// all cores, with their simplicity settled when asked for. Whatever making a record's objects throws
// is thrown again when that record is taken, so the caller sees it where reading one record at a time
// would. The objects and their order do not depend on the number of threads.

#include <shapefil.h>

#include <QList>
#include <QPolygonF>
#include <QVector>

#include <exception>
#include <vector>

class KRObject;

class ShapeObjectsAhead
{
public:
    ShapeObjectsAhead(SHPHandle shp, int shapeType, bool polygonFlag, bool settleSimplicity, QVector<int> order);
    ~ShapeObjectsAhead();
    ShapeObjectsAhead(const ShapeObjectsAhead&) = delete;
    ShapeObjectsAhead& operator=(const ShapeObjectsAhead&) = delete;

    // The objects of the next record of the order, as ReadShapeObjects makes them; the caller owns them.
    QVector<KRObject*> Next();

private:
    struct Made
    {
        QVector<KRObject*> objects;
        std::exception_ptr failure;
    };

    void MakeWindow();
    void Make(Made& made, const QList<QPolygonF>* parts) const;

    SHPHandle mShp;
    int mShapeType;
    bool mPolygonFlag;
    bool mSettleSimplicity;
    QVector<int> mOrder;
    int mNext = 0;
    int mWindowStart = 0;
    std::vector<Made> mWindow;
};
