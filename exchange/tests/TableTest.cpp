// The tag list's cells: each value under its own column, numbers carrying
// exactly the value their text shows, a tag's error on a row of its own.

#include "Table.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>

namespace exchange {
namespace {

struct Expected {
    std::string_view key;
    std::string text;
    std::optional<double> number{};
};

void expectRow(const Row& row, std::initializer_list<Expected> filled, std::string_view name) {
    ASSERT_EQ(row.size(), columns().size()) << name;
    std::set<std::string_view> keys;
    for (const Expected& cell : filled) {
        keys.insert(cell.key);
        EXPECT_EQ(row[columnIndex(cell.key)], (Cell{cell.text, cell.number})) << name << ": " << cell.key;
    }
    // Every other column is empty.
    for (const Column& column : columns()) {
        if (keys.count(column.key)) continue;
        EXPECT_EQ(row[columnIndex(column.key)], Cell{}) << name << ": " << column.key;
    }
}

valve::Catalogue ownCatalogue() {
    std::istringstream in(
        "type,dn,kvs,characteristic,rangeability,fl,xt,fd\n"
        "globe,40,30,linear,,0.9,0.72,0.46\n");
    return valve::readCatalogue(in, "own.csv");
}

TEST(Table, ColumnsHaveOneKeyEachAndNameTheirUnits) {
    std::set<std::string_view> keys;
    for (const Column& column : columns()) EXPECT_TRUE(keys.insert(column.key).second) << column.key;
    EXPECT_EQ(columns()[columnIndex("p1")].header, "P1 阀前压力 (kPa)");
    EXPECT_EQ(columns()[columnIndex("kv")].header, "Kv (m³/h)");
    EXPECT_THROW(columnIndex("q"), std::out_of_range);
}

TEST(Table, RowsHoldEveryPointsConditionsAndResults) {
    project::Tag liquid{.number = "FV-1", .service = "冷却水, 1.5 号泵", .medium = project::Medium::Liquid};
    liquid.properties = {.rho_kgm3 = 1000, .pv_kPa = 2.3, .pc_kPa = 22064};
    liquid.valve = project::ValveChoice{.type = "globe", .catalogue = {}};
    liquid.points = {
        {.name = "max", .p1_kPa = 500, .p2_kPa = 300, .q_m3h = 20},
        {.name = "mass", .p1_kPa = 500.25, .p2_kPa = 300, .w_kgh = 1.5e4, .t_C = 20},
        // No pressure drop: the point's error; the valve's columns stay.
        {.name = "flat", .p1_kPa = 300, .p2_kPa = 300, .q_m3h = 20},
    };
    const std::vector<Row> rows = tagRows(liquid, workbench::sizeTag(liquid, ownCatalogue()));
    ASSERT_EQ(rows.size(), 3u);
    // Kv 14.1485 (the command line's test of the same tag), in one linear
    // valve of Kvs 30: 14.1485/30 = 47.2 % of travel; 20 m³/h / 3600 /
    // (π · 0.040²/4) = 4.421 m/s.
    expectRow(rows[0],
        {{"tag", "FV-1"}, {"service", "冷却水, 1.5 号泵"}, {"medium", "liquid"}, {"point", "max"}, {"p1", "500", 500},
            {"p2", "300", 300}, {"flow", "20", 20}, {"flow_kind", "q (m³/h)"}, {"kv", "14.15", 14.15},
            {"cv", "16.36", 16.36}, {"state", "一般流动"}, {"regime", "assumed turbulent"}, {"type", "globe"},
            {"dn", "40", 40}, {"kvs", "30.00", 30}, {"opening", "47.2", 47.2}, {"velocity", "4.421", 4.421}},
        "q");
    EXPECT_EQ(rows[1][columnIndex("p1")], (Cell{"500.25", 500.25}));
    EXPECT_EQ(rows[1][columnIndex("flow")], (Cell{"15000", 15000}));
    EXPECT_EQ(rows[1][columnIndex("flow_kind")].text, "w (kg/h)");
    EXPECT_EQ(rows[1][columnIndex("t")], (Cell{"20", 20}));
    const Row& flat = rows[2];
    EXPECT_EQ(flat[columnIndex("kv")], Cell{});
    EXPECT_EQ(flat[columnIndex("dn")], (Cell{"40", 40}));
    EXPECT_FALSE(flat[columnIndex("error")].text.empty());
    EXPECT_EQ(flat[columnIndex("error")].text.back(), '.');
}

TEST(Table, GasPointsAndATagThatCannotBeSized) {
    project::Tag gas{.number = "PV-2", .medium = project::Medium::Gas, .fluid = "natural-gas"};
    gas.properties = {.fl = 0.9, .xt = 0.72};
    gas.points = {{.name = "normal", .p1_kPa = 4000, .p2_kPa = 2500, .qn_Nm3h = 12000, .t_C = 15}};
    const std::vector<Row> rows = tagRows(gas, workbench::sizeTag(gas, {}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][columnIndex("flow")], (Cell{"12000", 12000}));
    EXPECT_EQ(rows[0][columnIndex("flow_kind")].text, "qn (Nm³/h, 0 ℃)");
    EXPECT_TRUE(rows[0][columnIndex("kv")].number) << rows[0][columnIndex("error")].text;
    // Without a valve there is no outlet to take a Mach number at.
    EXPECT_EQ(rows[0][columnIndex("mach")], Cell{});

    gas.fluid = "unobtainium";
    const std::vector<Row> refused = tagRows(gas, workbench::sizeTag(gas, {}));
    ASSERT_EQ(refused.size(), 1u);
    expectRow(refused[0],
        {{"tag", "PV-2"}, {"medium", "gas"}, {"fluid", "unobtainium"},
            {"error", "fluid: the gas table has no \"unobtainium\"."}},
        "unknown fluid");
}

}  // namespace
}  // namespace exchange
