#pragma once
// Every view window of the workspace: a widget inside an MDI sub-window that a project file stores
// as a view record. Its view id comes from a process-wide counter at construction; a window read
// back from a project file takes the number it was stored under. The sub-window's title is the
// view's title.

#include "MSerial.h"

#include <QWidget>

class MFrameWindow : public QWidget, public MSerial
{
    Q_OBJECT

public:
    explicit MFrameWindow(QWidget* parent = nullptr);

    int GetViewId() const { return mViewId; }
    // Gives the window the number it was stored under; later windows take higher ids.
    void SetViewId(int viewId);

    // Set when the user typed the title (the New map dialog's map name).
    bool IsTitleSetByUser() const { return mTitleSetByUser; }
    void SetTitleSetByUser(bool set) { mTitleSetByUser = set; }

    // The title the window was stored with; empty in a new window.
    QString GetName() const { return mName; }
    void SetName(const QString& name) { mName = name; }

    // Completes a window read from a project file and shows it.
    virtual void FinishRestore();

signals:
    void ViewDyingSignal(MFrameWindow* window);
    void ShowViewMaximizedSignal(MFrameWindow* window);
    void ShowViewNormalSignal(MFrameWindow* window);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int mViewId;
    bool mTitleSetByUser = false;
    QString mName;
};
