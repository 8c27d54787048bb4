#include "CountedTreeObject.h"
#include "VELTBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// "[0,10)" and the like; the brackets say which ends are included.
timeRange R(const std::string& text)
{
    const size_t comma = text.find(',');
    return timeRange(std::stod(text.substr(1, comma - 1)), std::stod(text.substr(comma + 1, text.size() - comma - 2)),
                     text.front() == '[', text.back() == ']');
}

std::string Text(const timeRange& r)
{
    auto number = [](double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
        return s;
    };
    return std::string(r.StartIncluded() ? "[" : "(") + number(r.tmin) + "," + number(r.tmax)
           + (r.EndIncluded() ? "]" : ")");
}

std::string Text(const QVector<timeRange>& ranges)
{
    std::string s;
    for (const timeRange& r : ranges)
        s += (s.empty() ? "" : " ") + Text(r);
    return s;
}

typedef CountedTreeObject Counted;

struct BuilderAccess : VELTBuilder
{
    using VELTBuilder::CorrectSelfOverlap;
};

std::string Batch(const QVector<TreeObject*>& objects, const QVector<timeRange>& times)
{
    std::string s;
    for (int i = 0; i < objects.size(); ++i)
        s += (s.empty() ? "" : " ") + std::to_string(static_cast<TestTreeObject*>(objects[i])->value) + Text(times[i]);
    return s;
}
} // namespace

TEST(SubtractTimeRange, Cases)
{
    // Hand-worked: what is left of a once b is taken away, pieces without a whole second dropped.
    const struct
    {
        const char* a;
        const char* b;
        const char* left;
    } cases[] = {
        { "[0,5)", "[5,9]", "[0,5)" }, // they only touch
        { "[0,10]", "[3,5]", "[0,3) (5,10]" },
        { "[0,10]", "[1,10)", "[0,1) [10,10]" },
        { "(0,10]", "[1,10]", "" }, // (0,1) holds no whole second
        { "[0,10]", "[0,10]", "" },
        { "[0,10]", "(0,10)", "[0,0] [10,10]" },
        { "[0,10]", "[5,20]", "[0,5)" },
        { "[0,10]", "[-5,5]", "(5,10]" },
        { "(0,10)", "[1,20]", "" }, // (0,1) dropped
        { "[0,10]", "[-5,10)", "[10,10]" },
        { "[0,10]", "[20,30]", "[0,10]" },     // apart
        { "[0,10)", "[2,10]", "[0,2)" },       // b covers a's end only
        { "[0,10]", "[1,9]", "[0,1) (9,10]" }, // one-second pieces keep an included end
        { "(0,10)", "[1,9]", "" },             // (0,1) and (9,10) are both dropped
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.left, Text(SubtractTimeRange(R(c.a), R(c.b)))) << c.a << " - " << c.b;
}

TEST(CorrectSelfOverlap, LaterEntriesWin)
{
    Counted::Live() = 0;
    {
        // A [0,10], B [3,5], C [4,20]: B cuts A in two, C takes B's end and A's second half.
        QVector<TreeObject*> objects { new Counted(1), new Counted(2), new Counted(3) };
        QVector<timeRange> times { R("[0,10]"), R("[3,5]"), R("[4,20]") };
        EXPECT_TRUE(BuilderAccess::CorrectSelfOverlap(objects, times));
        EXPECT_EQ("1[0,3) 2[3,4) 3[4,20]", Batch(objects, times));
        EXPECT_EQ(3, Counted::Live());
        qDeleteAll(objects);
    }
    {
        // A later entry covering an earlier one completely deletes it.
        QVector<TreeObject*> objects { new Counted(1), new Counted(2) };
        QVector<timeRange> times { R("[2,3]"), R("[0,10]") };
        EXPECT_TRUE(BuilderAccess::CorrectSelfOverlap(objects, times));
        EXPECT_EQ("2[0,10]", Batch(objects, times));
        EXPECT_EQ(1, Counted::Live());
        qDeleteAll(objects);
    }
    {
        // A cut into two continues as two entries of equal content.
        QVector<TreeObject*> objects { new Counted(1), new Counted(2) };
        QVector<timeRange> times { R("[0,10]"), R("[3,5]") };
        EXPECT_TRUE(BuilderAccess::CorrectSelfOverlap(objects, times));
        EXPECT_EQ("1[0,3) 1(5,10] 2[3,5]", Batch(objects, times));
        EXPECT_NE(objects[0], objects[1]);
        EXPECT_EQ(3, Counted::Live());
        qDeleteAll(objects);
    }
    {
        // Ranges that only touch stay as they are, in their order.
        QVector<TreeObject*> objects { new Counted(1), new Counted(2), new Counted(3) };
        QVector<timeRange> times { R("[10,20]"), R("[0,10)"), R("(20,30]") };
        EXPECT_FALSE(BuilderAccess::CorrectSelfOverlap(objects, times));
        EXPECT_EQ("1[10,20] 2[0,10) 3(20,30]", Batch(objects, times));
        qDeleteAll(objects);
    }
    EXPECT_EQ(0, Counted::Live());
}
