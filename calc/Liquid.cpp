// Liquid Kv, old and new formula. Pressures are read in kPa and turned into
// bar; only the named quantities (ΔP, FF, ΔPc, Kv) are rounded to single.

#include "Calculations.h"

namespace kv {

// ΔPc = FL²(P1 − FF·Pv), with FF = 0.96 − 0.28 √(Pv/Pc). It reads Pv, Pc, FL,
// then P1 and Pv again: a bad Pc is reported before FL is looked at.
float CalcDeltaPc(const Fields& f) {
    const Extended pvBar = bar(f.read("pv"));
    const Extended pcBar = bar(f.read("pc"));
    // The root of the quotient of the two bar values, not of Pv/Pc.
    const float ff = single(sub(k0_96, mul(root(div(pvBar, pcBar)), k0_28)));
    const Extended fl = f.read("fl");
    const Extended fl2 = mul(fl, fl);
    const Extended p1Bar = bar(f.read("p1"));
    const Extended pvFF = mul(bar(f.read("pv")), ff);
    return single(mul(sub(p1Bar, pvFF), fl2));
}

// kv = Q √(r / ΔP), one formula for every flow state.
KvAndState olkv(const Fields& f) {
    const Extended p1 = f.read("p1");
    const Extended p2 = f.read("p2");
    const float deltaP = single(bar(sub(p1, p2)));
    const Extended q = f.read("q");
    const Extended r = f.read("r");
    const float kv = single(mul(root(div(r, deltaP)), q));
    return {kv, FlowState::None};
}

// kv = Q √(r / ΔPc) when ΔP ≥ ΔPc (choked), else kv = Q √(r / ΔP).
KvAndState nlkv(const Fields& f) {
    const Extended p1 = f.read("p1");
    const Extended p2 = f.read("p2");
    const float deltaP = single(bar(sub(p1, p2)));
    const float deltaPc = CalcDeltaPc(f);
    // Both are singles, so equality is exact; it counts as choked.
    const bool choked = deltaP >= deltaPc;
    const float divisor = choked ? deltaPc : deltaP;
    const Extended q = f.read("q");
    const Extended r = f.read("r");
    const float kv = single(mul(root(div(r, divisor)), q));
    return {kv, choked ? FlowState::Choked : FlowState::Normal};
}

}  // namespace kv
