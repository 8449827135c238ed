#!/usr/bin/python3
"""Sizing by IEC 60534-2-1 against Debian's python3-fluids 1.0.22 and
python3-iapws, two independent implementations.

Generates cases of every kind (liquid and gas, without and with reducers,
turbulent and non-turbulent, choked and not, steam saturated and
superheated), sizes each with the probe (every number of the result,
17 digits) and compares every factor, not just Kv.

fluids is trusted only where it follows the standard. Where it does not,
the reference is assembled here from fluids' own factor functions
(loss_coefficient_piping, Reynolds_valve, Reynolds_factor, FF, the choked
tests) with the standard's procedure around them, and the check says why,
case by case:

  ρ0      fluids takes water at 15 ℃ as 999.10329 kg/m³, this program as the
          standard's 999.1: every liquid Kv of fluids is scaled by
          √(999.10329/999.1) before the comparison.
  loop    fluids stops its fittings loop at a 1 % step and reports FP, FLP
          and xTP of the first pass; here the loop runs to a fixed point
          within 1e-10, so those cases compare with the reference's fixed
          point, and fluids' Kv only to its 1 % loop.
  Y       with reducers fluids keeps Y with xT, while the standard puts xTP
          in both Y and the choked test: gas cases with reducers compare
          with the reference alone.
  trim    fluids takes full-size trim when Ci/d² > 0.016 N18, the reverse of
          the standard's rule; FR from fluids' Reynolds_factor is called here
          with the standard's rule.
  FR ≤ 1  fluids' full-trim laminar FR is not capped at 1; the reference
          caps it.
  result  in non-turbulent flow the result is the accepted trial Ci, in
          fluids as here; the non-turbulent equation's C at that Ci (C1/FR,
          never above Ci) is reported beside it as c_fr: both are compared,
          and liquid cases without reducers compare Kv with fluids' own
          sizing where its trim rule and FR agree with the standard's.
  gas C1  fluids divides the turbulent C (with Y) by FR; the standard has
          its own non-turbulent gas equation (from W or Qn, no Y), which the
          reference uses.
  gas Rev fluids forms Q/ν from the standard-volume flow and ν at inlet
          density; Q/ν at one state is W/μ, which the reference passes to
          Reynolds_valve as Q = W and ν = μ.
  n1 cap  fluids' full-trim n1 caps C/d² at 0.04; the cases keep C/d² below.
"""

import math
import random
import subprocess
import sys

from fluids.constants import R as R_J
from fluids.control_valve import (FF_critical_pressure_ratio_l, Reynolds_factor,
                                  Reynolds_valve, is_choked_turbulent_g,
                                  is_choked_turbulent_l, loss_coefficient_piping,
                                  size_control_valve_g, size_control_valve_l)
import fluids.control_valve as cv
from iapws import IAPWS97

N1, N2, N4, N5, N6, N8, N9, N18, N22, N27 = 0.1, 1.6e-3, 7.07e-2, 1.8e-3, 3.16, 1.10, 24.6, 0.865, 17.3, 0.775
RHO0 = 999.1
R = R_J  # kJ/(kmol K) has the same digits
TN, PN = 273.15, 101.325
RHO0_SCALE = math.sqrt(cv.rho0 / RHO0)  # our Kv over fluids'

failures = []
checked = 0


