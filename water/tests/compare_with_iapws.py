#!/usr/bin/env python3
"""Compares the water-substance library with python3-iapws.

iapws implements the same formulations (IF97 regions 1, 2 and 4 and the
2008 viscosity with mu2 = 1 in its IAPWS97 class), so on regions 1 and 2 and
the saturation line the two must agree to rounding. Where this library
departs on purpose, the check says so:
  - iapws computes region 1, 3 and 5 states as steam; steamAt refuses them
    with a RangeError of kind Liquid, NearCritical or TooHot, and the test
    checks the kind matches iapws's region;
  - liquidAt takes region 1 only: iapws's region 2 and 3 states are refused
    as Vapour below the saturation pressure (or below 16.529 MPa above
    350 °C) and as TooHotLiquid above 350 °C;
  - a temperature up to 0.05 K below the saturation temperature is saturated
    vapour here, compressed liquid (region 1) in iapws;
  - saturated vapour above 16.529 MPa lies in region 3, which iapws solves
    and this library refuses (NearCritical);
  - iapws's saturated states start at the triple point (611.657 Pa), this
    library's at IF97's 0 °C end of the line (611.213 Pa);
  - gamma here is cp/cv, iapws's cp_cv (iapws's own gamma is the isentropic
    exponent, a different quantity).

Usage: compare_with_iapws.py PROBE..., where PROBE is the kvcalc_water_probe
executable, after a launcher (such as Wine) if it needs one.
"""

import subprocess
import sys

from iapws import IAPWS97
from iapws._iapws import _Viscosity
from iapws.iapws97 import Ps_623, Pt, _Bound_TP, _PSat_T, _Region1, _TSat_P

# Same equations, different order of operations: only rounding may differ.
RELATIVE = 1e-11
SATURATION_TOLERANCE_K = 0.05

# RangeError::Kind numbers.
LIQUID, NEAR_CRITICAL, TOO_HOT, TOO_COLD, BAD_PRESSURE, VAPOUR, TOO_HOT_LIQUID = 0, 2, 3, 4, 5, 6, 7

requests = []  # (request line, check(fields) -> list of failures)
worst = {}  # quantity -> largest relative difference seen


def ask(request, check):
    requests.append((request, check))


def close(name, mine, theirs, where):
    difference = abs(mine - theirs) / abs(theirs)
    worst[name] = max(worst.get(name, 0.0), difference)
    if difference <= RELATIVE:
        return []
    return [f"{where}: {name} {mine!r} vs iapws {theirs!r} (relative {difference:.2e})"]


def numbers(fields, where):
    if fields[0] == "error":
        raise AssertionError(f"{where}: unexpected error: {' '.join(fields)}")
    return [float(x) for x in fields]


def logspace(low, high, count):
    # Ends at high exactly, not a rounding above it (100 MPa is an edge).
    return [low * (high / low) ** (k / (count - 1)) for k in range(count - 1)] + [high]


def linspace(low, high, count):
    return [low + (high - low) * k / (count - 1) for k in range(count)]


def saturation_line():
    for T in linspace(273.15, 647.0, 40):
        ask(f"ps {T!r}", lambda f, T=T: close("ps", numbers(f, f"ps({T})")[0], _PSat_T(T), f"ps({T} K)"))
    for p in logspace(611.213e-6, 22.06, 40):
        ask(f"ts {p!r}", lambda f, p=p: close("Ts", numbers(f, f"ts({p})")[0], _TSat_P(p), f"Ts({p} MPa)"))


def region2_state(p, T):
    where = f"{p} MPa, {T} K"
    theirs = IAPWS97(P=p, T=T)

    def check_region2(f):
        v, h, u, s, cp, cv, w = numbers(f, where)
        failures = []
        for name, mine, their in (("v", v, theirs.v), ("h", h, theirs.h), ("u", u, theirs.u),
                                  ("s", s, theirs.s), ("cp", cp, theirs.cp), ("cv", cv, theirs.cv),
                                  ("w", w, theirs.w)):
            failures += close(name, mine, their, where)
        return failures

    def check_steam(f):
        T_mine, rho, gamma, mu, saturated = numbers(f, where)
        failures = [] if saturated == 0 and T_mine == T else [f"{where}: not taken as superheated at T"]
        failures += close("rho", rho, theirs.rho, where)
        failures += close("gamma", gamma, theirs.cp_cv, where)
        failures += close("mu", mu, theirs.mu, where)
        return failures

    ask(f"region2 {p!r} {T!r}", check_region2)
    ask(f"steam {p!r} {T!r}", check_steam)


def refused_state(p, T, kind, region, request="steam"):
    where = f"{request} at {p} MPa, {T} K (iapws region {region})"

    def check(f):
        if f[0] == "error" and int(f[1]) == kind:
            return []
        return [f"{where}: expected error kind {kind}, got {' '.join(f)}"]

    ask(f"{request} {p!r} {T!r}", check)


