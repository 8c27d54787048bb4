#pragma once
// The window of a map stack read from an old project: it owns the stack before the stack reads its
// record, so that the stack can name it in its progress, show the mouse position in its status bar,
// hand over the layers whose geography goes away, and take the window's time. Its record is the
// stack's "mpsk" record.

#include "MAnimatingWindow.h"

#include <QList>

class MGeoLayer;
class MMapStack;
class QStatusBar;

class MMapStackWindow : public MAnimatingWindow
{
    Q_OBJECT

public:
    explicit MMapStackWindow(QWidget* parent = nullptr);

    // The creator of the view registry for "mpsk".
    static MSerial* Create() { return new MMapStackWindow(); }

    MMapStack* GetMapStack() const { return mStack; }

    int GetSerialId() const override { return Tag("mpsk"); }
    void Save(QDataStream& stream) override;
    // Reads the stack's record; the layers then show the earliest time they cover.
    void Restore(QDataStream& stream) override;

    qint64 GetCurrentTime() const override { return mTime; }
    void SetCurrentTime(qint64 time) override;

    void ShowPosition(const QString& text);
    // Takes the layers out of the map and deletes them.
    void LayersLoseTheirData(const QList<MGeoLayer*>& layers);

public slots:
    void CopyMaptoClipboard();

private:
    MMapStack* mStack;
    QStatusBar* mStatusBar;
    qint64 mTime = 0;
};
