#include "Catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

using valve::Catalogue;
using valve::CatalogueError;
using valve::CatalogueErrorKind;
using valve::Characteristic;

constexpr const char* kHeader = "type,dn,kvs,characteristic,rangeability,fl,xt,fd\n";
constexpr const char* kTableHeader =
    "type,dn,kvs,characteristic,rangeability,fl,xt,fd,kv10,kv20,kv30,kv40,kv50,kv60,kv70,kv80,kv90,kv100\n";
constexpr const char* kGoodRow = "globe,50,40,equal-percentage,50,0.9,0.72,0.46\n";
constexpr const char* kGoodTableRow = "globe,50,40,equal-percentage,50,0.9,0.72,0.46,,,,,,,,,,\n";

Catalogue read(const std::string& text) {
    std::istringstream in(text);
    return valve::readCatalogue(in, "test.csv");
}

TEST(Catalogue, ReadsColumnsInAnyOrderAndEachCharacteristic) {
    const Catalogue catalogue = read(
        "fd,kv10,kv20,kv30,kv40,kv50,kv60,kv70,kv80,kv90,kv100,characteristic,xt,fl,rangeability,kvs,dn,type\r\n"
        "0.46,,,,,,,,,, ,equal-percentage,0.72,0.9,50,40,50,globe\r\n"
        "\r\n"
        "0.98,0.02,0.05,0.09,0.15,0.23,0.33,0.46,0.62,0.8,1,table,0.42,0.6,,1.6E2,80,\"ball, v\"\r\n"
        "0.42,,,,,,,,,,,linear,0.6,0.85,,63,50,eccentric-plug\r\n");
    EXPECT_EQ(catalogue.fileName, "test.csv");
    ASSERT_EQ(catalogue.valves.size(), 3u);

    const auto& globe = catalogue.valves[0];
    EXPECT_EQ(globe.type, "globe");
    EXPECT_EQ(globe.dn, 50);
    EXPECT_EQ(globe.kvs_m3h, 40);
    EXPECT_EQ(globe.characteristic, Characteristic::EqualPercentage);
    EXPECT_EQ(globe.rangeability, 50);
    EXPECT_EQ(globe.fl, 0.9);
    EXPECT_EQ(globe.xt, 0.72);
    EXPECT_EQ(globe.fd, 0.46);

    const auto& ball = catalogue.valves[1];
    EXPECT_EQ(ball.type, "ball, v");
    EXPECT_EQ(ball.kvs_m3h, 160);
    EXPECT_EQ(ball.characteristic, Characteristic::Table);
    EXPECT_EQ(ball.rangeability, 0);
    const std::array<double, 10> table = {0.02, 0.05, 0.09, 0.15, 0.23, 0.33, 0.46, 0.62, 0.8, 1};
    EXPECT_EQ(ball.table, table);

    const auto& plug = catalogue.valves[2];
    EXPECT_EQ(plug.characteristic, Characteristic::Linear);
    EXPECT_EQ(plug.fl, 0.85);
    EXPECT_EQ(plug.table, (std::array<double, 10>{}));
}

struct ErrorRow {
    const char* name;
    std::string text;
    CatalogueErrorKind kind;
    std::size_t line;
    std::size_t column;
    const char* columnName;
    const char* message;
};

