/*
 * Links animated views by giving each one the ids of its partners and a time to move to. A link is
 * mutual because every partner gets its own list. Unlinking is the same call with an empty list.
 */
#include "shell/TimeSynchronisation.h"

#include "frames/MTimeSyncedView.h"

#include <QWidget>

namespace {

// Gives null for a null pointer too, so Sync drops unknown ids by the same test as views that do
// not animate.
MTimeSyncedView* Synced(QWidget* view) { return dynamic_cast<MTimeSyncedView*>(view); }

} // namespace

QList<int> TimeSynchronisation::AnimatedViewIds(const Views& views)
{
    QList<int> ids;
    for (auto it = views.cbegin(); it != views.cend(); ++it)
        if (Synced(it.value()))
            ids.append(it.key());
    return ids;
}

void TimeSynchronisation::Sync(const Views& views, const QList<int>& viewIds, qint64 time)
{
    QList<int> kept;
    for (int id : viewIds)
        if (Synced(views.value(id, nullptr)))
            kept.append(id);
    // With 3, 5 and 8 kept, view 3 is given 5 and 8, view 5 is given 3 and 8, and view 8 is given
    // 3 and 5.
    for (int p = 0; p < kept.size(); ++p) {
        QList<int> others = kept;
        others.removeAt(p);
        Synced(views.value(kept[p]))->SetTimeSyncWindows(others, time);
    }
}

void TimeSynchronisation::LinkAll(const Views& views, bool link)
{
    const QList<int> ids = AnimatedViewIds(views);
    qint64 time = -1;
    for (int id : ids) {
        MTimeSyncedView* view = Synced(views.value(id));
        if (time < 0)
            time = view->GetCurrentTime();
        QList<int> others;
        if (link) {
            others = ids;
            others.removeAll(id);
        }
        view->SetTimeSyncWindows(others, time);
    }
}

qint64 TimeSynchronisation::FirstAnimatedViewTime(const Views& views)
{
    for (QWidget* view : views)
        if (MTimeSyncedView* synced = Synced(view))
            return synced->GetCurrentTime();
    return -1;
}
