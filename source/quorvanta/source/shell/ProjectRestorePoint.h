#pragma once
// The project as a command found it, so that a command the user cancels part-way can leave it so:
// the geographies registered since go again (with their datasets, weight sets and the views that
// show them), so do the method tabs opened since, and the log and the modified mark are as they were.

#include <QSet>
#include <QString>

class Controller;

class ProjectRestorePoint
{
public:
    explicit ProjectRestorePoint(Controller& controller);

    void Restore();

private:
    Controller& mController;
    QSet<int> mGeographies;
    int mTaskTabs;
    QString mLog;
    bool mModified;
};
