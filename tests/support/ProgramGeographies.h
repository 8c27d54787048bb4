#pragma once
// Geographies registered with the main window as the import commands and plug-ins register them:
// a geometry file finished by a builder, or a pixel grid.

#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "MRasterBand.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "VELTBuilder.h"
#include "shell/Controller.h"

#include <QTemporaryDir>

class ProgramGeographies
{
public:
    enum Kind { Points, Lines, Polygons };

    // A vector geography of three objects of the kind, existing over [0, 100]; its id or -1.
    int AddVector(Controller& controller, Kind kind, const QString& name)
    {
        VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 1; i <= 3; ++i) {
            TreeObject* object = nullptr;
            if (kind == Points)
                object = new KRPoint(i, i);
            else if (kind == Lines)
                object = new KRLine(QVector<QPointF> { { double(i), 1.0 }, { double(i), 9.0 } });
            else
                object = new KRPolygon(
                    QVector<QPointF> { { double(i), 1 }, { i + 1.0, 1 }, { i + 1.0, 2 }, { double(i), 2 } });
            builder.CreateChain({ object }, { timeRange(0, 100, true, true) }, -1);
        }
        const QString path = mFolder.filePath(name + QStringLiteral(".geo"));
        if (!builder.Finish(path.toLocal8Bit().constData(), nullptr))
            return -1;
        return controller.AddNewVectorGeography(path, name, QStringLiteral("Built by a test"), DateOnly, -1, nullptr);
    }

    // A 3 x 2 raster; with an image, one 8-bit image dataset with a two-colour table holds it.
    int AddRaster(Controller& controller, const QString& name, bool withImage)
    {
        const int id = controller.AddNewRasterGeography(name, 3, 2, QRectF(0, 0, 30, 20), TimeStamp(0, 100, true, true),
                                                        DateOnly, QStringLiteral("Grid"), QString());
        if (id < 0 || !withImage)
            return id;
        auto* raster = qobject_cast<MRasterData*>(controller.GetGeography(id));
        MRasterDataSource* source = raster->GetRasterDataSource();
        const int dataset = source->NewRasterDataset(QStringLiteral("photo"), 4096, 8, 1, QString());
        const char pixels[6] = { 0, 1, 1, 0, 1, 0 };
        const MRasterBand band(3, 2, 4096, 8, pixels, QVector<unsigned int> { 0xFF000000u, 0xFFFFFFFFu });
        source->AddRasterValues(dataset, 0, TimeStamp(0, 100, true, true), band, true, true);
        return id;
    }

private:
    QTemporaryDir mFolder;
};
