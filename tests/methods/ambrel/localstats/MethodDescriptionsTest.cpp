/*
 * Checks the method records of three plug-ins against a table of expected rows. Each plug-in is
 * opened at its first row and its list kept, and later rows of the same plug-in take the next
 * record in that list. A final pass compares the rows used with the length of each list.
 */
#include "LocalStatsFixture.h"

// The records the three plug-ins describe their methods with, as the host receives them.

TEST(MethodDescriptions, EveryPluginListsItsMethodsInOrderWithTheirParameters)
{
    struct Expected
    {
        const char* plugin;
        int id;
        const char* key;
        const char* name;
        const char* menuPath;
        int parameterCount;
        const char* folder;
        // 0 only for HotsparStar, whose statistic counts the object itself among its neighbours.
        int excludeEgo;
    } expected[] = {
        { "Ambrel", 100, "UnivariateLisa", "Univariate local Moran", "Clustering/Local Moran/", 8, "Moran(%1)", 1 },
        { "Ambrel", 110, "BivariateLisa", "Bivariate local Moran", "Clustering/Local Moran/", 9, "Moran(%1,%2)", 1 },
        { "Hotspar", 120, "Hotspar", "Local G", "Clustering/Local G/", 8, "G(%1)", 1 },
        { "Hotspar", 130, "HotsparStar", "Local G*", "Clustering/Local G/", 8, "G*(%1)", 0 },
        { "Gradwell", 140, "Gradwell", "Geary's C", "Clustering/", 8, "Geary(%1)", 1 },
    };
    std::map<std::string, std::vector<StatsMethodInfo>> methods;
    std::map<std::string, int> next;
    // Keeps each opened plug-in alive while its records are compared.
    std::vector<std::unique_ptr<MethodPlugin>> plugins;
    for (const Expected& e : expected) {
        if (!methods.count(e.plugin)) {
            plugins.push_back(std::make_unique<MethodPlugin>(e.plugin));
            methods[e.plugin] = plugins.back()->Methods();
        }
        const std::vector<StatsMethodInfo>& list = methods[e.plugin];
        // A new key starts at 0, so the two Hotspar rows read records 0 and 1; rows of one plug-in
        // must therefore stand in its own order.
        const int index = next[e.plugin]++;
        ASSERT_LT(index, int(list.size())) << e.key;
        const StatsMethodInfo& method = list[std::size_t(index)];
        EXPECT_EQ(e.id, method.id);
        EXPECT_EQ(QString::fromUtf8(e.key), method.key);
        EXPECT_EQ(QString::fromUtf8(e.name), method.name);
        EXPECT_EQ(QString::fromUtf8(e.menuPath), method.menuPath);
        EXPECT_EQ(nullptr, method.function);
        EXPECT_FALSE(method.useTab);
        EXPECT_TRUE(method.showInMenu);
        // Fatal on a mismatch, because the lookups below index from the end of the list.
        ASSERT_EQ(e.parameterCount, method.parameters.size()) << e.key;
        const MethodParameterInfo& folder = method.parameters.last();
        EXPECT_EQ(QStringLiteral("Dataset folder name"), folder.name);
        EXPECT_EQ(QString::fromUtf8(e.folder), folder.defaultValue);
        // Counting from the end skips the extra parameter of BivariateLisa: the weights are at
        // index 4 of 8 parameters and 5 of 9.
        const MethodParameterInfo& weights = method.parameters[method.parameters.size() - 4];
        EXPECT_EQ(ParType_SpatialWeightSet, weights.type);
        EXPECT_EQ(e.excludeEgo, weights.excludeEgo) << e.key;
        const MethodParameterInfo& randomizations = method.parameters[method.parameters.size() - 5];
        EXPECT_EQ(QStringLiteral("999"), randomizations.defaultValue);
        EXPECT_EQ(QStringLiteral("[9,inf)"), randomizations.rangeString);
        const MethodParameterInfo& dataset = method.parameters[0];
        ASSERT_EQ(1, dataset.dataFilters.size());
        EXPECT_EQ(1795, dataset.dataFilters[0].dataType);
        EXPECT_EQ(3, dataset.dataFilters[0].geoType);
    }
    // Catches a method without a row: three records against two rows would compare 2 with 3.
    for (const auto& entry : methods)
        EXPECT_EQ(next[entry.first], int(entry.second.size())) << entry.first;
}