// Every bad row follows a good one, so that a catalogue refused whole is
// seen: nothing comes back but the error.
const ErrorRow kErrorRows[] = {
    {"empty", "", CatalogueErrorKind::NoHeader, 1, 0, "", "no header row: the file is empty"},
    {"header only", kHeader, CatalogueErrorKind::NoValves, 1, 0, "", "the catalogue has no valves"},
    {"unknown column", "type,dn,kvs,characteristic,rangeability,fl,xt,fd,Kvs\n", CatalogueErrorKind::UnknownColumn, 1,
        9, "Kvs", "unknown column 'Kvs'"},
    {"column twice", "type,dn,kvs,characteristic,rangeability,fl,xt,fd,dn\n", CatalogueErrorKind::DuplicateColumn, 1, 9,
        "dn", "the header names column 'dn' twice"},
    {"no fd column", "type,dn,kvs,characteristic,rangeability,fl,xt\n", CatalogueErrorKind::MissingColumn, 1, 0, "",
        "the header has no 'fd' column"},
    {"some kv columns", "type,dn,kvs,characteristic,rangeability,fl,xt,fd,kv10,kv20\n",
        CatalogueErrorKind::MissingColumn, 1, 0, "", "the header has no 'kv30' column"},
    {"malformed header", "type,\"dn\"x,kvs\n", CatalogueErrorKind::Malformed, 1, 0, "",
        "malformed header: unexpected text after a closing quote"},
    {"malformed row", std::string(kHeader) + kGoodRow + "globe,6\"5,63,linear,,0.9,0.72,0.46\n",
        CatalogueErrorKind::Malformed, 3, 0, "", "quote inside an unquoted cell"},
    {"quote left open", std::string(kHeader) + kGoodRow + "\"globe,65\n", CatalogueErrorKind::Malformed, 3, 0, "",
        "quoted cell not closed before the end of input"},
    {"too few cells", std::string(kHeader) + kGoodRow + "globe,65,63\n", CatalogueErrorKind::CellCount, 3, 0, "",
        "the row has 3 cells, the header 8"},
    {"no type", std::string(kHeader) + kGoodRow + " ,65,63,linear,,0.9,0.72,0.46\n", CatalogueErrorKind::Missing, 3, 1,
        "type", "required, but empty"},
    {"no kvs", std::string(kHeader) + kGoodRow + "globe,65,,linear,,0.9,0.72,0.46\n", CatalogueErrorKind::Missing, 3, 3,
        "kvs", "required, but empty"},
    {"kvs decimal comma", std::string(kHeader) + kGoodRow + "globe,65,\"6,3\",linear,,0.9,0.72,0.46\n",
        CatalogueErrorKind::BadNumber, 3, 3, "kvs", "'6,3' is not a valid floating point value"},
    {"kvs beyond double", std::string(kHeader) + kGoodRow + "globe,65,1e400,linear,,0.9,0.72,0.46\n",
        CatalogueErrorKind::BadNumber, 3, 3, "kvs", "'1e400' is beyond the range of a double"},
    {"kvs zero", std::string(kHeader) + kGoodRow + "globe,65,0,linear,,0.9,0.72,0.46\n",
        CatalogueErrorKind::NotPositive, 3, 3, "kvs", "must be above zero (0)"},
    {"dn not whole", std::string(kHeader) + kGoodRow + "globe,65.5,63,linear,,0.9,0.72,0.46\n",
        CatalogueErrorKind::NotWholeNumber, 3, 2, "dn", "must be a whole number from 1 to 10000 (65.5)"},
    {"dn zero", std::string(kHeader) + kGoodRow + "globe,0,63,linear,,0.9,0.72,0.46\n",
        CatalogueErrorKind::NotWholeNumber, 3, 2, "dn", "must be a whole number from 1 to 10000 (0)"},
    {"fl above one", std::string(kHeader) + kGoodRow + "globe,65,63,linear,,1.01,0.72,0.46\n",
        CatalogueErrorKind::OutsideZeroOne, 3, 6, "fl", "must lie above 0 and not above 1 (1.01)"},
    {"fd zero", std::string(kHeader) + kGoodRow + "globe,65,63,linear,,1,0.72,0\n", CatalogueErrorKind::OutsideZeroOne,
        3, 8, "fd", "must lie above 0 and not above 1 (0)"},
    {"characteristic misspelt", std::string(kHeader) + kGoodRow + "globe,65,63,equal percentage,50,0.9,0.72,0.46\n",
        CatalogueErrorKind::UnknownCharacteristic, 3, 4, "characteristic",
        "'equal percentage' is none of equal-percentage, linear, table"},
    {"rangeability one", std::string(kHeader) + kGoodRow + "globe,65,63,equal-percentage,1,0.9,0.72,0.46\n",
        CatalogueErrorKind::RangeabilityNotAboveOne, 3, 5, "rangeability", "must be above 1 (1)"},
    {"rangeability missing", std::string(kHeader) + kGoodRow + "globe,65,63,equal-percentage,,0.9,0.72,0.46\n",
        CatalogueErrorKind::Missing, 3, 5, "rangeability", "required, but empty"},
    {"rangeability on linear", std::string(kHeader) + kGoodRow + "globe,65,63,linear,30,0.9,0.72,0.46\n",
        CatalogueErrorKind::NotUsed, 3, 5, "rangeability", "must be empty: linear takes none"},
    {"kv cell on equal-percentage",
        std::string(kTableHeader) + kGoodTableRow + "globe,65,63,equal-percentage,50,0.9,0.72,0.46,,,,,0.2,,,,,\n",
        CatalogueErrorKind::NotUsed, 3, 13, "kv50", "must be empty: equal-percentage takes none"},
    {"table without kv columns", std::string(kHeader) + kGoodRow + "ball,65,160,table,,0.6,0.42,0.98\n",
        CatalogueErrorKind::MissingColumn, 3, 4, "characteristic",
        "a table valve needs the columns kv10 to kv100, which the header does not name"},
    {"table cell empty",
        std::string(kTableHeader) + kGoodTableRow +
            "ball,65,160,table,,0.6,0.42,0.98,0.02,0.05,,0.15,0.23,0.33,0.46,"
            "0.62,0.8,1\n",
        CatalogueErrorKind::Missing, 3, 11, "kv30", "required, but empty"},
    {"table flat",
        std::string(kTableHeader) + kGoodTableRow +
            "ball,65,160,table,,0.6,0.42,0.98,0.02,0.05,0.09,0.09,0.23,0.33,"
            "0.46,0.62,0.8,1\n",
        CatalogueErrorKind::TableNotRising, 3, 12, "kv40", "must rise: 0.09 is not above kv30's 0.09"},
    {"table starts at zero",
        std::string(kTableHeader) + kGoodTableRow +
            "ball,65,160,table,,0.6,0.42,0.98,0,0.05,0.09,0.15,0.23,0.33,"
            "0.46,0.62,0.8,1\n",
        CatalogueErrorKind::TableNotRising, 3, 9, "kv10", "must rise: 0 is not above 0"},
    {"table ends below one",
        std::string(kTableHeader) + kGoodTableRow +
            "ball,65,160,table,,0.6,0.42,0.98,0.02,0.05,0.09,0.15,0.23,0.33,"
            "0.46,0.62,0.8,0.99\n",
        CatalogueErrorKind::TableEndNotOne, 3, 18, "kv100", "must be 1, Kv at rated travel being Kvs (0.99)"},
    {"valve twice", std::string(kHeader) + kGoodRow + "globe,65,63,linear,,0.9,0.72,0.46\n" + kGoodRow,
        CatalogueErrorKind::DuplicateValve, 4, 2, "dn", "globe DN50 is given on line 2 already"},
};

