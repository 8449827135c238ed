// A page's texts and units to the library's inputs: the flow field by its
// unit, gauge pressures on the atmosphere, and every field that cannot be
// read at once, in the page's order.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Examples.h"
#include "PageReader.h"
#include "PointPage.h"

namespace iecui {
namespace {

using Texts = std::map<std::string_view, std::string_view>;

// Every field of the page, empty unless given, in its first unit unless
// another is named.
Entries entries(Medium medium, const Texts& texts, const Texts& units = {}) {
    Entries all;
    for (const FieldSpec& field : pageSpec(medium).fields) {
        const auto text = texts.find(field.suffix);
        const auto unit = units.find(field.suffix);
        all[std::string(field.suffix)] = {text == texts.end() ? std::string() : std::string(text->second),
            &unitByKey(field.quantity, unit == units.end() ? std::string_view() : unit->second)};
    }
    return all;
}

const Texts kSteam = {{"p1", "10"}, {"p2", "6"}, {"flow", "5"}, {"t", "250"}, {"xt", "0.7"}, {"atm", "101.325"}};
const Texts kSteamUnits = {{"p1", "bar.g"}, {"p2", "bar"}, {"flow", "t/h"}};

TEST(PageReader, UnitsAndTheFlowField) {
    const iec::SteamInput steam = readSteamPage(entries(Medium::Steam, kSteam, kSteamUnits), '.');
    EXPECT_DOUBLE_EQ(steam.p1_kPa, 1101.325);
    EXPECT_DOUBLE_EQ(steam.p2_kPa, 600);
    EXPECT_DOUBLE_EQ(steam.w_kgh, 5000);
    // The flow field fills the input its unit names, and only that one.
    Texts liquid = {{"p1", "680"}, {"p2", "220"}, {"flow", "1,5"}, {"rho", "965,4"}, {"pv", "70,1"}, {"pc", "22120"},
        {"fl", "0,9"}};
    iec::LiquidInput in = readLiquidPage(entries(Medium::Liquid, liquid, {{"flow", "t/h"}}), ',');
    EXPECT_FALSE(in.q_m3h);
    EXPECT_EQ(in.w_kgh, 1500);
    in = readLiquidPage(entries(Medium::Liquid, liquid), ',');
    EXPECT_EQ(in.q_m3h, 1.5);
    EXPECT_FALSE(in.w_kgh);
}

// The steam page shows T1 before xT, the library reads xt first: the page's
// order wins, so that the first error is the first field to mend.
TEST(PageReader, EveryUnreadableFieldAtOnceInThePagesOrder) {
    Texts texts = kSteam;
    texts["p1"] = "";
    texts["flow"] = " ";
    texts["t"] = "abc";
    texts["xt"] = "";
    texts["atm"] = "1e400";
    struct Expected {
        iec::ErrorKind kind;
        std::string field;
    };
    const Expected expected[] = {{iec::ErrorKind::Missing, "p1"}, {iec::ErrorKind::Missing, "flow"},
        {iec::ErrorKind::BadNumber, "t"}, {iec::ErrorKind::Missing, "xt"}, {iec::ErrorKind::BadNumber, "atm"}};
    try {
        readSteamPage(entries(Medium::Steam, texts, kSteamUnits), '.');
        ADD_FAILURE() << "no error";
    } catch (const iec::FieldErrors& e) {
        ASSERT_EQ(e.errors().size(), std::size(expected));
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            EXPECT_EQ(e.errors()[i].field(), expected[i].field) << i;
            EXPECT_EQ(e.errors()[i].kind(), expected[i].kind) << expected[i].field;
        }
        EXPECT_EQ(e.field(), "p1");
    }
}

TEST(PageReader, TheAtmosphereOnlyForGaugeUnits) {
    Texts texts = kSteam;
    texts["atm"] = "abc";
    EXPECT_NO_THROW(readSteamPage(entries(Medium::Steam, texts, {{"p1", "bar"}}), '.'));
    EXPECT_THROW(readSteamPage(entries(Medium::Steam, texts, kSteamUnits), '.'), iec::FieldErrors);
    // Its value is checked once every field is read.
    texts["atm"] = "0";
    texts["xt"] = "x";
    try {
        readSteamPage(entries(Medium::Steam, texts, kSteamUnits), '.');
        ADD_FAILURE() << "no error";
    } catch (const iec::FieldErrors& e) {
        ASSERT_EQ(e.errors().size(), 1u);
        EXPECT_EQ(e.field(), "xt");
    }
    texts["xt"] = "0.7";
    try {
        readSteamPage(entries(Medium::Steam, texts, kSteamUnits), '.');
        ADD_FAILURE() << "no error";
    } catch (const iec::FieldErrors& e) {
        ADD_FAILURE() << e.message();
    } catch (const iec::Error& e) {
        EXPECT_EQ(e.kind(), iec::ErrorKind::NotPositive);
        EXPECT_EQ(e.field(), "atm");
    }
}

}  // namespace
}  // namespace iecui

namespace iecui {
namespace {

// A workbench point's inputs as page entries read back by the page's own
// reader to the same inputs, to the last bit: the report and the textbook
// value of a point are then those of the page with the same inputs.
TEST(PointPage, EntriesReadBackToTheSameInputs) {
    for (const char separator : {'.', ','}) {
        const iec::LiquidInput water = iec::examples::waterGlobeValve();
        const iec::LiquidInput liquid = readLiquidPage(pageEntries(water, separator), separator);
        EXPECT_EQ(liquid.q_m3h, water.q_m3h);
        EXPECT_EQ(liquid.rho_kgm3, water.rho_kgm3);
        EXPECT_EQ(liquid.d_mm, water.d_mm);
        EXPECT_EQ(iec::sizeLiquid(liquid).kv, iec::sizeLiquid(water).kv) << separator;

        iec::GasInput co2 = iec::examples::carbonDioxide();
        const iec::GasInput gas = readGasPage(pageEntries(co2, separator), separator);
        EXPECT_EQ(gas.qn_Nm3h, co2.qn_Nm3h);
        EXPECT_EQ(gas.d1_mm, co2.d1_mm);
        EXPECT_EQ(iec::sizeGas(gas).kv, iec::sizeGas(co2).kv) << separator;
        co2.qn_Nm3h.reset();
        co2.w_kgh = 7500;
        EXPECT_EQ(readGasPage(pageEntries(co2, separator), separator).w_kgh, 7500);

        const iec::SteamInput steam = iec::examples::superheatedSteam();
        const iec::SteamInput read = readSteamPage(pageEntries(steam, separator), separator);
        EXPECT_EQ(read.t_C, steam.t_C);
        EXPECT_EQ(iec::sizeSteam(read).kv, iec::sizeSteam(steam).kv) << separator;
    }
}

}  // namespace
}  // namespace iecui
