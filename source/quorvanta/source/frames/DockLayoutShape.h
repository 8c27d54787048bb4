#pragma once
// Whether a dock and tool-bar layout has the shape of what QMainWindow::saveState writes in Qt 5:
// the version frame, then dock-area, floating-tab and tool-bar sections, each count within the
// bytes that follow and each dock or tool-bar area one of the four. Qt's restoreState loops over
// the counts it reads without looking at the stream's status, so a count of two thousand million
// at the end of the data spins for minutes on reads that fail; such a layout is refused here,
// before the run that checks the layout is started.

#include <QByteArray>

class DockLayoutShape
{
public:
    static bool IsWellFormed(const QByteArray& layout);
};
