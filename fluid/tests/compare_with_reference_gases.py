#!/usr/bin/python3
"""Compares the Peng-Robinson compressibility factor with reference
equations of state of real gases in Debian's python3-iapws:

  air      Lemmon, Jacobsen, Penoncello and Friend (2000), dry air, with the
           table's row (pseudo-critical constants by Kay's rule);
  ammonia  Tillner-Roth, Harms-Watzenberg and Baehr (1993), as iapws's NH3
           (Baehr and Tillner-Roth, 1994), with the table's row;
  water    IAPWS-95 vapour, with water's own constants (Tc and Pc of
           IAPWS, omega 0.3443): not a gas of the table (steam is its own
           medium), but a strongly polar gas the equation is known to fit
           less well.

Peng-Robinson is a cubic equation, not a reference one: it is expected
within the few percent below (the largest difference seen is printed), and
a wrong root, a wrong constant or a wrong alpha shows as far more. On the
liquid side the probe must refuse the state: below the reference vapour
pressure by 5 % it must answer, above it by 5 % raise Liquid.

Usage: compare_with_reference_gases.py PROBE..., where PROBE is the
kvcalc_fluid_probe executable, after a launcher (such as Wine) if it needs one.
"""

import subprocess
import sys

from iapws.ammonia import NH3 as Ammonia
from iapws.humidAir import Air
from iapws.iapws95 import IAPWS95 as Water

R = 8.314462618  # J/(mol K)
WATER = (647.096, 22064.0, 0.3443)
LIQUID = 0  # StateError::Kind::Liquid

# Largest |Z_PR / Z_reference - 1| allowed, per gas. Air reaches 3.9 % at
# 200 K and 20 MPa, where the cubic's too large Zc (0.307 against air's
# 0.29) tells most; water vapour and ammonia near saturation reach 4.5 %.
TOLERANCE = {"air": 0.05, "ammonia": 0.05, "water": 0.05}

requests = []  # (request line, check(answer) -> failure text or None)
worst = {}


def ask(request, check):
    requests.append((request, check))


def z_check(name, z_reference, where):
    def check(answer):
        if answer.startswith("error") or answer.startswith("bad"):
            return f"{where}: unexpected {answer}"
        difference = abs(float(answer) / z_reference - 1)
        worst[name] = max(worst.get(name, (0.0, "")), (difference, where))
        if difference > TOLERANCE[name]:
            return f"{where}: Z {float(answer):.5f} vs reference {z_reference:.5f} ({difference:.1%})"
        return None

    return check


def liquid_check(where):
    def check(answer):
        if answer.startswith(f"error {LIQUID} "):
            return None
        return f"{where}: expected a Liquid error, got {answer}"

    return check


def gas_request(name, T_K, p_kPa):
    if name == "water":
        return "z %r %r %r %r %r" % ((T_K, p_kPa) + WATER)
    return f"gas {name} {T_K!r} {p_kPa!r}"


# Air: Lemmon's equation from 200 K to 500 K, 0.1 MPa to 20 MPa.
for T_K in (200.0, 300.0, 500.0):
    for p_MPa in (1.0, 5.0, 10.0, 20.0):
        rho = Air(T=T_K, P=p_MPa).rho
        z = p_MPa * 1e6 * 28.96546e-3 / (rho * R * T_K)
        ask(gas_request("air", T_K, p_MPa * 1e3), z_check("air", z, f"air {T_K} K {p_MPa} MPa"))


# Water vapour: IAPWS-95, superheated by at least 10 K, or supercritical.
def saturation_MPa(T_K):
    return Water(T=T_K, x=1).P


for T_K in (423.15, 573.15, 773.15):
    ps_MPa = saturation_MPa(T_K) if T_K < WATER[0] else None
    for p_MPa in (0.5, 2.0, 5.0, 20.0):
        if ps_MPa is not None and p_MPa > saturation_MPa(T_K - 10):
            continue
        state = Water(T=T_K, P=p_MPa)
        z = p_MPa * 1e6 * 18.015268e-3 / (state.rho * R * T_K)
        ask(gas_request("water", T_K, p_MPa * 1e3), z_check("water", z, f"water {T_K} K {p_MPa} MPa"))
    if ps_MPa is not None:
        ask(gas_request("water", T_K, 0.95e3 * ps_MPa),
            z_check("water", Water(T=T_K, P=0.95 * ps_MPa).Z, f"water {T_K} K 0.95 ps"))
        for factor in (1.05, 3.0):
            ask(gas_request("water", T_K, factor * 1e3 * ps_MPa), liquid_check(f"water {T_K} K {factor} ps"))


# Ammonia: iapws's pure-ammonia equation (Tillner-Roth, Harms-Watzenberg
# and Baehr), superheated or supercritical, and either side of its
# saturation line.
for T_K, pressures in ((300.0, (0.1, 0.5)), (350.0, (0.1, 1.0, 2.5)), (450.0, (1.0, 5.0, 10.0)),
                       (500.0, (1.0, 5.0, 10.0, 20.0))):
    for p_MPa in pressures:
        ask(gas_request("ammonia", T_K, p_MPa * 1e3),
            z_check("ammonia", Ammonia(T=T_K, P=p_MPa).Z, f"ammonia {T_K} K {p_MPa} MPa"))
for T_K in (300.0, 350.0):
    ps_MPa = Ammonia(T=T_K, x=1).P
    ask(gas_request("ammonia", T_K, 0.95e3 * ps_MPa),
        z_check("ammonia", Ammonia(T=T_K, P=0.95 * ps_MPa).Z, f"ammonia {T_K} K 0.95 ps"))
    ask(gas_request("ammonia", T_K, 1.05e3 * ps_MPa), liquid_check(f"ammonia {T_K} K 1.05 ps"))


def main():
    probe = sys.argv[1:]
    if not probe:
        sys.exit("usage: compare_with_reference_gases.py PROBE...")
    text = "".join(request + "\n" for request, _ in requests)
    answers = subprocess.run(probe, input=text, capture_output=True, text=True, check=True).stdout.splitlines()
    if len(answers) != len(requests):
        sys.exit(f"{len(requests)} requests, {len(answers)} answers")
    failures = [f for (_, check), answer in zip(requests, answers) if (f := check(answer.strip()))]
    for name, (difference, where) in sorted(worst.items()):
        print(f"{name}: largest difference {difference:.2%} ({where}), allowed {TOLERANCE[name]:.0%}")
    print(f"{len(requests)} states compared")
    for failure in failures:
        print("FAIL", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
