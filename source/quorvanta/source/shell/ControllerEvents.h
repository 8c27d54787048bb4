#pragma once
// The main window's own events: the deferred initialisation, posted once at start-up, and the
// import of a geodatabase folder.

#include <QEvent>
#include <QString>

class InitializeControllerEvent : public QEvent
{
public:
    static constexpr QEvent::Type type = QEvent::Type(1000);
    InitializeControllerEvent() : QEvent(type) {}
};

class ImportGDBEvent : public QEvent
{
public:
    static constexpr QEvent::Type type = QEvent::Type(1001);
    explicit ImportGDBEvent(const QString& path) : QEvent(type), mPath(path) {}
    const QString& GetPath() const { return mPath; }

private:
    QString mPath;
};
