#!/usr/bin/python3
"""Valve noise against Debian's python3-fluids (control_valve_noise_g_2011,
control_valve_noise_l_2015) and python3-iapws, independent implementations
of IEC 60534-8-3 and IEC 60534-8-4 that reproduce the standards' annex
examples.

Generates gas, steam and liquid cases over every regime (gas I to V, with
and without the expander's noise above M2 = 0.3; liquid turbulent and
cavitating, xFz typed and estimated), predicts each with the probe and
compares LpAe,1m within 0.5 dB(A), and the regime with the one the
standard's pressure ratios give.

Where this program departs from fluids, the standard holds, and the check
says so case by case:

  flashing  below pv the liquid flashes, which IEC 60534-8-4 does not cover;
            fluids evaluates its equations there all the same, the probe
            refuses the case (error Flashing, field p2).
  Mo > 1    a valve outlet Mach number above 1 is outside IEC 60534-8-3's
            method; fluids evaluates it, the probe refuses (OutletSonic).
  air       fluids' liquid default for the air around the pipe is
            1.2 kg/m³; the annex examples and this program take 1.293, so
            the air is passed to fluids.
  Cv        fluids converts Kv with 1.1560992, this program with 1.1561:
            fluids is given the Kv whose Cv is the probe's.
  steam     fluids has no steam: it gets the probe's inputs, the molar mass
            of water and ρ1 and γ from IAPWS-IF97 (python3-iapws).
"""

import math
import random
import subprocess
import sys

from fluids.control_valve import control_valve_noise_g_2011, control_valve_noise_l_2015
from iapws import IAPWS97

CV_PER_KV = 1.1561
FLUIDS_CV_PER_KV = 1.1560992283536566
R = 8314.462618  # J/(kmol K)
TOLERANCE_DB = 0.5

failures = []
checked = 0
worst = 0.0


