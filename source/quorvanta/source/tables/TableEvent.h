#pragma once
// Posted by a data table to itself after each paint: the cells on screen are filled from the
// event loop, never inside a paint.

#include <QEvent>

class TableEvent : public QEvent
{
public:
    static constexpr QEvent::Type kind = QEvent::Type(1000);
    TableEvent() : QEvent(kind) {}
};
