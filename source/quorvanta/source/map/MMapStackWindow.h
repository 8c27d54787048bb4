#pragma once
// The window of a map stack read from an old project: it owns the stack before the stack reads its
// record, so that the stack can name it in its progress, show the mouse position in its status bar,
// hand over the layers whose geography goes away, and follow the window's time. Its record is the
// stack's "mpsk" record alone.

#include "frames/MAnimatingWindow.h"

#include <QList>

class MGeoLayer;
class MMapStack;

class MMapStackWindow : public MAnimatingWindow
{
    Q_OBJECT

public:
    MMapStackWindow();

    // The creator of the view registry for "mpsk".
    static MSerial* Create() { return new MMapStackWindow(); }

    MMapStack* GetMapStack() const { return mStack; }

    int GetSerialId() const override { return Tag("mpsk"); }
    void Save(QDataStream& stream) override;
    // Reads the stack's record; the window then spans the times of the layers and shows the first.
    void Restore(QDataStream& stream) override;
    // Gives the time to the layers and draws them.
    void UpdateTime(qint64 time, bool force) override;

    void ShowPosition(const QString& text);
    // Takes the layers out of the map and deletes them.
    void LayersLoseTheirData(const QList<MGeoLayer*>& layers);

public slots:
    void CopyMaptoClipboard();

protected slots:
    void GeographyDying(MGeoData* geography) override;

private:
    MMapStack* mStack;
};
