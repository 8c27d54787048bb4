#pragma once
// A running main window for the tests of the geographies and datasets the program creates:
// geographies drawn by hand or imported from NY8, the warnings captured instead of shown, and
// readers of the objects, datasets and temporary files left.

#include "CapturedWarnings.h"
#include "HilbertTreeRecordLoader.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "ShellFixture.h"
#include "TestPaths.h"
#include "VELTBuilder.h"
#include "base/ProgramServices.h"
#include "geography/MGeoVectorData.h"
#include "importers/ImportOptions.h"
#include "importers/ImportSteps.h"
#include "importers/ShapefileImporter.h"
#include "importers/VectorFileImporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

// One polygon or point over each of its time ranges.
struct DrawnShape
{
    timeRange time;
    QVector<QPointF> ring;
};

class CreationFixture : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
    }

    // A geography of the objects (a ring of one vertex is a point) within the bounds, registered.
    MGeoVectorData* Add(const QString& name, const QVector<QVector<DrawnShape>>& objects, const RectInT& bounds)
    {
        VELTBuilder builder(bounds, nullptr, nullptr);
        for (const QVector<DrawnShape>& shapes : objects) {
            QVector<TreeObject*> made;
            QVector<timeRange> times;
            for (const DrawnShape& shape : shapes) {
                made.append(shape.ring.size() == 1 ? static_cast<TreeObject*>(new KRPoint(shape.ring[0]))
                                                   : new KRPolygon(shape.ring));
                times.append(shape.time);
            }
            EXPECT_NE(builder.CreateChain(made, times, -1), nullptr);
        }
        const QString path = folder.filePath(name + QStringLiteral(".geo"));
        EXPECT_TRUE(builder.Finish(path.toUtf8().constData(), nullptr));
        const int id =
            controller->AddNewVectorGeography(path, name, QStringLiteral("Drawn by hand"), DateOnly, -1, nullptr);
        return controller->GetVectorGeography(id);
    }

    static QVector<QPointF> Square(double x0, double y0, double x1, double y1)
    {
        return { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
    }

    static QVector<double> Values(MGeoVectorData* geography, const QString& name)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        for (const DataId& id : source->GetDatasetIds()) {
            if (source->GetDisplayName(id) != name)
                continue;
            QVector<double> values;
            QSet<int> missing;
            const TimeStamp bounds = geography->GetTimeBounds();
            source->GetVectorDataset(id)->GetValues(0, bounds.timeInInterval(), values, missing, false);
            return values;
        }
        return {};
    }

    // Each object's point and its observations' ranges.
    struct GridObject
    {
        QPointF point;
        QVector<timeRange> times;
    };
    static QVector<GridObject> Objects(MGeoVectorData* grid)
    {
        QVector<GridObject> objects;
        const Kestrels* store = grid->GetKestrels();
        for (unsigned i = 0; i < grid->GetObjectCount(); ++i) {
            GridObject object;
            for (const auto& observation : store->GetChainById(grid->GetKestreletId(i))->GetObservations()) {
                HilbertTreeRecordLoader loan(store->GetRTree(), observation.second);
                const auto* point = dynamic_cast<const KRPoint*>(loan.GetTreeObject());
                EXPECT_TRUE(point);
                if (point)
                    object.point = QPointF(*point);
                object.times.append(observation.first);
            }
            objects.append(object);
        }
        return objects;
    }

    // The temporary geometry files in the program's data folder.
    static QStringList TemporaryFiles()
    {
        return QDir(ControllerBase::GetVELTDataPath()).entryList({ QStringLiteral("TMP*") }, QDir::Files);
    }

    MGeoVectorData* Grid(int id) const { return id >= 0 ? controller->GetVectorGeography(id) : nullptr; }

    // The shapefile of tests/data/spdata imported under the name given.
    MGeoVectorData* ImportSpData(const QString& layer, const QString& name = QString())
    {
        const QDir data(TestPaths::Data(QStringLiteral("spdata")));
        for (const QString& file : data.entryList({ layer + QStringLiteral(".*") }))
            if (!QFile::exists(folder.filePath(file))) {
                EXPECT_TRUE(QFile::copy(data.filePath(file), folder.filePath(file)));
            }
        ShapefileImporter importer(folder.filePath(layer + QStringLiteral(".shp")));
        QString message;
        EXPECT_TRUE(importer.Open(message)) << message.toStdString();
        ImportOptions options;
        options.geographyName = name.isEmpty() ? layer : name;
        QList<DatasetGroup> groups;
        QList<DataId> made;
        MGeoVectorData* geography = nullptr;
        EXPECT_TRUE(importer.Import(options, groups, message, made, geography)) << message.toStdString();
        return geography;
    }

    // NY8_utm18 imported as the geography "NY8".
    MGeoVectorData* ImportNy8() { return ImportSpData(QStringLiteral("NY8_utm18"), QStringLiteral("NY8")); }

    // The cells of tests/data/creation/ny8_grid.txt by lattice index, and the lattice's box and size.
    struct SfGrid
    {
        double box[4] = {};
        int columns = 0, rows = 0;
        QMap<int, QPointF> cells;
    };
    static SfGrid ReadSfGrid()
    {
        SfGrid grid;
        QFile reference(TestPaths::Data(QStringLiteral("creation")) + QStringLiteral("/ny8_grid.txt"));
        EXPECT_TRUE(reference.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&reference);
        while (!in.atEnd()) {
            const QStringList words = in.readLine().split(QLatin1Char(' '));
            if (words[0] == QLatin1String("box") && words.size() == 5) {
                for (int k = 0; k < 4; ++k)
                    grid.box[k] = words[k + 1].toDouble();
            } else if (words[0] == QLatin1String("size") && words.size() == 3) {
                grid.columns = words[1].toInt();
                grid.rows = words[2].toInt();
            } else if (words[0] == QLatin1String("cell") && words.size() == 4) {
                grid.cells.insert(words[1].toInt(), QPointF(words[2].toDouble(), words[3].toDouble()));
            }
        }
        return grid;
    }

    QTemporaryDir folder;
    CapturedWarnings warnings;
};
