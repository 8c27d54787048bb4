#pragma once
// A spatial tree opened up for tests: records with chosen keys, a record-file writer for bulk
// loading, and a check of the node structure.

#include "HilbertTree.h"
#include "HilbertTreeRecordLoader.h"
#include "TestTreeObject.h"

#include <QDataStream>
#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

class TestTree : public HilbertTree
{
public:
    using HilbertTree::AddRecord;
    using HilbertTree::CorrectDuplicateIndices;
    using HilbertTree::DeleteRecord;
    using HilbertTree::Root;
    using HilbertTree::SetBounds;
    using HilbertTree::Store;

    // A record at (x, y) whose key is given rather than computed.
    int AddKeyed(quint64 key, double x = 0, double y = 0, const timeRange& time = timeRange(0, 0, true, true))
    {
        TestTreeObject object(x, y, int(key));
        RectInT box(Rect2D { x, x, y, y }, time);
        return AddRecord(coreHilbertRecord(-1, 7, box, key), &object);
    }

    bool Relink(HilbertTreeRecord* record) { return insert(record); }

    quint64 KeyOf(int id) const { return HilbertTreeRecordLoader(this, id).Record()->GetIndex(); }

    // Empty when the structure holds: keys ascend through the leaves, every node but the root (and
    // the last of its level) holds 100..200 entries, inner records carry their child's largest key
    // and box, as do the entries that hold them, all leaves are equally deep and hold Size() ids.
    std::string CheckStructure() const
    {
        if (!Root())
            return Size() == 0 ? std::string() : "no root but size " + std::to_string(Size());
        std::vector<std::vector<const HilbertTreeNode*>> levels;
        std::vector<const HilbertTreeNode*> level { Root() };
        while (!level.empty()) {
            levels.push_back(level);
            std::vector<const HilbertTreeNode*> next;
            for (const HilbertTreeNode* node : level)
                for (int i = 0; i < node->Count(); ++i)
                    if (!node->IsLeaf())
                        next.push_back(node->EntryChild(i));
            if (!next.empty() && level.front()->IsLeaf())
                return "leaf with children";
            level.swap(next);
        }
        int leafEntries = 0;
        bool haveKey = false;
        quint64 previous = 0;
        for (size_t d = 0; d < levels.size(); ++d) {
            const auto& nodes = levels[d];
            for (size_t k = 0; k < nodes.size(); ++k) {
                const HilbertTreeNode* node = nodes[k];
                if ((d + 1 == levels.size()) != node->IsLeaf())
                    return "leaves at different depths";
                const bool root = d == 0;
                const bool last = k + 1 == nodes.size();
                const int least = root ? (node->IsLeaf() ? 1 : 2) : (last ? 1 : HilbertTreeNode::kMinEntries);
                if (node->Count() < least || node->Count() > HilbertTreeNode::kMaxEntries)
                    return "node at depth " + std::to_string(d) + " holds " + std::to_string(node->Count());
                for (int i = 0; i < node->Count(); ++i) {
                    if (i > 0 && node->EntryKey(i - 1) >= node->EntryKey(i))
                        return "keys out of order in a node";
                    // With keys ascending, k's place is i and k + 1's is i + 1 only when the node
                    // searches by entry i's own key.
                    const quint64 key = node->EntryKey(i);
                    if (node->KeyPosition(key) != i || (key + 1 != 0 && node->KeyPosition(key + 1) != i + 1))
                        return "a key's place in its node is not next to its entry";
                    if (node->IsLeaf())
                        continue;
                    const HilbertTreeRecord* inner = node->InnerRecord(i);
                    const HilbertTreeNode* child = node->EntryChild(i);
                    if (inner->GetIndex() != child->LargestKey())
                        return "inner key is not the child's largest key";
                    const RectInT a = inner->GetObjectBounds();
                    const RectInT b = child->NodeBounds();
                    if (a.xmin != b.xmin || a.xmax != b.xmax || a.ymin != b.ymin || a.ymax != b.ymax || a.tmin != b.tmin
                        || a.tmax != b.tmax)
                        return "inner box is not the child's box";
                    const RectInT& c = node->EntryBounds(i);
                    if (node->EntryKey(i) != inner->GetIndex() || c.xmin != a.xmin || c.xmax != a.xmax
                        || c.ymin != a.ymin || c.ymax != a.ymax || c.tmin != a.tmin || c.tmax != a.tmax
                        || c.closedEnds != a.closedEnds)
                        return "the node's box or key of an entry is not its inner record's";
                }
                if (!RunBoxesHold(*node))
                    return "a run box does not hold its entries";
                if (node->IsLeaf()) {
                    for (int i = 0; i < node->Count(); ++i) {
                        const quint64 key = node->EntryKey(i);
                        if (haveKey && key <= previous)
                            return "keys do not ascend across leaves";
                        previous = key;
                        haveKey = true;
                    }
                    leafEntries += node->Count();
                }
            }
        }
        if (leafEntries != Size())
            return "leaves hold " + std::to_string(leafEntries) + " ids, size is " + std::to_string(Size());
        return std::string();
    }

