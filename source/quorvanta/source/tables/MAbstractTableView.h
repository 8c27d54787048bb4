#pragma once
// A data table window: the values of every dataset of one vector geography at the window's
// current time, one row per object, linked to the geography's shared selection and stepped
// through time by the animation toolbar. Stored in project files under the tag 'tabl'.

#include "TimeAPI.h"
#include "frames/MAnimatingWindow.h"

class MAbstractTable;
class MGeoData;
class QMenu;

class MAbstractTableView : public MAnimatingWindow
{
    Q_OBJECT

public:
    explicit MAbstractTableView(TimeFormat format);
    // For project files; usable once Restore has run.
    MAbstractTableView();
    ~MAbstractTableView() override;

    // Binds the window to the geography at the time (a negative time means the start of the
    // geography's time range; other times are clamped into it).
    void Initialize(MGeoData* geography, qint64 time);

    int GetSerialId() const override { return Tag("tabl"); }
    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;
    void ShowView() override;

    void UpdateTime(qint64 time, bool force) override;
    // The table always shows realization 0.
    void SetRealization(int) override {}
    // Gives the window and its toolbar a new time range.
    void SetTableTimeRange(qint64 start, qint64 end);

    MAbstractTable* GetTable() const { return table; }
    QMenu* GetEditMenu() const { return editMenu; }

public slots:
    // A table is not exported as a movie.
    void ExportMovie() override {}
    void aboutToShowEditMenu() {}

private:
    MAbstractTable* table = nullptr;
    QMenu* editMenu = nullptr;
};