class Probe:
    """The probe's factors are the keys of iec::kResultFactors, read from the
    probe itself; any other key it prints is one of the few below."""
    NUMBERS = ("kv", "cv", "choked", "flashing", "fittingSteps", "reynoldsTrials")
    TEXTS = ("regime", "message", "field", "error")

    def __init__(self, command):
        self.factors = subprocess.run([*command, "--factors"], stdout=subprocess.PIPE, text=True,
                                      check=True).stdout.split()
        if len(self.factors) < 15 or len(set(self.factors)) != len(self.factors):
            raise SystemExit("the probe's factor table is not a list of keys: %r" % self.factors)
        self.p = subprocess.Popen([*command, "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True)

    def size(self, code, fields):
        line = code + " " + " ".join("%s=%r" % (k, v) for k, v in fields.items() if v is not None)
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        out = {"equations": []}
        while True:
            text = self.p.stdout.readline()
            if not text:
                raise SystemExit("the probe ended early on: " + line)
            text = text.rstrip("\n")
            if text == "end":
                return out
            key, _, value = text.partition("=")
            if key == "equation":
                out["equations"].append(value)
            elif key in self.TEXTS:
                out[key] = value
            elif key in self.NUMBERS or key in self.factors:
                out[key] = float(value)
            else:
                raise SystemExit("the probe printed a key it does not list: " + text)


def close(case, name, ours, theirs, rel):
    global checked
    checked += 1
    if ours is None or theirs is None:
        if ours is not theirs:
            failures.append("%s: %s ours %r, reference %r" % (case, name, ours, theirs))
        return
    if abs(ours - theirs) > rel * abs(theirs):
        failures.append("%s: %s ours %.17g, reference %.17g (rel %.3g)"
                        % (case, name, ours, theirs, abs(ours - theirs) / abs(theirs)))


def same(case, name, ours, theirs):
    global checked
    checked += 1
    if ours != theirs:
        failures.append("%s: %s ours %r, reference %r" % (case, name, ours, theirs))


# ---- the reference: fluids' factor functions, the standard's procedure ----

class NoFixedPoint(Exception):
    pass


def fixed_point(c0, f):
    """C = f(C) to 1e-12 relative; f returns (C, factors)."""
    c = c0
    for _ in range(20000):
        c_new, factors = f(c)
        if abs(c_new - c) <= 1e-13 * c_new:
            return c_new, factors
        if c_new > 1e3 * c0:
            raise NoFixedPoint()
        c = c_new
    raise RuntimeError("reference fixed point did not converge")


def non_turbulent(c_turbulent, c1, q_over_nu, fd, fl, d, D1):
    ci = 1.3 * c_turbulent
    for trial in range(1, 201):
        rev = Reynolds_valve(nu=1.0, Q=q_over_nu, D1=D1, FL=fl, Fd=fd, C=ci)
        full = ci / d**2 >= 0.016 * N18            # trim: the standard's rule
        fr = min(Reynolds_factor(FL=fl, C=ci, d=d, Rev=rev, full_trim=full), 1.0)  # FR ≤ 1
        if c1 / fr <= ci:
            return {"kv": ci, "ci": ci, "c_fr": c1 / fr, "rev": rev, "fr": fr, "trials": trial}
        ci *= 1.3
    raise RuntimeError("reference procedure found no Ci")


def liquid_reference(c):
    """The standard's liquid sizing from fluids' pieces, kPa, mm, m³/h."""
    p1, p2, pv, pc, fl = c["p1"], c["p2"], c["pv"], c["pc"], c["fl"]
    q = c["q"] if c.get("q") is not None else c["w"] / c["rho"]
    dP = p1 - p2
    rr = c["rho"] / RHO0
    FF = FF_critical_pressure_ratio_l(pv, pc)
    c1 = q / N1 * math.sqrt(rr / dP)
    choked0 = is_choked_turbulent_l(dP, p1, pv, FF, FL=fl)
    plain = q / (N1 * fl) * math.sqrt(rr / (p1 - FF * pv)) if choked0 else c1
    out = {"ff": FF, "choked": choked0, "kv": plain, "fp": None, "flp": None,
           "rev": None, "fr": None, "ci": None, "c_fr": None}
    d = c.get("d")
    if d is None:
        return out
    D1, D2 = c.get("d1") or d, c.get("d2") or d
    if D1 != d or D2 != d:
        loss = loss_coefficient_piping(d, D1, D2)
        loss_in = loss_coefficient_piping(d, D1) if d < D1 else 0.0

        def f(C):
            FP = 1 / math.sqrt(1 + loss / N2 * (C / d**2)**2)
            FLP = fl / math.sqrt(1 + fl**2 / N2 * loss_in * (C / d**2)**2)
            ch = is_choked_turbulent_l(dP, p1, pv, FF, FLP=FLP, FP=FP)
            C_new = q / (N1 * FLP) * math.sqrt(rr / (p1 - FF * pv)) if ch else c1 / FP
            return C_new, (FP, FLP, ch)

        C, (FP, FLP, ch) = fixed_point(plain, f)
        out.update(kv=C, fp=FP, flp=FLP, choked=ch)
    if c.get("mu") is None or c.get("fd") is None:
        return out
    q_over_nu = q / (c["mu"] * 1e-3 / c["rho"])
    rev = Reynolds_valve(nu=1.0, Q=q_over_nu, D1=D1, FL=fl, Fd=c["fd"], C=out["kv"])
    out["rev"] = rev
    if rev < 10000:
        nt = non_turbulent(plain, c1, q_over_nu, c["fd"], fl, d, D1)
        out.update(kv=nt["kv"], rev=nt["rev"], fr=nt["fr"], ci=nt["ci"], c_fr=nt["c_fr"], fp=None,
                   flp=None, choked=choked0, trials=nt["trials"])
    return out


def gas_reference(c, rho1=None, M=None, T=None, Z=None, gamma=None, mu=None):
    """The standard's compressible sizing; steam passes its inlet state."""
    p1, p2, xT = c["p1"], c["p2"], c["xt"]
    M = M if M is not None else c["m"]
    T = T if T is not None else c["t"] + 273.15
    gamma = gamma if gamma is not None else c["gamma"]
    dP, x, Fg = p1 - p2, (p1 - p2) / p1, gamma / 1.4
    if rho1 is not None:          # steam, eq. (6)
        K = c["w"] / (N6 * math.sqrt(p1 * rho1))
        c1 = c["w"] / N27 * math.sqrt(T / (dP * (p1 + p2) * M))
        W = c["w"]
    elif c.get("w") is not None:  # eq. (7)
        K = c["w"] / (N8 * p1) * math.sqrt(T * c["z"] / M)
        c1 = c["w"] / N27 * math.sqrt(T / (dP * (p1 + p2) * M))
        W = c["w"]
    else:                         # eq. (8)
        K = c["qn"] / (N9 * p1) * math.sqrt(M * T * c["z"])
        c1 = c["qn"] / N22 * math.sqrt(M * T / (dP * (p1 + p2)))
        W = c["qn"] * PN * M / (R * TN)

    def turbulent(FP, xTP):
        ch = is_choked_turbulent_g(x, Fg, xTP=xTP)
        Y = 2 / 3 if ch else 1 - x / (3 * Fg * xTP)
        return K / (FP * Y * math.sqrt(Fg * xTP if ch else x)), (FP, xTP, Y, ch)

    plain, (_, _, Y0, ch0) = turbulent(1.0, xT)
    out = {"x": x, "fgamma": Fg, "kv": plain, "y": Y0, "choked": ch0, "fp": None, "xtp": None,
           "rev": None, "fr": None, "ci": None, "c_fr": None}
    d = c.get("d")
    if d is None:
        return out
    D1, D2 = c.get("d1") or d, c.get("d2") or d
    if D1 != d or D2 != d:
        loss = loss_coefficient_piping(d, D1, D2)
        loss_in = loss_coefficient_piping(d, D1)

        def f(C):
            FP = 1 / math.sqrt(1 + loss / N2 * (C / d**2)**2)
            xTP = xT / FP**2 / (1 + xT * loss_in / N5 * (C / d**2)**2)
            return turbulent(FP, xTP)

        C, (FP, xTP, Y, ch) = fixed_point(plain, f)
        out.update(kv=C, fp=FP, xtp=xTP, y=Y, choked=ch)
    mu = mu if mu is not None else c.get("mu")
    if mu is None or c.get("fd") is None or c.get("fl") is None:
        return out
    q_over_nu = W / (mu * 1e-3)   # gas Rev: W/μ
    rev = Reynolds_valve(nu=1.0, Q=q_over_nu, D1=D1, FL=c["fl"], Fd=c["fd"], C=out["kv"])
    out["rev"] = rev
    if rev < 10000:
        nt = non_turbulent(plain, c1, q_over_nu, c["fd"], c["fl"], d, D1)
        out.update(kv=nt["kv"], rev=nt["rev"], fr=nt["fr"], ci=nt["ci"], c_fr=nt["c_fr"], fp=None,
                   xtp=None, y=Y0, choked=ch0)
    return out


# What the cases reached, so that a change of the generators cannot leave a
# branch unchecked.
reached = {"choked liquid": 0, "choked gas": 0, "choked with reducers": 0,
           "flashing": 0, "several trials": 0, "laminar": 0, "transitional": 0,
           "fittings steps > 5": 0}


# The probe's factor keys (Probe.factors), set once the probe runs.
FACTORS = []
# The medium's values, given or computed, which the references do not
# recompute; steam's are compared with iapws on their own.
MEDIUM = ("rho1", "gamma", "mu", "t1")


def compare(name, ours, ref, keys=None, rel=1e-9):
    """Without keys: Kv and every factor the reference states (None: must be
    absent), and no factor of ours that it leaves out."""
    if "error" in ours:
        failures.append("%s: error %s" % (name, ours.get("message")))
        return
    kind = "liquid" if "ff" in ours else "gas"
    reached["choked " + kind] += bool(ours["choked"])
    reached["choked with reducers"] += bool(ours["choked"]) and ours.get("fp") is not None
    reached["flashing"] += bool(ours["flashing"])
    reached["several trials"] += ours["reynoldsTrials"] > 1
    reached["fittings steps > 5"] += ours["fittingSteps"] > 5
    if ours["regime"] in reached:
        reached[ours["regime"]] += 1
    if keys is None:
        keys = ["kv"] + [k for k in FACTORS if k in ref]
        for k in FACTORS:
            if k in ours and k not in ref and k not in MEDIUM:
                failures.append("%s: %s ours %r, the reference does not state it" % (name, k, ours[k]))
    for k in keys:
        close(name, k, ours.get(k), ref.get(k), rel)
    same(name, "choked", bool(ours["choked"]), bool(ref["choked"]))


# ---- the cases -------------------------------------------------------------

def main(probe_command):
    probe = Probe(probe_command)
    FACTORS[:] = probe.factors
    rnd = random.Random(60534)
    u = rnd.uniform

    def liquid_case(reducers, laminar):
        d = rnd.choice([15, 25, 50, 80, 100, 150])
        pc = u(3000, 23000)
        p1 = u(200, 5000)
        c = {"p1": p1, "p2": p1 * u(0.05, 0.97), "rho": u(600, 1300),
             "pv": min(u(0, 0.4), 0.999 * pc / p1) * p1, "pc": pc, "fl": u(0.5, 0.98),
             "fd": u(0.1, 1.0), "d": d}
        if rnd.random() < 0.5:
            c["q"] = u(0.1, 3) * d * d / 100
        else:
            c["w"] = u(0.1, 3) * d * d / 100 * c["rho"]
        c["mu"] = u(1e3, 1e5) if laminar else u(0.2, 5)
        if laminar:  # small enough flows to stay below C/d² = 0.04
            c["q" if "q" in c else "w"] *= 1e-2
        if reducers:
            c["d1"] = d * u(1.0, 2.0)
            c["d2"] = d * u(1.0, 2.5)
        return c

    def gas_case(reducers, laminar):
        d = rnd.choice([15, 25, 50, 80, 100])
        p1 = u(150, 5000)
        c = {"p1": p1, "p2": p1 * u(0.1, 0.98), "t": u(-50, 400), "m": u(2, 120),
             "gamma": u(1.05, 1.67), "z": u(0.8, 1.05), "xt": u(0.2, 0.84), "fl": u(0.5, 0.98),
             "fd": u(0.05, 1.0), "d": d}
        # Flows for C/d² from 0.001 to 0.03 Kv/mm² (far less when laminar).
        qn = u(1e-4, 3e-3) * d * d * p1 * (1e-3 if laminar else 1)
        if rnd.random() < 0.5:
            c["qn"] = qn
        else:
            c["w"] = qn * c["m"] / 22.4
        c["mu"] = u(0.005, 0.1) * (30 if laminar else 1)
        if reducers:
            c["d1"] = d * u(1.0, 2.0)
            c["d2"] = d * u(1.0, 2.5)
        return c

    # Liquid and gas without diameters and without reducers: fluids' own
    # sizing follows the standard there (ρ0 aside), factor for factor.
    for i in range(60):
        c = liquid_case(False, False)
        for k in ("fd", "mu", "d"):
            c.pop(k)
        ours = probe.size("liquid", c)
        q = c["q"] if "q" in c else c["w"] / c["rho"]
        f = size_control_valve_l(rho=c["rho"], Psat=c["pv"] * 1e3, Pc=c["pc"] * 1e3, mu=1e-3,
                                 P1=c["p1"] * 1e3, P2=c["p2"] * 1e3, Q=q / 3600, FL=c["fl"],
                                 full_output=True)
        theirs = {"kv": f["Kv"] * RHO0_SCALE, "ff": f["FF"], "choked": f["choked"]}
        compare("liquid bare %d" % i, ours, theirs, ["kv", "ff"], 1e-13)
        compare("liquid bare %d reference" % i, ours, liquid_reference(c), rel=1e-13)

    for i in range(60):
        c = gas_case(False, False)
        for k in ("fd", "mu", "d"):
            c.pop(k)
        ours = probe.size("gas", c)
        ref = gas_reference(c)
        compare("gas bare %d reference" % i, ours, ref, rel=1e-13)
        if "qn" in c:
            f = size_control_valve_g(T=c["t"] + 273.15, MW=c["m"], mu=1e-5, gamma=c["gamma"],
                                     Z=c["z"], P1=c["p1"] * 1e3, P2=c["p2"] * 1e3,
                                     Q=c["qn"] / 3600, xT=c["xt"], full_output=True)
            compare("gas bare %d fluids" % i, ours,
                    {"kv": f["Kv"], "y": f["Y"], "choked": f["choked"]}, ["kv", "y"], 1e-13)

    # Valve of the pipe's size with the Reynolds number: fluids again, with
    # its Rev; the liquid flows are turbulent here.
    for i in range(40):
        c = liquid_case(False, False)
        ours = probe.size("liquid", c)
        q = c["q"] if "q" in c else c["w"] / c["rho"]
        d = c["d"] / 1000
        f = size_control_valve_l(rho=c["rho"], Psat=c["pv"] * 1e3, Pc=c["pc"] * 1e3,
                                 mu=c["mu"] * 1e-3, P1=c["p1"] * 1e3, P2=c["p2"] * 1e3,
                                 Q=q / 3600, D1=d, D2=d, d=d, FL=c["fl"], Fd=c["fd"],
                                 full_output=True)
        if f["Rev"] <= 10000:
            continue
        # fluids' Rev is at its own Kv (with its ρ0): here at ours.
        kv = f["Kv"] * RHO0_SCALE
        theirs = {"kv": kv, "ff": f["FF"], "choked": f["choked"],
                  "rev": Reynolds_valve(nu=c["mu"] * 1e-3 / c["rho"], Q=q, D1=c["d"], FL=c["fl"],
                                        Fd=c["fd"], C=kv)}
        compare("liquid sized %d" % i, ours, theirs, ["kv", "ff", "rev"], 1e-12)
        same("liquid sized %d" % i, "regime", ours["regime"], "turbulent")

    # Reducers, turbulent: the fixed point of the reference; fluids' Kv to
    # its 1 % loop.
    for i in range(60):
        c = liquid_case(True, False)
        ours = probe.size("liquid", c)
        ref = liquid_reference(c)
        if "error" in ours:
            failures.append("liquid reducers %d: %s" % (i, ours["message"]))
            continue
        compare("liquid reducers %d" % i, ours, ref)
        q = c["q"] if "q" in c else c["w"] / c["rho"]
        f = size_control_valve_l(rho=c["rho"], Psat=c["pv"] * 1e3, Pc=c["pc"] * 1e3,
                                 mu=c["mu"] * 1e-3, P1=c["p1"] * 1e3, P2=c["p2"] * 1e3,
                                 Q=q / 3600, D1=c["d1"] / 1e3, D2=c["d2"] / 1e3, d=c["d"] / 1e3,
                                 FL=c["fl"], Fd=c["fd"], full_output=True)
        if "warning" not in f and ref["rev"] > 10000:
            close("liquid reducers %d fluids' 1 %% loop" % i, "kv", ours["kv"],
                  f["Kv"] * RHO0_SCALE, 0.03)

    solved = 0
    for i in range(60):
        c = gas_case(True, False)
        ours = probe.size("gas", c)
        try:
            ref = gas_reference(c)
        except NoFixedPoint:
            # The reducers alone need more than the pressure drop: both
            # must find no C.
            same("gas reducers %d" % i, "error", ours.get("error"), "NoFixedPoint")
            continue
        solved += 1
        compare("gas reducers %d" % i, ours, ref)
    if solved < 50:
        failures.append("only %d gas cases with reducers have a solution" % solved)

    # Non-turbulent flow: the reference procedure on fluids' Rev and FR.
    for i in range(60):
        c = liquid_case(rnd.random() < 0.3, True)
        ours = probe.size("liquid", c)
        ref = liquid_reference(c)
        if ref["fr"] is None:
            continue
        compare("liquid non-turbulent %d" % i, ours, ref)
        same("liquid non-turbulent %d" % i, "trials", ours.get("reynoldsTrials"),
             float(ref["trials"]))
    for i in range(60):
        c = gas_case(rnd.random() < 0.3, True)
        ours = probe.size("gas", c)
        ref = gas_reference(c)
        if ref["fr"] is None:
            continue
        compare("gas non-turbulent %d" % i, ours, ref)

    # Steam: the inlet state against python3-iapws, then the compressible
    # sizing from it.
    for i in range(60):
        p1 = u(100, 15000)
        d = rnd.choice([25, 50, 80, 100, 150])
        c = {"p1": p1, "p2": p1 * u(0.1, 0.95), "w": u(1e-4, 3e-3) * d * d * p1,
             "xt": u(0.2, 0.84), "fd": u(0.1, 1), "fl": u(0.5, 0.98), "d": d}
        if rnd.random() < 0.3:
            c["d1"] = c["d"] * u(1, 2)
        saturated = rnd.random() < 0.4
        st = IAPWS97(P=p1 / 1000, x=1) if saturated else None
        if not saturated:
            Ts = IAPWS97(P=p1 / 1000, x=1).T
            c["t"] = Ts - 273.15 + u(1, 300)
            st = IAPWS97(P=p1 / 1000, T=c["t"] + 273.15)
        ours = probe.size("steam", c)
        if "error" in ours:
            failures.append("steam %d: %s" % (i, ours["message"]))
            continue
        close("steam %d" % i, "rho1", ours["rho1"], st.rho, 1e-9)
        close("steam %d" % i, "gamma", ours["gamma"], st.cp / st.cv, 1e-9)
        close("steam %d" % i, "mu", ours["mu"], st.mu * 1e3, 1e-9)
        close("steam %d" % i, "t1", ours["t1"] + 273.15, st.T, 1e-9)
        ref = gas_reference(c, rho1=ours["rho1"], M=18.015268, T=ours["t1"] + 273.15,
                            gamma=ours["gamma"], mu=ours["mu"])
        compare("steam %d" % i, ours, ref)

    # Transitional flow without reducers, against fluids' own sizing, which
    # also yields the accepted trial Ci. Where this program accepts the
    # first trial, 1.3 C, fluids does too (its FR, from its trim rule, is
    # the higher one in these cases), so the two Kv are the same number.
    first_trial = 0
    for i in range(40):
        c = liquid_case(False, False)
        c["mu"] = u(5, 500)
        ours = probe.size("liquid", c)
        compare("liquid transitional %d reference" % i, ours, liquid_reference(c))
        if ours["reynoldsTrials"] != 1:
            continue
        first_trial += 1
        q = c["q"] if "q" in c else c["w"] / c["rho"]
        d = c["d"] / 1e3
        f = size_control_valve_l(rho=c["rho"], Psat=c["pv"] * 1e3, Pc=c["pc"] * 1e3,
                                 mu=c["mu"] * 1e-3, P1=c["p1"] * 1e3, P2=c["p2"] * 1e3,
                                 Q=q / 3600, D1=d, D2=d, d=d, FL=c["fl"], Fd=c["fd"],
                                 full_output=True)
        close("liquid transitional %d fluids" % i, "kv", ours["kv"], f["Kv"] * RHO0_SCALE, 1e-12)
    if first_trial < 10:
        failures.append("only %d transitional cases accept the first trial" % first_trial)

    for what, n in reached.items():
        if n < 3:
            failures.append("only %d cases reached: %s" % (n, what))
    probe.p.stdin.close()
    probe.p.wait()
    for f in failures[:60]:
        print(f)
    print("%d comparisons, %d failures; cases reached: %r" % (checked, len(failures), reached))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
