"""Standard atmosphere and psychrometrics in inch-pound units.

Sources:
- barometric pressure of the standard atmosphere, ASHRAE Handbook - Fundamentals (2009),
  ch. 1, eq. 3: p = 14.696 (1 - 6.8754e-6 Z)^5.2559 psia, Z in ft;
- saturation pressure over ice (below 32 F) and over liquid water (32 F and above),
  Hyland and Wexler (1983) as given in ASHRAE Handbook - Fundamentals (2009), ch. 1,
  eq. 5 and 6 (IP form);
- humidity ratio W = 0.621945 pw / (p - pw), same chapter, eq. 20 and 22;
- humidity ratio from dry bulb and thermodynamic wet bulb, same chapter, eq. 33 (IP form,
  wet bulb at or above 32 F).
"""
import math

GRAINS_PER_LB = 7000.0


def pressure_ratio(elevation_ft):
    return (1.0 - 6.8754e-6 * elevation_ft) ** 5.2559


def pressure_psia(elevation_ft):
    return 14.696 * pressure_ratio(elevation_ft)


def saturation_pressure_psia(t_f):
    t = t_f + 459.67
    if t_f < 32.0:
        ln_p = (-1.0214165e4 / t - 4.8932428 - 5.3765794e-3 * t + 1.9202377e-7 * t ** 2
                + 3.5575832e-10 * t ** 3 - 9.0344688e-14 * t ** 4 + 4.1635019 * math.log(t))
    else:
        ln_p = (-1.0440397e4 / t - 1.1294650e1 - 2.7022355e-2 * t + 1.2890360e-5 * t ** 2
                - 2.4780681e-9 * t ** 3 + 6.5459673 * math.log(t))
    return math.exp(ln_p)


def humidity_ratio(t_f, rh, p_psia):
    """lb water per lb dry air at dry bulb t_f and relative humidity rh (0..1)."""
    pw = rh * saturation_pressure_psia(t_f)
    return 0.621945 * pw / (p_psia - pw)


def humidity_ratio_from_wet_bulb(t_f, twb_f, p_psia):
    ws = humidity_ratio(twb_f, 1.0, p_psia)
    return ((1093.0 - 0.556 * twb_f) * ws - 0.240 * (t_f - twb_f)) / (1093.0 + 0.444 * t_f - twb_f)


def grains(t_f, rh, p_psia):
    return GRAINS_PER_LB * humidity_ratio(t_f, rh, p_psia)
