"""Cooling load temperature differences from sol-air temperatures on a clear design day.

Method: the outdoor dry bulb of the design day follows the daily-range profile of ASHRAE
Handbook - Fundamentals (2009), ch. 14, Table 6 (percentage of the daily range below the
peak, by hour), the same profile the program uses to correct its tables by design hour
(0.71 at 9:00, 0.23 at 12:00, 0 at 15:00, 0.21 at 18:00). The sol-air temperature adds
alpha I / h_o to it, I the clear-day irradiance of the surface on July 21 at 40 N
(solar.irradiance), h_o = 3.0, less 7 F on horizontal surfaces. The heat flux into the room
is the periodic response of the construction (thermal.periodic_response); the cooling load
temperature difference is that flux divided by the construction's U-value (the winter U the
program multiplies it by), so U x CLTD gives the heat gain. The radiant part of the gain is
not delayed further by the room.

Base conditions of the tables: peak outdoor 95 F, daily range 20 F (range class M), indoor
75 F, medium colour. Range classes L, M, H are 10, 20 and 30 F (the program's daily ranges).
"""
import thermal
import solar
import materials

DAILY_RANGE_PERCENT = [82, 87, 92, 96, 99, 100, 98, 93, 84, 71, 56, 39,
                       23, 11, 3, 0, 3, 10, 21, 34, 47, 58, 68, 76]  # hours 0..23
RANGE_DEGREES = {"L": 10.0, "M": 20.0, "H": 30.0}
BASE_OUTDOOR, BASE_INDOOR, BASE_RANGE = 95.0, 75.0, 20.0
DESIGN_LATITUDE, DESIGN_MONTH = 40.0, 7

# Keys of the ceiling and floor tables and the cooling columns of doors and floors:
# TD column followed by the range letter, as the program forms them.
TD_KEYS = ["10L", "15L", "20L", "10M", "15M", "20M", "25M", "15H", "20H", "25H", "30H", "35H"]


def factor_by_hour(hour):
    return DAILY_RANGE_PERCENT[hour % 24] / 100.0


def outdoor_profile(peak=BASE_OUTDOOR, daily_range=BASE_RANGE):
    return [peak - daily_range * factor_by_hour(h) for h in range(24)]


def sol_air_profile(exposure, absorptance, peak=BASE_OUTDOOR, daily_range=BASE_RANGE):
    out = outdoor_profile(peak, daily_range)
    result = []
    for h in range(24):
        direct, diffuse, _ = solar.irradiance(DESIGN_LATITUDE, DESIGN_MONTH, h, exposure)
        t = out[h] + absorptance * (direct + diffuse) * materials.OUTSIDE_SUMMER
        if exposure == "horiz":
            t -= materials.LONGWAVE_HORIZONTAL
        result.append(t)
    return result


def cltd_profile(summer_layers, u_winter, outside_temperatures, indoor=BASE_INDOOR):
    """Hourly CLTD (F) for a construction (layers outside first, summer outside film) driven
    by the given outside (sol-air or air) temperatures."""
    u_summer = 1.0 / thermal.series_r(summer_layers)

    def transfer(period):
        if period is None:
            return u_summer
        return thermal.periodic_transmittance(summer_layers, period)

    flux = thermal.periodic_response(outside_temperatures, transfer)
    return [(q - u_summer * indoor) / u_winter for q in flux]


def key_parts(key):
    return float(key[:-1]), key[-1]


def keyed_values(profiles_by_range, hours):
    """Values of each TD key at the design hours: the row of key (X, R) at hour h is the
    profile of range R shifted so that the cooling TD at hour h is X, that is, an outdoor
    peak of indoor + X + range * factor(h)."""
    rows = {}
    for key in TD_KEYS:
        x, letter = key_parts(key)
        dr = RANGE_DEGREES[letter]
        values = []
        for h in hours:
            peak = BASE_INDOOR + x + dr * factor_by_hour(h)
            values.append(profiles_by_range[letter][h] + (peak - BASE_OUTDOOR))
        rows[key] = values
    return rows
