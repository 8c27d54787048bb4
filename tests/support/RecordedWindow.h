#pragma once
// A window of the kind, with the record part a real window has: it writes and reads nothing.

#include "base/MSerial.h"

#include <QDataStream>

template <class Window>
class Recorded : public Window
{
public:
    using Window::Window;
    void Save(QDataStream&) override {}
    void Restore(QDataStream&) override {}
    int GetSerialId() const override { return MSerial::Tag("test"); }
};
