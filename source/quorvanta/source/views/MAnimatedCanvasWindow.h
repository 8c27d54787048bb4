#pragma once
// A canvas window that animates through time: maps and animated graph windows. It has a time
// format of its own, which a geography joining a map may widen.

#include "MCanvasWindow.h"
#include "MTimeSyncedView.h"
#include "TimeAPI.h"

class MAnimatedCanvasWindow : public MCanvasWindow, public MTimeSyncedView
{
    Q_OBJECT

public:
    explicit MAnimatedCanvasWindow(TimeFormat format, QWidget* parent = nullptr);

    TimeFormat GetTimeFormat() const { return mTimeFormat; }
    virtual void SetTimeFormat(TimeFormat format) { mTimeFormat = format; }

signals:
    void ViewDyingSignal(MAnimatedCanvasWindow* window);

public slots:
    // Opens the Synchronize views dialog with this window chosen.
    void commandSynchronize();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TimeFormat mTimeFormat;
};
