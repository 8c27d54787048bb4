#pragma once
// The program as a new user meets it: started with its welcome dialog, driven through its menus,
// dialogs and method panel, with the message boxes it raises recorded and answered. The reference
// figures come from R spdep (tests/data/localstats/columbus.R).

#include "../importdialogs/ImportDialogFixture.h"
#include "../parameters/ChooseItem.h"

#include "BoolParameter.h"
#include "DatasetParameter.h"
#include "HilbertTreeRecordLoader.h"
#include "ArtefactPicture.h"
#include "MapSettled.h"
#include "KRObjectChain.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "LegendItem.h"
#include "MListPane.h"
#include "MMapCanvas.h"
#include "MMapLayer.h"
#include "MMapPolygon.h"
#include "MMapWindow.h"
#include "MTaskManagerView.h"
#include "MethodWidget.h"
#include "SpatialWeightSetParameter.h"
#include "TaskTab.h"
#include "TestPaths.h"
#include "WelcomeDlg.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QTreeWidget>
#include <QTabWidget>
#include <QTextStream>

#include <cmath>
#include <functional>

class FirstHourFixture : public ImportDialogFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        script.On("WelcomeDlg", [this](QWidget* modal) {
            welcomeShown = true;
            DialogScript::Click(modal, "cancelButton");
        });
        Start({}, true);
        ProcessValues::lastFolder = folder.path();
    }

    // Imports the shapefile as the user does: Browse, its name typed, OK with the default stamp.
    MGeoVectorData* ImportShapefile(const QString& subfolder, const QString& name)
    {
        const QString path = Fixture(subfolder, name, QStringLiteral(".shp"));
        RunImportCommand([&](QWidget* dialog) {
            Browse(dialog, path);
            Press(dialog, "OKButton");
        });
        return Geography(name);
    }

    // One row of the R reference per polygon, in the shapefile's order.
    struct SpdepRow
    {
        double z = 0;
        double lag = 0;
        double ii = 0;
        double expectedIi = 0;
        double varianceIi = 0;
        // The normal approximation of the local test: far from the cut-off either way, the
        // permutation test comes to the same decision.
        double Deviate() const { return (ii - expectedIi) / std::sqrt(varianceIi); }
    };

    static QVector<SpdepRow> SpdepLocalMoran()
    {
        QFile file(TestPaths::Data(QStringLiteral("localstats/columbus_local.csv")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&file);
        const QStringList header = in.readLine().split(QLatin1Char(','));
        const int z = header.indexOf(QStringLiteral("z")), lag = header.indexOf(QStringLiteral("lag")),
                  ii = header.indexOf(QStringLiteral("Ii")), e = header.indexOf(QStringLiteral("EIi")),
                  v = header.indexOf(QStringLiteral("VarIi"));
        QVector<SpdepRow> rows;
        while (!in.atEnd()) {
            const QStringList cells = in.readLine().split(QLatin1Char(','));
            if (cells.size() < header.size())
                continue;
            SpdepRow row;
            row.z = cells[z].trimmed().toDouble();
            row.lag = cells[lag].trimmed().toDouble();
            row.ii = cells[ii].trimmed().toDouble();
            row.expectedIi = cells[e].trimmed().toDouble();
            row.varianceIi = cells[v].trimmed().toDouble();
            rows.append(row);
        }
        return rows;
    }

    // The Methods menu's entry of the method.
    QAction* MethodEntry(const QString& name) const
    {
        for (QAction* action : controller->findChildren<QAction*>())
            if (action->text() == name && action->data().isValid())
                return action;
        return nullptr;
    }

    MTaskManagerView* TaskManager() const { return controller->GetTaskManager(); }

    MethodWidget* CurrentPanel() const
    {
        auto* tab = qobject_cast<TaskTab*>(TaskManager()->tabWidget()->currentWidget());
        return tab ? tab->findChild<MethodWidget*>() : nullptr;
    }

    template <class Parameter>
    Parameter* FirstParameter() const
    {
        MethodWidget* panel = CurrentPanel();
        return panel ? panel->findChild<Parameter*>() : nullptr;
    }

    // Next until the review page, as a user looks at every page before Run.
    void VisitEveryPage() const
    {
        for (int guard = 0; guard < 20 && TaskManager()->nextButton()->isEnabled(); ++guard)
            QTest::mouseClick(TaskManager()->nextButton(), Qt::LeftButton);
    }

    // The map windows of the workspace, in view-id order.
    QList<MMapWindow*> MapWindows() const
    {
        QList<MMapWindow*> maps;
        for (QWidget* view : controller->GetViews())
            if (auto* map = qobject_cast<MMapWindow*>(view))
                maps.append(map);
        return maps;
    }

    static bool Settled(MMapWindow* map) { return MapSettled(map); }

    static QImage Grab(MMapWindow* map) { return map->GetMapCanvas()->viewport()->grab().toImage(); }

    // Keeps a checked picture under the build's artefacts, named after the platform it came from.
    static void KeepScreenshot(const QImage& image, const QString& name)
    {
        KeepArtefactPicture(image, QStringLiteral("firsthour"), name);
    }

    // The rows of the map's legend, one line each, indented by depth; layer rows with their check.
    static QStringList LegendRows(MMapWindow* map)
    {
        QStringList rows;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* row, int depth) {
            QString line = QString(depth * 2, QLatin1Char(' ')) + row->text(0);
            if (row->flags() & Qt::ItemIsUserCheckable)
                line += row->checkState(0) == Qt::Checked ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
            rows << line;
            for (int i = 0; i < row->childCount(); ++i)
                walk(row->child(i), depth + 1);
        };
        MListPane* pane = map->GetLegendPane();
        for (int i = 0; pane && i < pane->topLevelItemCount(); ++i)
            walk(pane->topLevelItem(i), 0);
        return rows;
    }

    // The legend entries of the layer row's fill colours by their texts.
    static QMap<QString, LegendItem*> FillEntries(QTreeWidgetItem* layerRow)
    {
        QMap<QString, LegendItem*> entries;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* row) {
            for (int i = 0; i < row->childCount(); ++i) {
                if (auto* entry = dynamic_cast<LegendItem*>(row->child(i)); entry && entry->GetIndex() >= 0)
                    entries.insert(entry->text(0), entry);
                walk(row->child(i));
            }
        };
        for (int i = 0; i < layerRow->childCount(); ++i)
            if (layerRow->child(i)->text(0) == QStringLiteral("Fill color/pattern"))
                walk(layerRow->child(i));
        return entries;
    }

    // Whether the grabbed legend shows at least the 14 x 14 inside of a swatch of the colour in the
    // entry's row.
    static bool SwatchShown(MListPane* pane, QTreeWidgetItem* entry, const QColor& colour)
    {
        pane->scrollToItem(entry);
        const QImage image = pane->viewport()->grab().toImage();
        const QRect row = pane->visualItemRect(entry).intersected(image.rect());
        int count = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                count += image.pixelColor(x, y) == colour;
        return count >= 14 * 14;
    }

    static QColor ColorAt(MMapWindow* map, const QImage& image, const QPointF& world)
    {
        return image.pixelColor(map->GetMapCanvas()->mapFromScene(world));
    }

    // The centroid of the object's first observation when it lies inside the polygon.
    static bool InteriorCentroid(MGeoVectorData* geography, unsigned object, QPointF& centroid)
    {
        const Kestrels* store = geography->GetKestrels();
        const KRObjectChain* chain = store->GetChainById(geography->GetKestreletId(object));
        if (!chain)
            return false;
        HilbertTreeRecordLoader loan(store->GetRTree(), chain->GetObservations().front().second);
        const auto* polygon = dynamic_cast<const KRPolygon*>(loan.GetTreeObject());
        double x = 0, y = 0;
        if (!polygon || !polygon->GetCentroid(x, y) || polygon->SqrDistance(x, y) > 0)
            return false;
        centroid = QPointF(x, y);
        return true;
    }

    QTemporaryDir projects;
    bool welcomeShown = false;
};
