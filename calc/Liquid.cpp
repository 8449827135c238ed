// Liquid Kv, old and new formula. Pressures are read in kPa and divided by
// 100 to bar; only the named quantities (ΔP, FF, ΔPc, Kv) are rounded.

#include "Calculations.h"

namespace kv {

float CalcDeltaPc(const Fields& f) {
    const Extended pvBar = div(f.read("pv"), 100);                           // C1
    const Extended pcBar = div(f.read("pc"), 100);                           // C2
    const float ff = single(sub(k0_96, mul(root(div(pvBar, pcBar)), k0_28)));  // C3
    const Extended fl = f.read("fl");                                        // C4
    const Extended fl2 = mul(fl, fl);
    const Extended p1Bar = div(f.read("p1"), 100);                           // C5
    const Extended pvFF = mul(div(f.read("pv"), 100), ff);                   // C6
    return single(mul(sub(p1Bar, pvFF), fl2));                               // C7
}

KvAndState olkv(const Fields& f) {
    const Extended p1 = f.read("p1");
    const Extended p2 = f.read("p2");
    const float deltaP = single(div(sub(p1, p2), 100));
    const Extended q = f.read("q");
    const Extended r = f.read("r");
    const float kv = single(mul(root(div(r, deltaP)), q));
    return {kv, FlowState::None};
}

KvAndState nlkv(const Fields& f) {
    const Extended p1 = f.read("p1");
    const Extended p2 = f.read("p2");
    const float deltaP = single(div(sub(p1, p2), 100));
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
