"""Solar geometry, the ASHRAE clear-sky model and the solar heat gain of the reference glass.

Sources and method:
- declination: Spencer (1971) Fourier series;
- solar position from latitude, declination and apparent solar time (the design hours
  9, 12, 15, 18 are read as solar time);
- clear-sky irradiance: ASHRAE Handbook - Fundamentals (1997), ch. 29: direct normal
  I_DN = A / exp(B / sin(altitude)), sky diffuse on a horizontal surface C * I_DN, on a
  vertical surface C * I_DN * Y with Y = 0.55 + 0.437 cos(theta) + 0.313 cos^2(theta)
  (0.45 when cos(theta) < -0.2), ground-reflected irradiance with ground reflectance 0.2;
  A, B, C of the 21st day of the month from ch. 29, Table 7;
- reference glass: 1/8 in. clear double-strength sheet glass (refractive index 1.526), the
  glass against which shading coefficients are defined; Fresnel reflection for both
  polarisations with absorption along the refracted path; KL chosen so that the normal-
  incidence solar heat gain coefficient is 0.87, the reference value by which the program
  divides a glass's SHGC; inward-flowing fraction of absorbed radiation 0.267 (summer film
  coefficients h_i = 1.46 and h_o = 4.0 Btu/h ft2 F).
"""
import math

# Table 7 of the 1997 handbook, 21st day of the month: A (Btu/h ft2), B, C.
CLEAR_SKY = {7: (344.0, 0.207, 0.136), 10: (378.0, 0.160, 0.073)}
DAY_OF_YEAR = {7: 202, 10: 294}
GROUND_REFLECTANCE = 0.2

# Wall exposures by their outward normal, degrees clockwise from north.
EXPOSURES = ["n", "ne", "e", "se", "s", "sw", "w", "nw"]
AZIMUTH = {code: 45.0 * i for i, code in enumerate(EXPOSURES)}

LATITUDE_BANDS = [20, 28, 36, 44, 52, 60]
DESIGN_HOURS = [9, 12, 15, 18]


def declination(month):
    g = 2.0 * math.pi * (DAY_OF_YEAR[month] - 1) / 365.0
    return (0.006918 - 0.399912 * math.cos(g) + 0.070257 * math.sin(g) - 0.006758 * math.cos(2 * g)
            + 0.000907 * math.sin(2 * g) - 0.002697 * math.cos(3 * g) + 0.00148 * math.sin(3 * g))


def sun_vector(latitude_deg, month, solar_hour):
    """Unit vector to the sun as (east, north, up)."""
    lat = math.radians(latitude_deg)
    dec = declination(month)
    h = math.radians(15.0 * (solar_hour - 12.0))
    up = math.cos(lat) * math.cos(dec) * math.cos(h) + math.sin(lat) * math.sin(dec)
    east = -math.cos(dec) * math.sin(h)
    north = math.sin(dec) * math.cos(lat) - math.cos(dec) * math.cos(h) * math.sin(lat)
    return east, north, up


def cos_incidence(sun, exposure):
    """Cosine of the angle of incidence on a surface; exposure "horiz" or a compass code."""
    east, north, up = sun
    if exposure == "horiz":
        return up
    a = math.radians(AZIMUTH[exposure])
    return east * math.sin(a) + north * math.cos(a)


def shade_line_multiplier(latitude_deg, month, solar_hour, exposure):
    """Shadow height on a vertical wall per foot of horizontal overhang projection:
    tan(altitude) / cos(wall-solar azimuth); 0 when the sun is down or behind the wall."""
    sun = sun_vector(latitude_deg, month, solar_hour)
    c = cos_incidence(sun, exposure)
    if sun[2] <= 0.0 or c <= 1e-9:
        return 0.0
    return sun[2] / c


def irradiance(latitude_deg, month, solar_hour, exposure):
    """(direct on the surface, diffuse + ground reflected on the surface, cos incidence)
    in Btu/h ft2 for a clear day."""
    sun = sun_vector(latitude_deg, month, solar_hour)
    sin_alt = sun[2]
    if sin_alt <= 0.0:
        return 0.0, 0.0, 0.0
    a, b, c = CLEAR_SKY[month]
    dn = a / math.exp(b / sin_alt)
    ci = cos_incidence(sun, exposure)
    direct = dn * ci if ci > 0.0 else 0.0
    if exposure == "horiz":
        diffuse = c * dn
        reflected = 0.0
    else:
        y = 0.55 + 0.437 * ci + 0.313 * ci * ci if ci > -0.2 else 0.45
        diffuse = c * dn * y
        reflected = dn * (c + sin_alt) * GROUND_REFLECTANCE * 0.5
    return direct, diffuse + reflected, ci


# Reference glass.
REF_INDEX = 1.526
REF_INWARD_FRACTION = 0.267
REF_SHGC = 0.87


def pane_optics(cos_theta, kl, n=REF_INDEX):
    """(transmittance, absorptance) of one uncoated pane, unpolarised radiation."""
    cos_theta = max(min(cos_theta, 1.0), 1e-6)
    sin_t = math.sqrt(1.0 - cos_theta * cos_theta)
    sin_r = sin_t / n
    cos_r = math.sqrt(1.0 - sin_r * sin_r)
    rs = ((cos_theta - n * cos_r) / (cos_theta + n * cos_r)) ** 2
    rp = ((cos_r - n * cos_theta) / (cos_r + n * cos_theta)) ** 2
    a = math.exp(-kl / cos_r)
    tau = alpha = 0.0
    for r in (rs, rp):
        tau += 0.5 * (1 - r) ** 2 * a / (1 - r * r * a * a)
        alpha += 0.5 * (1 - r) * (1 - a) / (1 - r * a)
    return tau, alpha


def _solve_reference_kl():
    lo, hi = 0.0, 1.0
    for _ in range(60):
        mid = 0.5 * (lo + hi)
        t, a = pane_optics(1.0, mid)
        if t + REF_INWARD_FRACTION * a > REF_SHGC:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


REF_KL = _solve_reference_kl()


def reference_shgc(cos_theta):
    t, a = pane_optics(cos_theta, REF_KL)
    return t + REF_INWARD_FRACTION * a


def _hemispherical(fn, steps=900):
    total = 0.0
    for i in range(steps):
        th = (i + 0.5) * (math.pi / 2) / steps
        total += fn(math.cos(th)) * math.cos(th) * math.sin(th)
    return 2.0 * total * (math.pi / 2) / steps


REF_SHGC_DIFFUSE = _hemispherical(reference_shgc)


def solar_heat_gain_factor(latitude_deg, month, solar_hour, exposure):
    """Solar heat gain through the reference glass, Btu/h per ft2 of glass."""
    direct, diffuse, ci = irradiance(latitude_deg, month, solar_hour, exposure)
    gain = diffuse * REF_SHGC_DIFFUSE
    if direct > 0.0:
        gain += direct * reference_shgc(ci)
    return gain


def peak_solar_factor(latitude_deg, month, exposure, step=0.05):
    """Largest solar heat gain factor of the clear design day (Btu/h ft2)."""
    best = 0.0
    t = 0.0
    while t <= 24.0:
        best = max(best, solar_heat_gain_factor(latitude_deg, month, t, exposure))
        t += step
    return best


def hourly_gain(latitude_deg, month, exposure):
    """Solar heat gain factors at the 24 whole solar hours 0..23."""
    return [solar_heat_gain_factor(latitude_deg, month, h, exposure) for h in range(24)]
