#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>

#include "Factors.h"
#include "Noise.h"

namespace {

// The annex's gas valve: Cv 90 (Kv in the program's Cv per Kv), FLP/FP,
// its pipe of 8 mm wall, ρp 8000.
noise::GasInput annexGas(double w_kgh, double p2_kPa) {
    return {.w_kgh = w_kgh,
        .p1_kPa = 1000,
        .p2_kPa = p2_kPa,
        .t1_C = 176.85,
        .rho1_kgm3 = 5.3,
        .gamma = 1.22,
        .M_kgkmol = 19.8,
        .kv = 90 / 1.1561,
        .fl = 0.792 / 0.98,
        .fd = 0.296,
        .d_mm = 100,
        .pipe = {.di_mm = 203.1, .tp_mm = 8, .rho_kgm3 = 8000, .c_ms = 5000},
        .an = -3.8,
        .stp = 0.2};
}

noise::GasInput withValve(noise::GasInput in, double cv, double d_mm, double di_mm) {
    in.kv = cv / 1.1561;
    in.d_mm = d_mm;
    in.pipe.di_mm = di_mm;
    return in;
}

// The annex's water: Cv 90, FL 0.92, Fd 0.42, a 100 mm valve in a pipe of
// 107.1 mm with a 3.6 mm wall.
noise::LiquidInput annexWater(double w_kgh, double p2_kPa, std::optional<double> xfz = std::nullopt) {
    return {.w_kgh = w_kgh,
        .p1_kPa = 1000,
        .p2_kPa = p2_kPa,
        .pv_kPa = 2.32,
        .rho_kgm3 = 997,
        .kv = 90 / 1.1561,
        .fl = 0.92,
        .fd = 0.42,
        .d_mm = 100,
        .pipe = {.di_mm = 107.1, .tp_mm = 3.6},
        .c_ms = 1400,
        .xfz = xfz,
        .an = -4.6};
}

struct AnnexRow {
    const char* name;
    noise::Result (*predict)();
    noise::Regime regime;
    double lpae_dBA;  // as the annex prints it, to 0.1 dB(A)
    bool expander;
};

// The annex examples of Noise.h, by their names there.
const AnnexRow kAnnex[] = {
    {"gasRegimeI", [] { return noise::predictGas(annexGas(7992, 720)); }, noise::Regime::I, 91.7, false},
    {"gasRegimeII", [] { return noise::predictGas(annexGas(8244, 690)); }, noise::Regime::II, 92.8, false},
    {"gasRegimeIII", [] { return noise::predictGas(annexGas(9324, 480)); }, noise::Regime::III, 97.7, false},
    {"gasRegimeIV", [] { return noise::predictGas(withValve(annexGas(4248, 420), 40, 203.1, 203.1)); },
        noise::Regime::IV, 94.2, false},
    {"gasRegimeV", [] { return noise::predictGas(withValve(annexGas(4284, 50), 40, 203.1, 203.1)); }, noise::Regime::V,
        97.5, false},
    {"gasExpander", [] { return noise::predictGas(withValve(annexGas(3204, 50), 30, 100, 150)); }, noise::Regime::V,
        93.4, true},
    {"liquidTurbulent", [] { return noise::predictLiquid(annexWater(108000, 800)); }, noise::Regime::Turbulent, 65.5,
        false},
    {"liquidCavitating", [] { return noise::predictLiquid(annexWater(144000, 650)); }, noise::Regime::Cavitating, 81.6,
        false},
    {"liquidTypedXfz", [] { return noise::predictLiquid(annexWater(144000, 650, 0.3543)); }, noise::Regime::Cavitating,
        69.9, false},
};

void PrintTo(const AnnexRow& row, std::ostream* os) { *os << row.name; }

class AnnexExample : public testing::TestWithParam<AnnexRow> {};

TEST_P(AnnexExample, GivesTheAnnexLevelInItsRegime) {
    const AnnexRow& row = GetParam();
    const noise::Result r = row.predict();
    EXPECT_EQ(r.regime, row.regime) << noise::regimeName(r.regime);
    EXPECT_NEAR(r.lpae_dBA, row.lpae_dBA, 0.05);
    EXPECT_EQ(r.lpiR_dB.has_value(), row.expander);
    // Every quantity the result names is finite, and the power is the
    // efficiency's share of the stream's.
    for (const noise::ResultQuantity& q : noise::kResultQuantities) {
        if (const auto& v = r.*q.value) {
            EXPECT_TRUE(std::isfinite(*v)) << q.key;
        }
    }
    EXPECT_NEAR(*r.wa_W, *r.eta * *r.wm_W, 1e-12 * *r.wa_W);
}

INSTANTIATE_TEST_SUITE_P(Noise, AnnexExample, testing::ValuesIn(kAnnex),
    [](const testing::TestParamInfo<AnnexRow>& info) { return std::string(info.param.name); });

// The regimes meet where their equations agree: the efficiency, the stream
// power and (but for 1.4 against √2 at xB) the peak frequency are continuous,
// so the level cannot jump at a boundary. A wrong exponent or factor in one
// regime's equations shows as a step.
TEST(GasRegimes, LevelIsContinuousAcrossEveryBoundary) {
    const noise::GasInput base = withValve(annexGas(4000, 500), 40, 203.1, 203.1);
    const noise::Result limits = noise::predictGas(base);
    const struct {
        const char* name;
        double x;
        noise::Regime below, above;
    } bounds[] = {
        {"xC", *limits.xc, noise::Regime::I, noise::Regime::II},
        {"xvcc", *limits.xvcc, noise::Regime::II, noise::Regime::III},
        {"xB", *limits.xb, noise::Regime::III, noise::Regime::IV},
        {"xCE", *limits.xce, noise::Regime::IV, noise::Regime::V},
    };
    for (const auto& bound : bounds) {
        noise::GasInput below = base, above = base;
        below.p2_kPa = base.p1_kPa * (1 - bound.x * (1 - 1e-9));
        above.p2_kPa = base.p1_kPa * (1 - bound.x * (1 + 1e-9));
        const noise::Result b = noise::predictGas(below), a = noise::predictGas(above);
        EXPECT_EQ(b.regime, bound.below) << bound.name;
        EXPECT_EQ(a.regime, bound.above) << bound.name;
        EXPECT_NEAR(*a.eta, *b.eta, 1e-6 * *b.eta) << bound.name;
        EXPECT_NEAR(a.lpae_dBA, b.lpae_dBA, 0.1) << bound.name;
    }
}

TEST(LiquidRegimes, CavitationStartsBeyondXfzAtP1WithoutAStep) {
    const noise::Result limits = noise::predictLiquid(annexWater(144000, 650));
    const double xFzp1 = *limits.xfzp1;
    // At 1000 kPa xFz is scaled by (600/1000)^(1/8).
    EXPECT_NEAR(xFzp1, *limits.xfz * std::pow(0.6, 0.125), 1e-15);
    const auto at = [&](double xF) {
        noise::LiquidInput in = annexWater(144000, 0);
        in.p2_kPa = in.p1_kPa - xF * (in.p1_kPa - in.pv_kPa);
        return noise::predictLiquid(in);
    };
    const noise::Result below = at(xFzp1 * (1 - 1e-9)), above = at(xFzp1 * (1 + 1e-9));
    EXPECT_EQ(below.regime, noise::Regime::Turbulent);
    EXPECT_EQ(above.regime, noise::Regime::Cavitating);
    EXPECT_FALSE(below.etaCav);
    EXPECT_NEAR(above.lpae_dBA, below.lpae_dBA, 1e-3);
    // Further in, cavitation dominates.
    const noise::Result deep = at(0.5 * (xFzp1 + 1));
    EXPECT_GT(*deep.etaCav, *deep.eta - *deep.etaCav);
    EXPECT_GT(deep.lpae_dBA, above.lpae_dBA + 10);
}

// What the result says it assumed, from the inputs left out.
TEST(Assumptions, NameEveryDefaultTaken) {
    noise::GasInput gas = annexGas(7992, 720);
    gas.an.reset();
    gas.pipe.rho_kgm3.reset();
    const noise::Result g = noise::predictGas(gas);
    EXPECT_EQ(g.assumptions, (std::vector<noise::Assumption>{noise::Assumption::StandardValveAn,
                                 noise::Assumption::OutletTemperatureIsInlet, noise::Assumption::SteelPipe}));
    noise::LiquidInput liquid = annexWater(108000, 800);
    liquid.c_ms.reset();
    const noise::Result l = noise::predictLiquid(liquid);
    EXPECT_EQ(l.assumptions, (std::vector<noise::Assumption>{noise::Assumption::WaterSpeedOfSound,
                                 noise::Assumption::SteelPipe, noise::Assumption::EstimatedXfz}));
    // The defaults are the annex's own values but for the pipe.
    liquid.c_ms = 1400;
    liquid.pipe = {107.1, 3.6, 7800, 5000};
    EXPECT_EQ(noise::predictLiquid(liquid).lpae_dBA, l.lpae_dBA);
}

struct ErrorRow {
    const char* name;
    noise::Result (*predict)();
    noise::ErrorKind kind;
    const char* field;
    const char* message;
};

const ErrorRow kErrors[] = {
    {"noWall",
        [] {
            noise::GasInput in = annexGas(7992, 720);
            in.pipe.tp_mm = 0;
            return noise::predictGas(in);
        },
        noise::ErrorKind::NotPositive, "tp", "tp: must be above zero, not 0"},
    {"pipeBelowValve", [] { return noise::predictGas(withValve(annexGas(7992, 720), 90, 100, 80)); },
        noise::ErrorKind::PipeBelowValve, "d2",
        "d2: the downstream pipe (80 mm) must not be narrower than the valve (100 mm)"},
    {"sonicOutlet", [] { return noise::predictGas(withValve(annexGas(4284, 50), 40, 100, 203.1)); },
        noise::ErrorKind::OutletSonic, "d",
        "d: the valve outlet Mach number is 1.19, above 1, where the prediction does not hold: the outlet is too "
        "small for this flow"},
    {"positiveAn",
        [] {
            noise::GasInput in = annexGas(7992, 720);
            in.an = 0.5;
            return noise::predictGas(in);
        },
        noise::ErrorKind::NotNegative, "an", "an: must be below zero, not 0.5"},
    {"noPressureDrop", [] { return noise::predictLiquid(annexWater(144000, 1000)); }, noise::ErrorKind::NoPressureDrop,
        "p2", "p2: must be below p1 (1000 kPa), not 1000 kPa"},
    {"flashing", [] { return noise::predictLiquid(annexWater(144000, 2.32)); }, noise::ErrorKind::Flashing, "p2",
        "p2: must be above pv (2.32 kPa) for the noise, not 2.32 kPa: the prediction does not cover flashing "
        "liquids"},
    {"xfzAboveOne", [] { return noise::predictLiquid(annexWater(144000, 650, 1.5)); }, noise::ErrorKind::AboveOne,
        "xfz", "xfz: must not be above 1, not 1.5"},
};

void PrintTo(const ErrorRow& row, std::ostream* os) { *os << row.name; }

class Errors : public testing::TestWithParam<ErrorRow> {};

TEST_P(Errors, NameTheFieldAndTheKind) {
    const ErrorRow& row = GetParam();
    try {
        row.predict();
        FAIL() << "no error";
    } catch (const noise::Error& e) {
        EXPECT_EQ(noise::errorKindName(e.kind()), noise::errorKindName(row.kind));
        EXPECT_EQ(e.field(), row.field);
        EXPECT_EQ(e.message(), row.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Noise, Errors, testing::ValuesIn(kErrors),
    [](const testing::TestParamInfo<ErrorRow>& info) { return std::string(info.param.name); });

// ---- From a sizing and its fields ------------------------------------------

// A reader of these texts, passed to one call.
auto readerOf(std::map<std::string, std::string, std::less<>> fields) {
    return [fields = std::move(fields)](std::string_view suffix) {
        const auto it = fields.find(suffix);
        return it == fields.end() ? std::string_view() : std::string_view(it->second);
    };
}

TEST(FromSizing, AskedForByTheWallThicknessAlone) {
    const iec::LiquidInput sizing{.p1_kPa = 1000,
        .p2_kPa = 650,
        .w_kgh = 144000,
        .rho_kgm3 = 997,
        .pv_kPa = 2.32,
        .pc_kPa = 22064,
        .fl = 0.92,
        .fd = 0.42,
        .d_mm = 100,
        .d2_mm = 107.1};
    const iec::Result sized = iec::sizeLiquid(sizing);
    EXPECT_FALSE(noise::liquidNoise(readerOf({}), '.', sizing, sized));
    // Blank is not given, in every noise field.
    EXPECT_FALSE(noise::liquidNoise(readerOf({{"tp", " "}, {"xfz", "   "}}), '.', sizing, sized));
    try {
        noise::liquidNoise(readerOf({{"rhop", "7800"}}), '.', sizing, sized);
        FAIL() << "no error";
    } catch (const noise::Error& e) {
        EXPECT_EQ(e.field(), "tp");
        EXPECT_EQ(e.kind(), noise::ErrorKind::Missing);
    }
    // A text in the last of the noise fields alone is read, and said.
    try {
        noise::liquidNoise(readerOf({{"xfz", "abc"}}), '.', sizing, sized);
        FAIL() << "no error";
    } catch (const iec::FieldErrors& e) {
        EXPECT_EQ(e.field(), "xfz");
        EXPECT_EQ(e.kind(), iec::ErrorKind::BadNumber);
    }
    // The fields read with the separator given, the Kv the sizing's.
    const std::optional<noise::Result> r =
        noise::liquidNoise(readerOf({{"tp", "3,6"}, {"c", "1400"}}), ',', sizing, sized);
    ASSERT_TRUE(r);
    noise::LiquidInput typed = annexWater(144000, 650);
    typed.kv = sized.kv;
    EXPECT_EQ(r->lpae_dBA, noise::predictLiquid(typed).lpae_dBA);
    // Every noise field sets an option of its own.
    const auto eachItsOwn = [](const auto& fields) {
        noise::Options options;
        for (const iec::Field& field : fields) {
            const auto member = noise::optionOf(field.suffix);
            ASSERT_NE(member, nullptr) << field.suffix;
            EXPECT_FALSE(options.*member) << field.suffix;
            options.*member = 1;
        }
    };
    eachItsOwn(noise::kGasFields);
    eachItsOwn(noise::kLiquidFields);
    EXPECT_EQ(noise::optionOf("d2"), nullptr);
}

TEST(FromSizing, NeedsTheValveAndItsPipe) {
    iec::GasInput sizing{.p1_kPa = 1000,
        .p2_kPa = 720,
        .w_kgh = 7992,
        .t_C = 176.85,
        .M_kgkmol = 19.8,
        .gamma = 1.22,
        .z = 1,
        .xt = 0.7,
        .fd = 0.296,
        .fl = 0.8,
        .d_mm = 100};
    const auto missingField = [&] {
        try {
            noise::gasNoise(readerOf({{"tp", "8"}}), '.', sizing, iec::sizeGas(sizing));
        } catch (const noise::Error& e) {
            EXPECT_EQ(e.kind(), noise::ErrorKind::Missing);
            return e.field();
        }
        return std::string("none");
    };
    EXPECT_EQ(missingField(), "d2");
    sizing.d2_mm = 203.1;
    sizing.fl.reset();
    EXPECT_EQ(missingField(), "fl");
    sizing.fl = 0.8;
    EXPECT_EQ(missingField(), "none");
}

// With an expander the gas takes FLP/FP (FLP with the inlet fittings
// only, here none), not FL.
TEST(FromSizing, GasWithFittingsTakesFlpOverFp) {
    iec::GasInput sizing{.p1_kPa = 1000,
        .p2_kPa = 800,
        .w_kgh = 5000,
        .t_C = 176.85,
        .M_kgkmol = 19.8,
        .gamma = 1.22,
        .z = 1,
        .xt = 0.7,
        .fd = 0.296,
        .fl = 0.9,
        .d_mm = 100,
        .d2_mm = 150};
    const iec::Result sized = iec::sizeGas(sizing);
    ASSERT_TRUE(sized.fp);
    const noise::Result r = *noise::gasNoise(readerOf({{"tp", "8"}}), '.', sizing, sized);
    const iec::Fittings f = iec::fittings(100, 100, 150);
    noise::GasInput typed{.w_kgh = 5000,
        .p1_kPa = 1000,
        .p2_kPa = 800,
        .t1_C = 176.85,
        .rho1_kgm3 = *sized.rho1_kgm3,
        .gamma = 1.22,
        .M_kgkmol = 19.8,
        .kv = sized.kv,
        .fl = iec::recoveryWithFittings(0.9, f, sized.kv, 100) / *sized.fp,
        .fd = 0.296,
        .d_mm = 100,
        .pipe = {.di_mm = 150, .tp_mm = 8}};
    EXPECT_EQ(r.lpae_dBA, noise::predictGas(typed).lpae_dBA);
    EXPECT_NE(typed.fl, 0.9);
}

}  // namespace
