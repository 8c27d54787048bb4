#pragma once
// View windows that stand in for the program's map, table and graph windows: they keep a time and
// a title, write both after their window's own record, and count how often a project load showed
// them. One of them can be told to press Cancel while it is read.

#include "VELT_Progress.h"
#include "base/MSerial.h"
#include "frames/MAnimatedCanvasWindow.h"
#include "frames/MAnimatingWindow.h"
#include "frames/MFrameWindow.h"

#include <QDataStream>

template <class Window>
class StandInView : public Window
{
public:
    using Window::Window;

    void Save(QDataStream& stream) override
    {
        Window::Save(stream);
        stream << qint64(time) << text << qint8(cancelWhenRead ? 1 : 0);
    }
    void Restore(QDataStream& stream) override
    {
        Window::Restore(stream);
        qint64 stored = 0;
        qint8 cancel = 0;
        stream >> stored >> text >> cancel;
        time = stored;
        if (cancel != 0)
            VELT_Progress::RequestCancel();
    }
    void ShowView() override
    {
        ++finished;
        Window::ShowView();
    }

    qint64 time = 0;
    QString text;
    bool cancelWhenRead = false;
    int finished = 0;
};

// A map-like view: an animated canvas window.
class StandInMap : public StandInView<MAnimatedCanvasWindow>
{
public:
    explicit StandInMap(TimeFormat format = DateOnly) : StandInView(format) {}
    int GetSerialId() const override { return MSerial::Tag("tsmp"); }
    qint64 GetCurrentTime() const override { return time; }
    void UpdateTime(qint64 to, bool) override { time = to; }
    static MSerial* Create() { return new StandInMap; }
};

// A table-like view: an animating window.
class StandInTable : public StandInView<MAnimatingWindow>
{
public:
    int GetSerialId() const override { return MSerial::Tag("tstb"); }
    qint64 GetCurrentTime() const override { return time; }
    void UpdateTime(qint64 to, bool) override { time = to; }
    static MSerial* Create() { return new StandInTable; }
};

// A view without time: a graph window that does not animate.
class StandInGraph : public StandInView<MFrameWindow>
{
public:
    int GetSerialId() const override { return MSerial::Tag("tsgr"); }
    static MSerial* Create() { return new StandInGraph; }
};

// Registers the three kinds for the life of a test.
class StandInViewKinds
{
public:
    StandInViewKinds()
    {
        serialCreators().insert(MSerial::Tag("tsmp"), &StandInMap::Create);
        serialCreators().insert(MSerial::Tag("tstb"), &StandInTable::Create);
        serialCreators().insert(MSerial::Tag("tsgr"), &StandInGraph::Create);
    }
    ~StandInViewKinds()
    {
        serialCreators().remove(MSerial::Tag("tsmp"));
        serialCreators().remove(MSerial::Tag("tstb"));
        serialCreators().remove(MSerial::Tag("tsgr"));
    }
};