    // The box of every run of a node holds its entries' boxes, closed ends included.
    static bool RunBoxesHold(const HilbertTreeNode& node)
    {
        constexpr int run = HilbertTreeNode::kGroupSize;
        for (int i = 0; i < node.Count(); ++i) {
            const RectInT& kept = node.GroupBounds(i / run);
            const RectInT box = node.EntryBounds(i);
            if (!(kept.xmin <= box.xmin && box.xmax <= kept.xmax && kept.ymin <= box.ymin && box.ymax <= kept.ymax
                  && kept.tmin <= box.tmin && box.tmax <= kept.tmax))
                return false;
            if ((kept.tmin == box.tmin && box.StartIncluded() && !kept.StartIncluded())
                || (kept.tmax == box.tmax && box.EndIncluded() && !kept.EndIncluded()))
                return false;
        }
        return true;
    }

    // Entry counts per level, root first.
    std::vector<std::vector<int>> Shape() const
    {
        std::vector<std::vector<int>> shape;
        std::vector<const HilbertTreeNode*> level;
        if (Root())
            level.push_back(Root());
        while (!level.empty()) {
            shape.emplace_back();
            std::vector<const HilbertTreeNode*> next;
            for (const HilbertTreeNode* node : level) {
                shape.back().push_back(node->Count());
                for (int i = 0; i < node->Count(); ++i)
                    if (!node->IsLeaf())
                        next.push_back(node->EntryChild(i));
            }
            level.swap(next);
        }
        return shape;
    }
};

// One record of a record file: its block is the stored part, then the object stream.
inline QByteArray RecordBlock(const coreHilbertRecord& core, TreeObject& object)
{
    char bytes[coreHilbertRecord::kStoredSize];
    core.ToBytes(bytes);
    QByteArray objectBytes;
    {
        QDataStream out(&objectBytes, QIODevice::WriteOnly);
        object.SaveToStream(out);
    }
    QByteArray block(bytes, coreHilbertRecord::kStoredSize);
    QDataStream out(&block, QIODevice::WriteOnly | QIODevice::Append);
    out << objectBytes;
    return block;
}

// Writes records with the given keys as ids 0..n-1, each a point object at (id, id).
inline void WriteRecordFile(const QString& name, const std::vector<quint64>& keys)
{
    QFile file(name);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QDataStream out(&file);
    for (size_t i = 0; i < keys.size(); ++i) {
        const double v = double(i);
        TestTreeObject object(v, v, qint32(i));
        const RectInT box(Rect2D { v, v, v, v }, timeRange(0, 0, true, true));
        out << qint32(i) << RecordBlock(coreHilbertRecord(int(i), int(i) / 3, box, keys[i]), object);
    }
}
