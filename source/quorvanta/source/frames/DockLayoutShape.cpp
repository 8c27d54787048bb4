#include "frames/DockLayoutShape.h"

#include <QDataStream>
#include <QString>

namespace {

// The markers of Qt 5's main-window state (qmainwindowlayout_p.h, qdockarealayout_p.h,
// qtoolbararealayout_p.h).
constexpr qint32 kVersionMarker = 0xff;
constexpr quint8 kDockAreas = 0xfd;
constexpr quint8 kFloatingTabs = 0xf9;
constexpr quint8 kToolBars = 0xfe;
constexpr quint8 kToolBarsWithGeometry = 0xfc;
constexpr quint8 kSequence = 0xfc;
constexpr quint8 kTabs = 0xfa;
constexpr quint8 kWidget = 0xfb;
constexpr qint32 kAreaCount = 4;
// Qt's own layouts nest a few splits deep; deeper nesting is refused before it costs the stack.
constexpr int kDeepestNesting = 32;

// The fewest bytes an entry of each list takes: a dock (marker, empty name, flags, four numbers),
// a tool-bar line (area and count) and a tool bar (empty name, shown, position, size, geometry).
constexpr qint64 kDockEntryBytes = 1 + 4 + 1 + 16;
constexpr qint64 kToolBarLineBytes = 8;
constexpr qint64 kToolBarBytes = 4 + 1 + 4 + 4 + 4;

class Walk
{
public:
    explicit Walk(const QByteArray& layout) : in(layout) {}

    bool Layout()
    {
        qint32 marker = 0, version = 0;
        in >> marker >> version;
        if (!Ok() || marker != kVersionMarker)
            return false;
        while (!in.atEnd()) {
            quint8 section = 0;
            in >> section;
            bool sound = false;
            if (section == kDockAreas)
                sound = DockAreas();
            else if (section == kFloatingTabs)
                sound = Skip(4) && DockArea(0);
            else if (section == kToolBars || section == kToolBarsWithGeometry)
                sound = ToolBars(section == kToolBarsWithGeometry);
            if (!sound || !Ok())
                return false;
        }
        return true;
    }

private:
    bool Ok() const { return in.status() == QDataStream::Ok; }

    qint64 Left() const { return in.device()->bytesAvailable(); }

    // A count of entries that each take at least the given bytes of what follows.
    bool Count(qint32& count, qint64 entryBytes)
    {
        in >> count;
        return Ok() && count >= 0 && qint64(count) <= Left() / entryBytes;
    }

    bool Area()
    {
        qint32 area = -1;
        in >> area;
        return Ok() && area >= 0 && area < kAreaCount;
    }

    bool Skip(int numbers)
    {
        for (int i = 0; i < numbers; ++i) {
            qint32 number = 0;
            in >> number;
        }
        return Ok();
    }

    bool Name()
    {
        QString name;
        in >> name;
        return Ok();
    }

    // The areas with docks (area, size, the area's docks), the central widget's size, the corners.
    bool DockAreas()
    {
        qint32 count = 0;
        if (!Count(count, 4 + 8 + 1 + 1 + 4) || count > kAreaCount)
            return false;
        for (qint32 i = 0; i < count; ++i)
            if (!Area() || !Skip(2) || !DockArea(0))
                return false;
        return Skip(2 + 4);
    }

    // A sequence or tab group of docks: its marker, the current tab, the orientation, the docks
    // and nested sequences.
    bool DockArea(int depth)
    {
        quint8 marker = 0;
        in >> marker;
        if (marker == kTabs)
            Skip(1);
        else if (marker != kSequence)
            return false;
        quint8 orientation = 0;
        in >> orientation;
        qint32 count = 0;
        if (!Count(count, kDockEntryBytes))
            return false;
        for (qint32 i = 0; i < count; ++i) {
            quint8 entry = 0;
            in >> entry;
            if (entry == kWidget) {
                quint8 flags = 0;
                if (!Name())
                    return false;
                in >> flags;
                if (!Skip(4))
                    return false;
            } else if (entry == kSequence) {
                if (depth >= kDeepestNesting || !Skip(4) || !DockArea(depth + 1))
                    return false;
            } else {
                return false;
            }
        }
        return Ok();
    }

    // Lines of tool bars, each in one area: name, shown, position, size and one or two numbers of
    // packed geometry.
    bool ToolBars(bool withGeometry)
    {
        qint32 lines = 0;
        if (!Count(lines, kToolBarLineBytes))
            return false;
        for (qint32 line = 0; line < lines; ++line) {
            qint32 count = 0;
            if (!Area() || !Count(count, kToolBarBytes + (withGeometry ? 4 : 0)))
                return false;
            for (qint32 i = 0; i < count; ++i) {
                quint8 shown = 0;
                if (!Name())
                    return false;
                in >> shown;
                if (!Skip(withGeometry ? 4 : 3))
                    return false;
            }
        }
        return Ok();
    }

    QDataStream in;
};

} // namespace

bool DockLayoutShape::IsWellFormed(const QByteArray& layout) { return Walk(layout).Layout(); }
