#pragma once
// The frame of every view window of the workspace: a main window of its own with a menu bar, a
// status bar and a view toolbar shown and hidden from its "&Toolbars" menu, a process-wide view
// id, the listener slots through which every geography reports its changes (derived views
// override the ones they need), and the first part of every view's project record.

#include "DataId.h"
#include "base/MSerial.h"

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QSet>
#include <QSize>

class MDataSource;
class MGeoData;
class QMenu;
class QToolBar;

class MFrameWindow : public QMainWindow, public MSerial
{
    Q_OBJECT
    Q_INTERFACES(MSerial)

public:
    // Registers the window as listener of every geography of the project; a registration that
    // fails throws and no window is made.
    MFrameWindow();
    ~MFrameWindow() override;

    int GetViewId() const { return mViewId; }
    // Gives the window the number it was stored under; later windows take higher ids.
    void SetViewId(int viewId);
    // The id the next window will take.
    static int NextViewId();

    // The title read from the project record; empty in a new window.
    QString GetName() const { return mTitle; }
    void SetName(const QString& name) { mTitle = name; }

    // Set on maps made by the new-map command; only kept in the record.
    bool GetCreationFlag() const { return mCreationFlag; }
    void SetCreationFlag(bool set) { mCreationFlag = set; }

    // Whether the record read said the view's frame was maximized.
    bool IsRestoredMaximized() const { return mMaximized; }

    // Shows the window in its frame in the state the record gave it; the frame must exist.
    virtual void ShowView();
    // Takes the view toolbar away, for views that have no use for it.
    virtual void RemoveToolBar();
    QToolBar* GetViewToolBar() const { return mHasViewToolBar ? mViewToolBar : nullptr; }
    QMenu* GetToolbarsMenu() const { return mToolbarsMenu; }

    // The tool-bar block of records from 1.10.0 to 1.19.999: geometry, dock position (1 floating,
    // 2 top, 3 bottom, 4 right, 5 left), three fields nobody uses and the visible flag, applied to
    // the toolbar. A dock position outside 1 to 5 marks the stream corrupt.
    static void ReadOldToolBarState(QDataStream& stream, QToolBar* toolbar);

    void Save(QDataStream& stream) override;
    // A record that does not read back leaves the stream's status set and the window unchanged.
    void Restore(QDataStream& stream) override;

signals:
    void ViewDyingSignal(MFrameWindow* window);
    void ShowViewMaximizedSignal(MFrameWindow* window);
    void ShowViewNormalSignal(MFrameWindow* window);

protected slots:
    virtual void showHideToolbar();
    virtual void aboutToShowToolbarMenu();
    virtual void NewGeographyCreatedSlot(MGeoData* geography);
    virtual void GeographyChanged(MGeoData*) {}
    virtual void GeographyDying(MGeoData*) {}
    virtual void DatasetsAddedSlot(const QList<DataId>&, bool) {}
    virtual void DatasetsDyingSlot(const QList<DataId>&) {}
    virtual void DatasetsChangedSlot(const QList<DataId>&) {}
    virtual void DatasetNameChangedSlot(const DataId&, const QString&) {}
    virtual void SuspendDataUsageSlot(MDataSource*) {}
    virtual void ResumeDataUsageSlot(MDataSource*) {}
    virtual void ObjectsWillBeRemovedSlot(int, const QSet<int>&) {}
    virtual void ObjectsWereRemovedSlot(int, const QSet<int>&) {}
    virtual void GeographyNameChangedSlot(MGeoData*, const char*) {}
    virtual void WeightSetAddedSlot(MGeoData*, qint32) {}
    virtual void WeightSetRemovedSlot(MGeoData*, qint32) {}
    virtual void WeightSetChangedSlot(MGeoData*, qint32) {}
    virtual void WeightSetRenamedSlot(MGeoData*, qint32, const char*) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    static void Listen(MGeoData* geography, QObject* listener);

    QMenu* mToolbarsMenu;
    QToolBar* mViewToolBar;
    int mViewId;
    QString mTitle;
    bool mHasViewToolBar = true;
    bool mCreationFlag = false;
    QPoint mRestoredPosition;
    QSize mRestoredSize { -1, -1 };
    bool mMinimized = false;
    bool mMaximized = false;
};