TEST(Catalogue, RefusesABadRowWholeWithItsPlace) {
    for (const ErrorRow& row : kErrorRows) {
        SCOPED_TRACE(row.name);
        try {
            read(row.text);
            ADD_FAILURE() << "no error";
        } catch (const CatalogueError& error) {
            EXPECT_EQ(error.kind(), row.kind);
            EXPECT_EQ(error.fileName(), "test.csv");
            EXPECT_EQ(error.line(), row.line);
            EXPECT_EQ(error.column(), row.column);
            EXPECT_EQ(error.columnName(), row.columnName);
            EXPECT_EQ(error.message(), row.message);
        }
    }
}

TEST(Catalogue, ErrorNamesThePlaceAndKeepsTheValues) {
    try {
        read(std::string(kHeader) + kGoodRow + "globe,65,63,equal-percentage,0.5,0.9,0.72,0.46\n");
        FAIL() << "no error";
    } catch (const CatalogueError& error) {
        EXPECT_STREQ(error.what(), "test.csv: line 3, column 5 (rangeability): must be above 1 (0.5)");
        EXPECT_EQ(error.values().value, 0.5);
        EXPECT_EQ(error.values().limit, 1.0);
    }
    try {
        read(kHeader);
        FAIL() << "no error";
    } catch (const CatalogueError& error) {
        EXPECT_STREQ(error.what(), "test.csv: line 1: the catalogue has no valves");
    }
}

class CatalogueFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / (std::string("kvcalc-valve-") + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::filesystem::path dir_;
};

TEST_F(CatalogueFile, NamesErrorsByTheFileName) {
    write(dir_ / "mine.csv", std::string(kHeader) + "globe,50,-40,linear,,0.9,0.72,0.46\n");
    try {
        valve::readCatalogueFile(dir_ / "mine.csv");
        FAIL() << "no error";
    } catch (const CatalogueError& error) {
        EXPECT_STREQ(error.what(), "mine.csv: line 2, column 3 (kvs): must be above zero (-40)");
    }
    try {
        valve::readCatalogueFile(dir_ / "absent.csv");
        FAIL() << "no error";
    } catch (const CatalogueError& error) {
        EXPECT_EQ(error.kind(), CatalogueErrorKind::ReadFailed);
        EXPECT_STREQ(error.what(), "absent.csv: cannot be opened");
    }
}

