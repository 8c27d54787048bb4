#pragma once
// Whether a dock and tool-bar layout read from a project file can be handed to
// QMainWindow::restoreState. Qt checks the layout's frame but not all of its contents: a damaged
// layout can crash the program inside restoreState. So the layout is first tried by a separate
// run of the program, on a window with the same docks and tool bars on an offscreen screen; only
// a layout that run survives and accepts is applied.

#include <QByteArray>
#include <QStringList>

class QMainWindow;

class DockLayoutCheck
{
public:
    // True when the layout can be restored on the window: it is the window's own current layout,
    // or it has the shape Qt writes (DockLayoutShape) and the checking run accepted it (answers
    // are kept per layout for the life of the process).
    static bool IsSafe(const QByteArray& layout, const QMainWindow& window);

    // Restores the layout on the window when it is safe and Qt takes it, then keeps the docks in
    // sight. False when the layout was refused: the window keeps the arrangement it had.
    static bool Apply(const QByteArray& layout, QMainWindow& window);
    // Docks every floating dock and tool bar of the window that lies out of sight of the primary
    // screen, and makes the others no larger than the screen.
    static void KeepDocksInSight(QMainWindow& window);

    // How long the checking run may take to start, and then to answer. Generous: a busy machine
    // can take many seconds to start a second copy of the program, and a layout whose check timed
    // out is not applied.
    static constexpr int checkMilliseconds = 60000;

    // The argument that makes the program a checking run, and that run: reads the layout from
    // standard input, builds a window with the docks and tool bars named by the arguments that
    // follow, restores the layout and shows it. Exit code 0 when restoreState accepted it.
    static const char* const argument;
    static int RunCheck(int argc, char** argv);

    // The program that runs the check; empty for the program beside the running one (the program
    // itself, and for the tests the program they are built with).
    static QString checkingProgram;
};
