#pragma once
// Tables on a known point geography: n points on a line, existing over [0, 100], with datasets a
// test adds (decimal, integer or text slices, decimal series). A counting controller keeps the
// geographies; windows are opened as the controller opens them and driven with the mouse.

#include "FreshBlockStore.h"
#include "GeographyFixtures.h"
#include "ShellApplication.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "KRPoint.h"
#include "Kestrels.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "VELTBuilder.h"
#include "geography/MGeoVectorData.h"
#include "shell/ViewRecordTypes.h"
#include "tables/MAbstractNumTable.h"
#include "tables/MAbstractTable.h"
#include "tables/MAbstractTableView.h"
#include "velt_error.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QStandardPaths>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

class CountingController : public ControllerBase
{
public:
    void MarkProjectDirty() override { ++dirty; }
    int dirty = 0;
};

// Clicks through the popup menus that open next, one entry per level, as the user would.
class MenuClicker
{
public:
    explicit MenuClicker(QStringList path) : mPath(std::move(path))
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || mPath.isEmpty() || menu == mLast)
                return;
            for (QAction* action : menu->actions()) {
                if (action->text() != mPath.first())
                    continue;
                mLast = menu;
                mPath.removeFirst();
                seen << action->text();
                enabled = action->isEnabled();
                if (!enabled) {
                    menu->close();
                    return;
                }
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
            // Entries the path does not name: the menu as it was offered, then closed.
            for (QAction* action : menu->actions())
                offered << action->text();
            mLast = menu;
            menu->close();
        });
        mTimer.start(20);
    }
    bool Done() const { return mPath.isEmpty(); }

    QStringList seen;
    QStringList offered;
    bool enabled = true;

private:
    QStringList mPath;
    QTimer mTimer;
    QPointer<QMenu> mLast;
};

class TableFixture : public FreshBlockStore
{
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    void SetUp() override
    {
        FreshBlockStore::SetUp();
        // Records are read as the main window reads them, which registers their creators.
        ViewRecordTypes::Register();
        InitializeCInterface(&controller);
    }

    void TearDown() override
    {
        for (QPointer<MAbstractTableView>& view : views)
            delete view.data();
        views.clear();
        for (MGeoData* geography : controller.GetGeoData())
            delete geography;
        controller.GetGeoData().clear();
        InitializeCInterface(nullptr);
        FreshBlockStore::TearDown();
    }

    // n points at x = 0, 1, ..., existing over [0, 100], their times read in the format given.
    MGeoVectorData* AddPoints(int n, const QString& name = QStringLiteral("wells"), TimeFormat format = DateOnly)
    {
        VELTBuilder builder(RectInT(Rect2D { 0, double(n), 0, 1 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < n; ++i)
            builder.CreateChain({ new KRPoint(i, 0.5) }, { Range("[0,100]") }, i);
        const std::string path = dir.filePath(name).toStdString();
        if (!builder.Finish(path.c_str(), nullptr))
            return nullptr;
        auto* geography = new MGeoVectorData(name, format, QString());
        if (!geography->Initialize(OpenGeography<Kestrels>(path).release(), false)) {
            delete geography;
            return nullptr;
        }
        controller.GetGeoData().insert(geography->GetId(), geography);
        return geography;
    }

    static int AddDecimals(MGeoVectorData* geography, const QString& name, const QVector<double>& values,
                           const QSet<int>& missing = {})
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), values, missing, true, true));
        return id;
    }

    static int AddTexts(MGeoVectorData* geography, const QString& name, const QVector<QString>& values)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Text, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), values, {}, true, true));
        return id;
    }

    // Object i holds 10 * i over [0, 100].
    static int AddSeries(MGeoVectorData* geography, const QString& name)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSeries, 1);
        for (unsigned i = 0; i < source->GetObjectCount(); ++i)
            EXPECT_TRUE(source->AddTimeSeriesValues(
                id, 0, i, QVector<QPair<TimeStamp, double>> { { TimeStamp(0, 100, true, true), 10.0 * i } }, true,
                true));
        return id;
    }

    // A table window as the controller opens one: at the start of the geography's time range.
    MAbstractTableView* OpenTable(MGeoVectorData* geography, QSize size = QSize(400, 300))
    {
        auto* view = new MAbstractTableView(geography->GetTheTimeFormat());
        view->Initialize(geography, -1);
        view->resize(size);
        view->show();
        views << view;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        Settle(view);
        return view;
    }

    // Waits until the grid has filled the cells on screen.
    static void Settle(MAbstractTableView* view)
    {
        QCoreApplication::processEvents();
        MAbstractNumTable* grid = view->GetTable()->GetWidget();
        EXPECT_TRUE(
            QTest::qWaitFor([grid] { return grid->GetCachedTime() >= 0 || grid->model()->columnCount() == 0; }, 2000))
            << "the grid did not fill its cells";
        QCoreApplication::processEvents();
    }

    static MAbstractNumTable* Grid(MAbstractTableView* view) { return view->GetTable()->GetWidget(); }

    // Object indexes in the order the rows show, top to bottom.
    static std::vector<int> ShownRows(MAbstractTableView* view)
    {
        std::vector<int> rows;
        QHeaderView* header = Grid(view)->verticalHeader();
        for (int v = 0; v < header->count(); ++v)
            rows.push_back(header->logicalIndex(v));
        return rows;
    }

    // A click on the row's header, with the modifiers.
    static void ClickRowHeader(MAbstractTableView* view, int visualRow, Qt::KeyboardModifiers modifiers = {})
    {
        QHeaderView* header = Grid(view)->verticalHeader();
        const int logical = header->logicalIndex(visualRow);
        const QPoint at(header->width() / 2,
                        header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
    }

    static void ClickCell(MAbstractTableView* view, int row, int column, Qt::KeyboardModifiers modifiers = {})
    {
        MAbstractNumTable* grid = Grid(view);
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    // A right click on the column's header, answered by clicking through the path.
    static std::unique_ptr<MenuClicker> HeaderMenu(MAbstractTableView* view, int logicalColumn, const QStringList& path)
    {
        auto clicker = std::make_unique<MenuClicker>(path);
        QHeaderView* header = Grid(view)->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(logicalColumn) + header->sectionSize(logicalColumn) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at));
        QApplication::sendEvent(header->viewport(), &event);
        QCoreApplication::processEvents();
        return clicker;
    }

    static QString Status(MAbstractTableView* view) { return view->statusBar()->currentMessage(); }

    CountingController controller;
    QTemporaryDir dir;
    QList<QPointer<MAbstractTableView>> views;
};