class Probe:
    def __init__(self, command):
        self.p = subprocess.Popen([*command, "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def predict(self, code, fields):
        line = code + " " + " ".join("%s=%r" % (k, v) for k, v in fields.items() if v is not None)
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        out = {}
        while True:
            text = self.p.stdout.readline()
            if not text:
                raise SystemExit("the probe ended early on: " + line)
            text = text.rstrip("\n")
            if text == "end":
                return out
            key, _, value = text.partition("=")
            out[key] = value if key in ("regime", "error", "field", "message") else float(value)


def compare(case, ours, theirs):
    global checked, worst
    checked += 1
    if "error" in ours:
        failures.append("%s: the probe refused: %s" % (case, ours["message"]))
        return
    diff = abs(ours["lpae"] - theirs)
    worst = max(worst, diff)
    if not diff <= TOLERANCE_DB:
        failures.append("%s: LpAe,1m ours %.6f, fluids %.6f dB(A)" % (case, ours["lpae"], theirs))


def refused(case, ours, kind, field):
    global checked
    checked += 1
    if ours.get("error") != kind or ours.get("field") != field:
        failures.append("%s: expected error %s on %s, got %r" % (case, kind, field, ours))


def same(case, name, ours, theirs):
    global checked
    checked += 1
    if ours != theirs:
        failures.append("%s: %s ours %r, reference %r" % (case, name, ours, theirs))


def gas_regime(x, gamma, fl):
    """The regime by the standard's pressure ratios."""
    e = gamma / (gamma - 1)
    xvcc = 1 - (2 / (gamma + 1)) ** e
    xc = fl * fl * xvcc
    alpha = (1 - xvcc) / (1 - xc)
    xb = 1 - (1 / gamma) ** e / alpha
    xce = 1 - 1 / (22 * alpha)
    for name, bound in (("I", xc), ("II", xvcc), ("III", xb), ("IV", xce)):
        if x <= bound:
            return name
    return "V"


def gas_case(probe, rnd, name, steam):
    p1 = rnd.uniform(200, 8000)  # kPa
    # A third beyond xCE's usual range, where regime V lies.
    x = rnd.uniform(0.03, 0.97) if rnd.random() < 0.67 else rnd.uniform(0.93, 0.99)
    p2 = p1 * (1 - x)
    if steam:
        t_sat = IAPWS97(P=p1 / 1000, x=1).T
        T1 = t_sat + rnd.uniform(5, 200)
        state = IAPWS97(P=p1 / 1000, T=T1)
        rho1, gamma, M = state.rho, state.cp / state.cv, 18.015268
    else:
        T1 = rnd.uniform(230, 750)
        gamma = rnd.uniform(1.1, 1.67)
        M = rnd.uniform(2, 70)
        rho1 = p1 * 1e3 * M / (R * T1) * rnd.uniform(0.95, 1.05)  # Z about 1
    fl = rnd.uniform(0.55, 0.95)
    fd = rnd.uniform(0.1, 1.0)
    d = rnd.choice([25, 40, 50, 80, 100, 150, 200, 250, 300])
    di = d * rnd.choice([1.0, 1.0, 1.25, 1.5, 2.0])
    tp = rnd.uniform(3, 15)
    rhop = rnd.choice([None, 7800, 8000, 2700])
    cp = 5000 if rhop is None else rnd.uniform(3000, 6000)
    an = rnd.choice([None, -3.8, -4.2, -3.3])
    stp = rnd.choice([None, 0.2, 0.15, 0.3])
    # A flow the valve passes: W = N6 C Y √(x p1 ρ1), x at most Fγ xT.
    # Far beyond choking the outlet passes little: a small valve in its body.
    kv = d * d * rnd.uniform(0.002, 0.02) * (0.2 if x > 0.9 else 1)
    xt = rnd.uniform(0.4, 0.8)
    fgamma = gamma / 1.4
    xs = min(x, fgamma * xt)
    w = 3.16 * kv * (1 - xs / (3 * fgamma * xt)) * math.sqrt(xs * p1 * rho1)  # kg/h
    fields = {"w": w, "p1": p1, "p2": p2, "t1": T1 - 273.15, "rho1": rho1, "gamma": gamma, "m": M, "kv": kv,
              "fl": fl, "fd": fd, "d": d, "di": di, "tp": tp, "rhop": rhop, "cp": None if rhop is None else cp,
              "an": an, "stp": stp}
    ours = probe.predict("gas", fields)
    m = w / 3600
    rho2 = rho1 * p2 / p1
    c2 = math.sqrt(gamma * R * T1 / M)
    mo = 4 * m / (math.pi * (d / 1e3) ** 2 * rho2 * c2)
    if mo > 1:
        refused(name, ours, "OutletSonic", "d")
        return "refused"
    theirs = control_valve_noise_g_2011(
        m=m, P1=p1 * 1e3, P2=p2 * 1e3, T1=T1, rho=rho1, gamma=gamma, MW=M,
        Kv=kv * CV_PER_KV / FLUIDS_CV_PER_KV, d=d / 1e3, Di=di / 1e3, t_pipe=tp / 1e3, Fd=fd, FL=fl,
        rho_pipe=7800.0 if rhop is None else rhop, c_pipe=cp, rho_air=1.293, c_air=343.0,
        An=-3.8 if an is None else an, Stp=0.2 if stp is None else stp)
    compare(name, ours, theirs)
    same(name, "regime", ours.get("regime"), gas_regime(x, gamma, fl))
    return ours.get("regime", "") + (" expander" if "noise_lpir" in ours else "")


def liquid_case(probe, rnd, name, flashing=False):
    p1 = rnd.uniform(200, 6000)
    pv = rnd.uniform(0.5, 0.4 * p1)
    p2 = rnd.uniform(0.1, 0.99) * pv if flashing else pv + rnd.uniform(0.01, 0.98) * (p1 - pv)
    rho = rnd.uniform(600, 1100)
    c = rnd.choice([None, 1400, rnd.uniform(900, 1600)])
    fl = rnd.uniform(0.5, 0.95)
    fd = rnd.uniform(0.1, 1.0)
    d = rnd.choice([25, 40, 50, 80, 100, 150, 200, 250, 300])
    di = d * rnd.choice([1.0, 1.07, 1.25, 1.5])
    tp = rnd.uniform(2, 12)
    rhop = rnd.choice([None, 7800, 8000])
    xfz = rnd.choice([None, None, rnd.uniform(0.15, 0.6)])
    an = rnd.choice([None, -4.6, -4.3, -4.0])
    kv = d * d * rnd.uniform(0.002, 0.02)
    dp = min(p1 - p2, fl * fl * (p1 - 0.96 * pv))
    w = 0.1 * kv * math.sqrt(dp / (rho / 999.1)) * rho  # kg/h
    fields = {"w": w, "p1": p1, "p2": p2, "pv": pv, "rho": rho, "kv": kv, "fl": fl, "fd": fd, "d": d, "di": di,
              "tp": tp, "rhop": rhop, "c": c, "xfz": xfz, "an": an}
    ours = probe.predict("liquid", fields)
    if flashing:
        refused(name, ours, "Flashing", "p2")
        return "refused"
    theirs = control_valve_noise_l_2015(
        m=w / 3600, P1=p1 * 1e3, P2=p2 * 1e3, Psat=pv * 1e3, rho=rho, c=1400.0 if c is None else c,
        Kv=kv * CV_PER_KV / FLUIDS_CV_PER_KV, d=d / 1e3, Di=di / 1e3, FL=fl, Fd=fd, t_pipe=tp / 1e3,
        rho_pipe=7800.0 if rhop is None else rhop, c_pipe=5000.0, rho_air=1.293, c_air=343.0, xFz=xfz,
        An=-4.6 if an is None else an)
    compare(name, ours, theirs)
    return ours.get("regime", "")


def main():
    probe = Probe(sys.argv[1:])
    rnd = random.Random(60534)
    seen = {}
    for i in range(130):
        kind = gas_case(probe, rnd, "gas %d" % i, steam=False)
        seen["gas " + kind] = seen.get("gas " + kind, 0) + 1
    for i in range(60):
        kind = gas_case(probe, rnd, "steam %d" % i, steam=True)
        seen["steam " + kind] = seen.get("steam " + kind, 0) + 1
    for i in range(120):
        kind = liquid_case(probe, rnd, "liquid %d" % i)
        seen["liquid " + kind] = seen.get("liquid " + kind, 0) + 1
    for i in range(5):
        liquid_case(probe, rnd, "flashing %d" % i, flashing=True)
    # Every regime and both refusals must be among the cases, or the grid
    # does not test what it claims.
    for wanted in ("gas I", "gas II", "gas III", "gas IV", "gas V", "gas refused", "liquid turbulent",
                   "liquid cavitating", "steam I", "steam V"):
        if not any(k.startswith(wanted) for k in seen):
            failures.append("no case of " + wanted)
    if not any("expander" in k for k in seen):
        failures.append("no case with the expander's noise")
    print("cases: " + ", ".join("%s %d" % kv for kv in sorted(seen.items())))
    print("%d checks, largest LpAe,1m difference %.3g dB(A)" % (checked, worst))
    if failures:
        print("\n".join(failures[:40]))
        print("%d failures" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
