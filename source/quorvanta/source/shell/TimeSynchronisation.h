#pragma once
// The rules by which animated views are linked in time: the views a plug-in names, all views at
// once, and the time a new view starts at while all views are linked. Views that do not animate
// take no part.

#include <QList>
#include <QMap>
#include <QtGlobal>

class QWidget;

class TimeSynchronisation
{
public:
    using Views = QMap<int, QWidget*>;

    // The ids of the animated views, in id order.
    static QList<int> AnimatedViewIds(const Views& views);
    // Links every named animated view with every other named one and moves them to the time; ids
    // of other views or of none are left out.
    static void Sync(const Views& views, const QList<int>& viewIds, qint64 time);
    // Links every animated view with all the others (or unlinks them all); each moves to the
    // current time of the first view, in id order, whose time is not negative.
    static void LinkAll(const Views& views, bool link);
    // The current time of the first animated view in id order; -1 when there is none.
    static qint64 FirstAnimatedViewTime(const Views& views);
};
