/*
 * Hosts one data table and carries the window's time to it. Both ways of opening end in
 * Initialize, called directly or by Restore, which sets the time range, creates the table and
 * links it to the geography's selection. A time change is stored here and the grid repainted,
 * which makes it load the values anew. Save and Restore must keep the same field order.
 */
#include "tables/MAbstractTableView.h"

#include "base/ProgramServices.h"
#include "frames/DockLayoutCheck.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "tables/MAbstractNumTable.h"
#include "tables/MAbstractTable.h"
#include "frames/MAnimationToolBar.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "geography/MGeoVectorData.h"
#include "TimeStamp.h"
#include "VersionNumbers.h"

#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

MAbstractTableView::MAbstractTableView(TimeFormat format) : MAnimatingWindow(format)
{
    statusBar()->show();
    resize(400, 300);
    RemoveToolBar();
}

MAbstractTableView::MAbstractTableView() : MAnimatingWindow(DateAndTime) { RemoveToolBar(); }

MAbstractTableView::~MAbstractTableView()
{
    // The table's destructor still uses the grid, so it runs here, before the base class destroys
    // the window's child widgets.
    delete table;
    table = nullptr;
}

void MAbstractTableView::Initialize(MGeoData* geography, qint64 time)
{
    SetTimeFormat(geography->GetTheTimeFormat());
    const TimeStamp bounds = geography->GetDataSource()->GetTimeBounds();
    const qint64 start = bounds.startTime;
    const qint64 end = bounds.endTime;
    SetTimeRange(start, end);
    // With a range of 100 to 200, -1 and 50 give 100 and 250 gives 200. A negative time gives the
    // start even where the range itself begins below zero.
    if (time < 0 || time < start)
        time = start;
    else if (time > end)
        time = end;
    // Set directly rather than through UpdateTime, which would mark the project as changed just
    // for opening a table.
    mCurrentTime = time;
    GetAnimationToolBar()->SetTimeRange(start, end);
    GetAnimationToolBar()->SetTime(time);

    table = new MAbstractTable(this, geography);
    table->GetWidget()->viewport()->update();
    setCentralWidget(table->GetWidget());
    // Keys given to the window, Ctrl+A and Ctrl+C among them, go to the grid.
    setFocusProxy(table->GetWidget());

    editMenu = menuBar()->addMenu(tr("Edit"));
    QAction* copy = editMenu->addAction(tr("Copy"));
    copy->setShortcut(QKeySequence(tr("Ctrl+C")));
    connect(copy, &QAction::triggered, table->GetWidget(), &MAbstractNumTable::copySelection);
    connect(editMenu, &QMenu::aboutToShow, this, &MAbstractTableView::aboutToShowEditMenu);

    // The present object manager is asked for before this table is registered, so the table cannot
    // be linked to itself.
    if (MLinker* other = geography->GetObjectManager())
        MLinker::LinkViews(table, other);
    geography->AddObjectManager(table);
}

void MAbstractTableView::UpdateTime(qint64 time, bool force)
{
    // A forced call goes through with an unchanged time as well, and then also marks the project
    // dirty.
    if (!force && time == GetCurrentTime())
        return;
    mCurrentTime = time;
    if (table)
        table->GetWidget()->viewport()->update();
    if (ControllerBase* controller = InstalledController())
        controller->MarkProjectDirty();
}

void MAbstractTableView::SetTableTimeRange(qint64 start, qint64 end)
{
    SetTimeRange(start, end);
    GetAnimationToolBar()->SetTimeRange(start, end);
}

void MAbstractTableView::Save(QDataStream& stream)
{
    MAnimatingWindow::Save(stream);
    // Writes -1 when there is no table or geography.
    stream << qint32(table && table->GetGeography() ? table->GetGeography()->GetId() : -1);
    stream << saveState(0);
}

void MAbstractTableView::Restore(QDataStream& stream)
{
    MAnimatingWindow::Restore(stream);
    qint32 id = -1;
    stream >> id;
    ControllerBase* controller = InstalledController();
    MGeoData* geography = controller ? controller->GetGeoData().value(id, nullptr) : nullptr;
    // A failed read keeps its own status and is not reported as corrupt data below.
    if (stream.status() != QDataStream::Ok)
        return;
    // A table of a geography the project does not have, or of a raster, is a damaged record.
    if (!qobject_cast<MGeoVectorData*>(geography)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    Initialize(geography, GetCurrentTime());
    // The window state is read from version 120000 on, and applied after Initialize, when the
    // central widget exists.
    if (loadingVersionNumber >= 120000) {
        QByteArray state;
        stream >> state;
        if (stream.status() == QDataStream::Ok)
            DockLayoutCheck::Apply(state, *this);
    }
    table->GetWidget()->show();
}

void MAbstractTableView::ShowView()
{
    MAnimatingWindow::ShowView();
    // The sub-window around the table is what shows the icon.
    if (QWidget* frame = parentWidget())
        frame->setWindowIcon(QIcon(QStringLiteral(":/visualization images/table.png")));
}
