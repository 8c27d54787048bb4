#pragma once
// A view stand-in that records the list's announcements in order.

#include <QObject>
#include <QStringList>

class ModelListener : public QObject
{
    Q_OBJECT

public:
    QStringList heard;

public slots:
    void NonConVariogramModelAddedSlot(qint32 id) { heard << QStringLiteral("added %1").arg(id); }
    void NonConVariogramModelRemovedSlot(qint32 id) { heard << QStringLiteral("removed %1").arg(id); }
    void NonConVariogramModelChangedSlot(qint32 id) { heard << QStringLiteral("changed %1").arg(id); }
};

// Has the first slot only.
class PartialListener : public QObject
{
    Q_OBJECT

public slots:
    void NonConVariogramModelAddedSlot(qint32) {}
};
