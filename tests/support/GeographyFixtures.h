#pragma once
// Helpers for geography tests: ranges written as "[0,10)", geographies opened from builder
// output, and chains written out as text.

#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "HilbertTreeRecordLoader.h"
#include "KRObjectChain.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "TestTreeObject.h"
#include "VELTBuilder.h"

#include <QFile>
#include <QPolygonF>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

// "[0,10)" and the like; the brackets say which ends are included.
inline timeRange Range(const std::string& text)
{
    const size_t comma = text.find(',');
    return timeRange(std::stod(text.substr(1, comma - 1)), std::stod(text.substr(comma + 1, text.size() - comma - 2)),
                     text.front() == '[', text.back() == ']');
}

inline std::string RangeText(const timeRange& r)
{
    auto number = [](double v) {
        if (std::isinf(v))
            return std::string(v > 0 ? "inf" : "-inf");
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
        return s;
    };
    return std::string(r.StartIncluded() ? "[" : "(") + number(r.tmin) + "," + number(r.tmax)
           + (r.EndIncluded() ? "]" : ")");
}

// A geography opened from a file that a builder finished.
template <class Geography = Kestrels>
std::unique_ptr<Geography> OpenGeography(const std::string& path)
{
    auto geography = std::make_unique<Geography>();
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return geography;
    QDataStream in(&file);
    geography->Open(in, nullptr);
    return geography;
}

// The number a test object carries, or a point's x.
inline int ObjectValue(const HilbertTree& tree, int recordId)
{
    HilbertTreeRecordLoader loan(&tree, recordId);
    const TreeObject* object = loan.GetTreeObject();
    const auto* tagged = dynamic_cast<const TestTreeObject*>(object);
    return tagged ? tagged->value : int(object->GetObjectBounds().xmin);
}

// "range:record=value" for every observation of the chain.
inline std::string ChainText(const Kestrels& geography, int chainId)
{
    std::string text;
    for (const auto& o : geography.GetChainById(chainId)->GetObservations())
        text += (text.empty() ? "" : " ") + RangeText(o.first) + ":" + std::to_string(o.second) + "="
                + std::to_string(ObjectValue(*geography.GetRTree(), o.second));
    return text;
}

// "range=value" for every observation of the chain.
inline std::string ValuesText(const Kestrels& geography, int chainId)
{
    std::string text;
    for (const auto& o : geography.GetChainById(chainId)->GetObservations())
        text += (text.empty() ? "" : " ") + RangeText(o.first) + "="
                + std::to_string(ObjectValue(*geography.GetRTree(), o.second));
    return text;
}

// The time parts of the stored boxes of the chain's records.
inline std::string StoredBoxTimes(const Kestrels& geography, int chainId)
{
    std::string text;
    for (const auto& o : geography.GetChainById(chainId)->GetObservations()) {
        const QByteArray block = geography.GetRTree()->GetRecordData(o.second);
        text += (text.empty() ? "" : " ") + RangeText(coreHilbertRecord::FromBytes(block.constData()).mBounds.Time());
    }
    return text;
}

inline int ChainOfRecord(const Kestrels& geography, int recordId)
{
    return HilbertTreeRecordLoader(geography.GetRTree(), recordId).Record()->GetChainId();
}

// The unit square with its lower left corner at (x, y).
inline KRPolygon* UnitSquare(double x, double y)
{
    return new KRPolygon(QVector<QPointF> { { x, y }, { x + 1, y }, { x + 1, y + 1 }, { x, y + 1 } });
}

// One chain per range (ids 0, 1, ...), each a point at (id + 1, id + 1) within 0..100 in space and
// time, built into the file and opened again.
template <class Geography = Kestrels>
std::unique_ptr<Geography> PointGeography(const std::string& path, std::initializer_list<const char*> ranges)
{
    VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    double v = 1;
    for (const char* r : ranges) {
        builder.CreateChain({ new KRPoint(v, v) }, { Range(r) }, -1);
        ++v;
    }
    if (!builder.Finish(path.c_str(), nullptr))
        return nullptr;
    return OpenGeography<Geography>(path);
}
