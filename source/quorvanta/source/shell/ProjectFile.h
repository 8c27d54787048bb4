#pragma once
// The project file of the main window: a big-endian data stream that holds, in order, the version
// text, the header, the workspace settings, the geographies, the block store, the variogram
// models, the plug-in states, the project tree, the log, the weight-set and variogram-model
// trees, the task tabs, the dock layout and the view windows.
//
// View records that cannot be restored are skipped; the log names what was left out.

#include <QString>

class Controller;
class QIODevice;

class ProjectFile
{
public:
    // What went wrong, as the user is told: a box title (empty: the application name) and text.
    struct Problem
    {
        QString title;
        QString text;
        bool IsEmpty() const { return text.isEmpty(); }
    };

    // Reads the whole file through the readers of every section, apart from the open project,
    // which it leaves as it was: the geographies, datasets and models are read into objects of
    // their own and dropped, the trees into trees of their own, and the records that each carry
    // their length (plug-in states, task tabs, views) are passed over by it. An empty problem when
    // the reading would come through. A reader's internal failure is reported as the reading
    // reports it. Files older than the views' record lengths are checked up to their views, which
    // only the views themselves can read. The device is left where the check ended.
    static Problem Check(QIODevice& device);

    // What the progress dialog of a write or a read says, and its button: null for none, so that
    // the work cannot be cancelled.
    struct Progress
    {
        Progress(const char* text, const char* button = "Cancel") : text(text), button(button) {}
        const char* text;
        const char* button;
    };

    // Writes the whole project. False with the name of the section that failed.
    static bool Write(Controller& controller, QIODevice& device, QString& failedSection,
                      Progress progress = { "Saving project..." });

    // Reads a project into the controller, which holds no geography. False with the problem to
    // show (empty when there is nothing to say); geographies read before the failure stay in the
    // controller for the caller to remove.
    static bool Read(Controller& controller, QIODevice& device, Problem& problem,
                     Progress progress = { "Loading project..." });
};