// The program's folder first, then an install's share folder, then the
// source tree.
TEST_F(CatalogueFile, FindsTheTypicalCatalogueBesideTheProgramFirst) {
    const auto bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    const auto source = valve::findTypicalCatalogue(bin);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->parent_path().filename(), "catalogues");
    EXPECT_NE(source->string().find(dir_.string()), 0u) << source->string();

    write(dir_ / "share" / "kvcalc" / "catalogues" / "typical.csv", kHeader);
    EXPECT_EQ(valve::findTypicalCatalogue(bin), dir_ / "share" / "kvcalc" / "catalogues" / "typical.csv");
    write(bin / "catalogues" / "typical.csv", kHeader);
    EXPECT_EQ(valve::findTypicalCatalogue(bin), bin / "catalogues" / "typical.csv");
}

// The sizes and factors catalogues/README.md lists for each type.
struct TypicalType {
    const char* type;
    Characteristic characteristic;
    double fl, xt, fd;
    double kvsDn50;
};
const TypicalType kTypicalTypes[] = {
    {"globe", Characteristic::EqualPercentage, 0.90, 0.72, 0.46, 40},
    {"globe-cage", Characteristic::EqualPercentage, 0.90, 0.75, 0.41, 40},
    {"ball-v", Characteristic::Table, 0.60, 0.42, 0.98, 100},
    {"ball-segment", Characteristic::Table, 0.60, 0.30, 0.98, 100},
    {"butterfly-60", Characteristic::Table, 0.70, 0.42, 0.50, 100},
    {"butterfly-90", Characteristic::Table, 0.62, 0.35, 0.57, 160},
    {"eccentric-plug", Characteristic::Linear, 0.85, 0.60, 0.42, 63},
};
const std::vector<int> kTypicalDns = {15, 20, 25, 32, 40, 50, 65, 80, 100, 125, 150, 200, 250, 300};

bool inR5(double kvs) {
    // R5's rounded values between 1 and 10, times a power of ten.
    static const std::set<double> kDecade = {1, 1.6, 2.5, 4, 6.3};
    const double decade = std::pow(10, std::floor(std::log10(kvs)));
    const double mantissa = kvs / decade;
    return std::any_of(kDecade.begin(), kDecade.end(), [&](double r) { return std::fabs(mantissa - r) < 1e-9; });
}

TEST(TypicalCatalogue, HasEveryTypeAtEverySizeWithRisingKvs) {
    const auto path = valve::findTypicalCatalogue(valve::executableDirectory());
    ASSERT_TRUE(path);
    const Catalogue catalogue = valve::readCatalogueFile(*path);
    EXPECT_EQ(catalogue.valves.size(), std::size(kTypicalTypes) * kTypicalDns.size());
    for (const TypicalType& type : kTypicalTypes) {
        SCOPED_TRACE(type.type);
        std::map<int, const valve::CatalogueValve*> sizes;
        for (const auto& v : catalogue.valves) {
            if (v.type == type.type) sizes[v.dn] = &v;
        }
        std::vector<int> dns;
        for (const auto& [dn, v] : sizes) dns.push_back(dn);
        EXPECT_EQ(dns, kTypicalDns);
        double before = 0;
        for (const auto& [dn, v] : sizes) {
            SCOPED_TRACE(dn);
            EXPECT_GT(v->kvs_m3h, before);
            before = v->kvs_m3h;
            EXPECT_TRUE(inR5(v->kvs_m3h)) << v->kvs_m3h;
            EXPECT_EQ(v->characteristic, type.characteristic);
            if (v->characteristic == Characteristic::EqualPercentage) {
                EXPECT_EQ(v->rangeability, 50);
            }
            EXPECT_EQ(v->fl, type.fl);
            EXPECT_EQ(v->xt, type.xt);
            EXPECT_EQ(v->fd, type.fd);
        }
        ASSERT_TRUE(sizes.count(50));
        EXPECT_EQ(sizes.at(50)->kvs_m3h, type.kvsDn50);
    }
}

TEST(Catalogue, CharacteristicNamesReadBack) {
    for (const auto characteristic : {Characteristic::EqualPercentage, Characteristic::Linear, Characteristic::Table}) {
        const auto name = std::string(valve::characteristicName(characteristic));
        const auto table = characteristic == Characteristic::Table;
        const Catalogue catalogue =
            read(std::string(kTableHeader) + "x,50,40," + name + "," +
                 (characteristic == Characteristic::EqualPercentage ? "30" : "") + ",0.9,0.72,0.46," +
                 (table ? "0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,1" : ",,,,,,,,,") + "\n");
        EXPECT_EQ(catalogue.valves.at(0).characteristic, characteristic) << name;
    }
}

}  // namespace
