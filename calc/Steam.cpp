// Saturated and superheated steam Kv, old and new formula. Here the
// pressures in bar, the flow, the temperature and FL are all singles.
// The helpers are always inlined, as the checked operations are
// (Extended.h): their extended operands would go through memory.

#include "Calculations.h"

namespace kv {
namespace {

[[gnu::always_inline]] inline Extended cube(Extended y) { return mul(mul(y, y), y); }

// 1/√((P1b + P2b)·ΔP) for saturated steam; the superheat factor over the
// same root for superheated steam. The factor cannot fail, so forming it
// before the root changes no error a user sees.
[[gnu::always_inline]] inline Extended overRootOfSumDeltaP(Extended factor, float p1b, float p2b, float deltaP) {
    const Extended r = root(mul(add(p1b, p2b), deltaP));
    return div(factor, r);
}

// 1/((y − 0.148y³)·(P1b·FLs)), or the superheat factor over the same.
[[gnu::always_inline]] inline Extended overChokedTerm(Extended factor, float y, float p1b, float fls) {
    const Extended term = sub(y, mul(cube(y), k0_148));
    return div(factor, mul(term, mul(p1b, fls)));
}

[[gnu::always_inline]] inline Extended superheatFactor(float t) { return add(mul(k0_0013, t), 1); }

// The choked branch's fresh readings of FL, then P1, for CalcY.
[[gnu::always_inline]] inline float chokedY(const Fields& f, float deltaP) {
    const float fl = single(f.read("fl"));
    const float p1 = single(f.read("p1"));
    return CalcY(deltaP, fl, p1);
}

// The first reads of obhqt, ogrqt and ngrqt: ΔP from the two kPa values,
// then P1 and P2 again in bar, and the flow, each rounded to single.
struct PressuresAndFlow {
    float deltaP;
    float p1b;
    float p2b;
    float g;
};

[[gnu::always_inline]] inline PressuresAndFlow readPressuresAndFlow(const Fields& f) {
    const Extended p1 = f.read("p1");
    const Extended p2 = f.read("p2");
    const float deltaP = single(bar(sub(p1, p2)));
    const float p1b = single(bar(f.read("p1")));
    const float p2b = single(bar(f.read("p2")));
    const float g = single(f.read("gs"));
    return {deltaP, p1b, p2b, g};
}

}  // namespace

// kv = Gs / 13.8 P1 when ΔP/P1 ≥ 0.5 (choked), else
// kv = Gs/16 · 1 / √(ΔP(P1 + P2)).
KvAndState obhqt(const Fields& f) {
    const auto [deltaP, p1b, p2b, g] = readPressuresAndFlow(f);

    if (div(deltaP, p1b) < 0.5L) {
        const float kv = single(mul(overRootOfSumDeltaP(1, p1b, p2b, deltaP), div(g, 16)));
        return {kv, FlowState::Normal};
    }
    const float kv = single(div(g, mul(k13_8, p1b)));
    return {kv, FlowState::Choked};
}

// kv = Gs / 13.8 P1 · 1 / FL (y − 0.148 y³) when ΔP/P1 ≥ 0.5 FL² (choked),
// else kv = Gs/16 · 1 / √(ΔP(P1 + P2)).
KvAndState nbhqt(const Fields& f) {
    const float p1b = single(bar(f.read("p1")));
    const float p2b = single(bar(f.read("p2")));
    const float g = single(f.read("gs"));
    const float fls = single(f.read("fl"));
    // Here ΔP is the difference of the two pressures already in bar.
    const float deltaP = single(sub(p1b, p2b));
    const Extended ratio = div(deltaP, p1b);

    if (ratio < mul(mul(fls, fls), 0.5L)) {
        const float kv = single(mul(overRootOfSumDeltaP(1, p1b, p2b, deltaP), div(g, 16)));
        return {kv, FlowState::Normal};
    }
    const float y = chokedY(f, deltaP);
    const float kv = single(mul(overChokedTerm(1, y, p1b, fls), div(g, k13_8)));
    return {kv, FlowState::Choked};
}

// kv = Gs/16 · (1 + 0.0013 tsh) / √(ΔP(P1 + P2)) for every flow state; the
// picture's choked row is shown but not used.
KvAndState ogrqt(const Fields& f) {
    const auto [deltaP, p1b, p2b, g] = readPressuresAndFlow(f);
    const float t = single(f.read("tsh"));

    // No flow-state test: this formula serves every input.
    const float kv = single(mul(overRootOfSumDeltaP(superheatFactor(t), p1b, p2b, deltaP), div(g, 16)));
    return {kv, FlowState::None};
}

// kv = Gs/13.8 · (1 + 0.0013 tsh) / P1 FL (y − 0.148 y³) when
// ΔP/P1 ≥ 0.5 FL² (choked), else kv = Gs/16 · (1 + 0.0013 tsh) / √(ΔP(P1 + P2)).
KvAndState ngrqt(const Fields& f) {
    const auto [deltaP, p1b, p2b, g] = readPressuresAndFlow(f);
    const float t = single(f.read("tsh"));
    const float fls = single(f.read("fl"));
    const Extended ratio = div(deltaP, p1b);

    if (ratio < mul(mul(fls, fls), 0.5L)) {
        const float kv = single(mul(overRootOfSumDeltaP(superheatFactor(t), p1b, p2b, deltaP), div(g, 16)));
        return {kv, FlowState::Normal};
    }
    const float y = chokedY(f, deltaP);
    const float kv = single(mul(overChokedTerm(superheatFactor(t), y, p1b, fls), div(g, k13_8)));
    return {kv, FlowState::Choked};
}

}  // namespace kv
