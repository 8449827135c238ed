// Gas Kv, old and new formula. Field values stay extended unless a step
// names single(…).
// The helpers are always inlined, as the checked operations are
// (Extended.h): their extended operands would go through memory.

#include "Calculations.h"

namespace kv {
namespace {

// kv = QN/380 √(rN(273 + t) / ΔP(P1 + P2)), the normal flow of both gas
// formulas. It reads Qn, rn, t, then P1 and P2 again.
[[gnu::always_inline]] inline float gasNormalFlow(const Fields& f, float deltaP) {
    const Extended qn380 = div(f.read("qn"), 380);
    const Extended rn = f.read("rn");
    const Extended tRn = mul(add(f.read("t"), 273), rn);
    const Extended p1 = f.read("p1");
    const Extended p2 = f.read("p2");
    const Extended sumDeltaP = mul(bar(add(p2, p1)), deltaP);
    return single(mul(root(div(tRn, sumDeltaP)), qn380));
}

}  // namespace

// kv = QN/330 √(rN(273 + t)) / P1 when ΔP/P1 ≥ 0.5 (choked), else the
// normal-flow formula.
KvAndState oqkv(const Fields& f) {
    const Extended p1 = f.read("p1");
    const Extended p2 = f.read("p2");
    const float deltaP = single(bar(sub(p1, p2)));
    const Extended ratio = div(deltaP, bar(f.read("p1")));

    if (ratio < 0.5L) {
        const float kv = gasNormalFlow(f, deltaP);
        return {kv, FlowState::Normal};
    }
    // Choked; the ratio at exactly 0.5 counts as choked.
    const Extended qn330 = div(f.read("qn"), 330);
    const Extended rn = f.read("rn");
    const Extended c = root(mul(add(f.read("t"), 273), rn));  // before P1 is read again
    const Extended p1Bar = bar(f.read("p1"));
    const float kv = single(mul(div(c, p1Bar), qn330));
    return {kv, FlowState::Choked};
}

// kv = Qn/330 √(rn(273 + t)) / P1 FL (y − 0.148 y³) when ΔP/P1 ≥ 0.5 FL²
// (choked), else the normal-flow formula.
KvAndState nqkv(const Fields& f) {
    const Extended p1 = f.read("p1");
    const Extended p2 = f.read("p2");
    const float deltaP = single(bar(sub(p1, p2)));
    const Extended fl = f.read("fl");
    const Extended limit = mul(mul(fl, fl), 0.5L);
    const Extended ratio = div(deltaP, bar(f.read("p1")));

    if (limit > ratio) {
        const float kv = gasNormalFlow(f, deltaP);
        return {kv, FlowState::Normal};
    }
    // Choked, including a ratio equal to the limit.
    const Extended rn = f.read("rn");
    const float c = single(root(mul(add(f.read("t"), 273), rn)));
    const float flS = single(f.read("fl"));
    const float p1S = single(f.read("p1"));
    const float y = CalcY(deltaP, flS, p1S);
    const Extended term = sub(y, mul(mul(mul(y, y), y), k0_148));
    const Extended p1Bar = bar(f.read("p1"));
    const Extended flAgain = f.read("fl");
    const float d = single(mul(mul(flAgain, p1Bar), term));
    const Extended qn330 = div(f.read("qn"), 330);
    const float kv = single(mul(qn330, div(c, d)));
    return {kv, FlowState::Choked};
}

}  // namespace kv
