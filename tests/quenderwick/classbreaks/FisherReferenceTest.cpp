#include "JenksBreaks.h"
#include "TestPaths.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// Natural breaks against R's classInt::classIntervals(x, n, style = "fisher") on three data sets
// (tests/data/jenks: fisher.R made fisher.txt). Both minimise the same within-class sum of squares,
// so every value must fall in the same class.

namespace {
struct DataSet
{
    int classes = 0;
    QVector<double> values;   // ascending
    std::vector<int> classOf; // 1-based, as R numbers them
};

std::map<std::string, DataSet> ReadSets()
{
    std::map<std::string, DataSet> sets;
    QFile file(TestPaths::Data(QStringLiteral("jenks/fisher.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sets;
    DataSet* current = nullptr;
    while (!file.atEnd()) {
        const QStringList f = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
        if (f.size() == 3 && f[0] == QLatin1String("set")) {
            current = &sets[f[1].toStdString()];
            current->classes = f[2].toInt();
        } else if (f.size() == 3 && f[0] == QLatin1String("value") && current) {
            current->values.append(f[1].toDouble());
            current->classOf.push_back(f[2].toInt());
        }
    }
    return sets;
}
} // namespace

TEST(FisherReference, NaturalBreaksGiveRsClassMembership)
{
    const auto sets = ReadSets();
    ASSERT_EQ(3u, sets.size()) << "reference output not found or damaged";
    for (const auto& [name, set] : sets) {
        const QList<double> breaks = CalculateJenksBreaks(set.classes + 1, set.values);
        ASSERT_EQ(set.classes + 1, breaks.size()) << name;
        EXPECT_EQ(set.values.first(), breaks.first()) << name;
        EXPECT_EQ(set.values.last(), breaks.last()) << name;
        for (int i = 0; i < set.values.size(); ++i) {
            int cls = 1;
            for (int b = 1; b < breaks.size() - 1; ++b)
                if (set.values[i] > breaks[b])
                    ++cls;
            EXPECT_EQ(set.classOf[size_t(i)], cls) << name << ": value " << set.values[i];
        }
    }
}