def liquid_state(p, T):
    # p None is the saturated liquid: the probe takes its own ps(T), iapws
    # its own, the same to rounding.
    where = f"liquid at {'ps(T)' if p is None else f'{p} MPa'}, {T} K"
    theirs = _Region1(T, _PSat_T(T) if p is None else p)
    rho = 1 / theirs["v"]

    def check_region1(f):
        v, h, u, s, cp, cv, w = numbers(f, where)
        failures = []
        for name, mine, their in (("v", v, theirs["v"]), ("cp", cp, theirs["cp"]), ("cv", cv, theirs["cv"]),
                                  ("w", w, theirs["w"])):
            failures += close(name, mine, their, where)
        return failures

    def check_liquid(f):
        T_mine, rho_mine, pv, pc, mu = numbers(f, where)
        failures = [] if T_mine == T and pc == 22.064 else [f"{where}: T {T_mine!r} or pc {pc!r} not as given"]
        failures += close("rho", rho_mine, rho, where)
        failures += close("pv", pv, _PSat_T(T), where)
        failures += close("mu", mu, _Viscosity(rho, T), where)
        return failures

    ask(f"region1 {_PSat_T(T) if p is None else p!r} {T!r}", check_region1)
    ask(f"liquid {'-' if p is None else repr(p)} {T!r}", check_liquid)


def liquid_water():
    # Region 1 from 0.01 °C to 350 °C, each temperature from the saturated
    # liquid up to 100 MPa; below the saturation pressure, steam.
    for T in linspace(273.16, 623.15, 10):
        ps = _PSat_T(T)
        liquid_state(None, T)
        for p in logspace(ps, 100, 10)[1:]:
            liquid_state(p, T)
        refused_state(ps * 0.5, T, VAPOUR, _Bound_TP(T, ps * 0.5), "liquid")
    for p, T, kind in ((10.0, 650.0, VAPOUR), (20.0, 630.0, TOO_HOT_LIQUID), (100.0, 700.0, TOO_HOT_LIQUID),
                       (1.0, 273.0, TOO_COLD), (101.0, 300.0, BAD_PRESSURE)):
        refused_state(p, T, kind, _Bound_TP(T, p) if 273.15 <= T and p <= 100 else "none", "liquid")


def saturated_state(p, T=None):
    where = f"saturated at {p} MPa" + ("" if T is None else f", given {T} K")
    theirs = IAPWS97(P=p, x=1)

    def check(f):
        T_mine, rho, gamma, mu, saturated = numbers(f, where)
        failures = [] if saturated == 1 else [f"{where}: not taken as saturated"]
        failures += close("Ts", T_mine, theirs.T, where)
        failures += close("rho", rho, theirs.rho, where)
        failures += close("gamma", gamma, theirs.cp_cv, where)
        failures += close("mu", mu, theirs.mu, where)
        return failures

    ask(f"steam {p!r} {'-' if T is None else repr(T)}", check)


def pressure_temperature_grid():
    # The offset keeps grid points off the region boundaries, where the two
    # programs may round to different sides.
    for T in linspace(273.15 + 0.37, 1073.15 - 0.37, 41):
        for p in logspace(1e-3, 100, 30):
            region = _Bound_TP(T, p)
            if region == 2:
                region2_state(p, T)
            elif region == 1 and p <= Ps_623 and T >= _TSat_P(p) - SATURATION_TOLERANCE_K:
                saturated_state(p, T)
            elif region == 1:
                refused_state(p, T, LIQUID, region)
            elif region == 3:
                refused_state(p, T, NEAR_CRITICAL, region)
            else:
                raise AssertionError(f"grid point {p} MPa, {T} K outside IF97 in iapws")
    for T in (1073.2, 1500.0, 2273.0, 2500.0):
        for p in (0.01, 1.0, 40.0, 80.0):
            refused_state(p, T, TOO_HOT, _Bound_TP(T, p))


def saturated_vapour():
    # iapws takes saturation from the triple point, 611.657 Pa; IF97's line
    # and this library start at 0 °C, 611.213 Pa.
    for p in logspace(Pt, Ps_623 * 0.9999, 40):
        saturated_state(p)
    # Region 3 in iapws, refused here.
    for p in linspace(Ps_623 * 1.0001, 22.06, 5):
        refused_state(p, None, NEAR_CRITICAL, 3)


def viscosity():
    for T in linspace(273.16, 1173.15, 12):
        for rho in logspace(0.01, 1200.0, 12):
            ask(f"mu {rho!r} {T!r}",
                lambda f, rho=rho, T=T: close("mu", numbers(f, "mu")[0], _Viscosity(rho, T), f"mu({rho}, {T})"))


def main():
    saturation_line()
    pressure_temperature_grid()
    saturated_vapour()
    liquid_water()
    viscosity()
    text = "".join(request.replace(" None", " -") + "\n" for request, _ in requests)
    answers = subprocess.run(sys.argv[1:], input=text, capture_output=True, text=True, check=True).stdout
    lines = answers.splitlines()
    if len(lines) != len(requests):
        print(f"{len(requests)} requests, {len(lines)} answers")
        return 1
    failures = []
    for (request, check), line in zip(requests, lines):
        try:
            failures += check(line.split())
        except AssertionError as error:
            failures.append(str(error))
        except ValueError as error:
            failures.append(f"{request}: {error}: {line}")
    for failure in failures[:40]:
        print(failure)
    print(f"{len(requests)} cases, {len(failures)} failures; largest relative differences:")
    for name, difference in sorted(worst.items()):
        print(f"  {name}: {difference:.1e}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
