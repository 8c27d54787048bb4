#pragma once
// A view that steps through time on its own: tables and other time-stepped views.

#include "MFrameWindow.h"
#include "MTimeSyncedView.h"

class MAnimatingWindow : public MFrameWindow, public MTimeSyncedView
{
    Q_OBJECT

public:
    explicit MAnimatingWindow(QWidget* parent = nullptr);

signals:
    void ViewDyingSignal(MAnimatingWindow* window);

protected:
    void closeEvent(QCloseEvent* event) override;
};
