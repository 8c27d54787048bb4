// Every EPSG projected system of the table, described from its code alone, projects as PROJ does.
// The expected coordinates are PROJ's for each system's EPSG definition, from its own base
// geographic system (tests/data/epsg_projection/expected.txt; make_expected.py beside it made them).

#include "CrsTestAccess.h"
#include "EPSGProjectedTable.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr double kMillimetre = 1e-3;

struct ExpectedPoint
{
    double x = 0, y = 0;                  // as the description takes them
    double east = 0, north = 0;           // PROJ, EPSG's definition
    bool rounded = false;                 // the table holds some parameter rounded to a millionth
    double tableEast = 0, tableNorth = 0; // PROJ, EPSG's definition with the table's values
};

std::string DataPath(const char* name) { return TestPaths::Data().toStdString() + "/epsg_projection/" + name; }

struct Expected
{
    std::map<int, std::vector<ExpectedPoint>> points;
    std::map<int, double> roundTrip;    // degrees PROJ's own inverse misses by, where above 1e-9
    std::map<int, std::string> outside; // rows off EPSG's definition by more than a millimetre: cause
};

Expected ReadExpected()
{
    Expected out;
    std::ifstream in(DataPath("expected.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        int code = 0;
        std::string word;
        if (line.compare(0, 10, "roundtrip ") == 0) {
            double degrees = 0;
            fields >> word >> code >> degrees;
            out.roundTrip[code] = degrees;
            continue;
        }
        if (line.compare(0, 8, "outside ") == 0) {
            fields >> word >> code;
            out.outside[code] = line.substr(line.find(' ', 8) + 1);
            continue;
        }
        ExpectedPoint p;
        fields >> code >> p.x >> p.y >> p.east >> p.north;
        double dEast = 0, dNorth = 0;
        p.rounded = bool(fields >> dEast >> dNorth);
        p.tableEast = p.east + dEast;
        p.tableNorth = p.north + dNorth;
        out.points[code].push_back(p);
    }
    return out;
}

// Degrees of an angle in the description's angular unit: decimal degrees, packed degrees.minutes-
// seconds, or grads.
double Degrees(int unit, double value)
{
    if (unit == 9105)
        return value * 0.9;
    if (unit != 9110)
        return value;
    const double sign = value < 0 ? -1 : 1;
    const double v = std::fabs(value);
    const double whole = std::trunc(v);
    const double minutes = std::trunc((v - whole) * 100 + 1e-9);
    const double seconds = ((v - whole) * 100 - minutes) * 100;
    return sign * (whole + minutes / 60 + seconds / 3600);
}

double LongitudeDifference(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

struct RowResult
{
    double fromReference = 0; // worst distance from PROJ's figures for the table's values
    double fromEPSG = 0;      // worst distance from PROJ's figures for EPSG's values
};
} // namespace

TEST(EPSGTableProjection, EveryRowWithAnInitStringProjectsAsPROJDoes)
{
    const Expected all = ReadExpected();
    const std::map<int, std::vector<ExpectedPoint>>& expected = all.points;
    ASSERT_GT(expected.size(), 2800u);

    std::map<int, RowResult> results;
    std::set<int> withoutInitString;
    for (int i = 0; i < EPSGProjectedTable::RowCount(); ++i) {
        const EPSGProjectedTable::Row& row = EPSGProjectedTable::Rows()[i];
        SCOPED_TRACE(row.code);
        KRProjectionInfo p;
        ASSERT_TRUE(p.SetProjectedCS(row.code));
        QString init;
        if (!KestrelsAccess::GetProjFields(p, init)) {
            withoutInitString.insert(row.method);
            EXPECT_EQ(0u, expected.count(row.code)) << "PROJ projects it, we do not";
            continue;
        }
        const auto points = expected.find(row.code);
        ASSERT_NE(expected.end(), points) << "no expected coordinates";
        std::unique_ptr<ProjBridge> bridge(ProjBridge::Create(init));
        ASSERT_TRUE(bridge) << init.toStdString();
        const double metres = p.GetLinUnitConversion();
        const int unit = p.GetAngularUnit();
        RowResult& r = results[row.code];
        // Back within 1e-9 degrees, or as close as PROJ's own inverse comes where it does not.
        const auto roundTrip = all.roundTrip.find(row.code);
        const double back = roundTrip == all.roundTrip.end() ? 1e-9 : std::max(1e-9, roundTrip->second);
        for (const ExpectedPoint& e : points->second) {
            double x = e.x, y = e.y;
            ASSERT_TRUE(Kestrels::ProjectPoint(bridge.get(), p, true, x, y)) << e.x << " " << e.y;
            auto distance = [&](double east, double north) {
                return std::max(std::fabs(east - x), std::fabs(north - y)) * metres;
            };
            r.fromEPSG = std::max(r.fromEPSG, distance(e.east, e.north));
            r.fromReference =
                std::max(r.fromReference, e.rounded ? distance(e.tableEast, e.tableNorth) : distance(e.east, e.north));

            ASSERT_TRUE(Kestrels::ProjectPoint(bridge.get(), p, false, x, y));
            EXPECT_LE(LongitudeDifference(Degrees(unit, e.x), Degrees(unit, x)), back) << init.toStdString();
            EXPECT_NEAR(Degrees(unit, e.y), Degrees(unit, y), back) << init.toStdString();
        }
    }

    // Methods without an init string, whose systems are reported unsupported.
    EXPECT_EQ((std::set<int> { 9803, 9808, 9816, 9817, 9824, 9826, 9828, 9831, 9833 }), withoutInitString);

    // Within a millimetre of PROJ for the values the table holds; the rows further than that from
    // EPSG's own values are exactly those the fixture lists, with their cause.
    std::ostringstream listing;
    for (const auto& [code, r] : results) {
        SCOPED_TRACE(code);
        EXPECT_LE(r.fromReference, kMillimetre) << "off PROJ by " << r.fromReference << " m";
        const auto listed = all.outside.find(code);
        if (r.fromEPSG > kMillimetre) {
            EXPECT_NE(all.outside.end(), listed) << "off EPSG's values by " << r.fromEPSG << " m, unlisted";
            listing << code << " " << r.fromEPSG << " m: " << (listed == all.outside.end() ? "?" : listed->second)
                    << "\n";
        } else {
            EXPECT_EQ(all.outside.end(), listed) << "listed, but within a millimetre of EPSG's values";
        }
    }
    std::cout << "Rows further than a millimetre from PROJ for EPSG's definition:\n" << listing.str();
}

TEST(EPSGTableProjection, RowsWithoutAnInitStringAreReportedUnsupported)
{
    for (int i = 0; i < EPSGProjectedTable::RowCount(); ++i) {
        const EPSGProjectedTable::Row& row = EPSGProjectedTable::Rows()[i];
        KRProjectionInfo p;
        ASSERT_TRUE(p.SetProjectedCS(row.code));
        QString init;
        if (KestrelsAccess::GetProjFields(p, init))
            continue;
        SCOPED_TRACE(row.code);
        KestrelsAccess geography;
        geography.SetProjectionSettings(p);
        double x = 1.5, y = 2.5;
        EXPECT_FALSE(geography.ProjectPoint(x, y));
        EXPECT_EQ(1.5, x);
        EXPECT_EQ(2.5, y);
    }
}
