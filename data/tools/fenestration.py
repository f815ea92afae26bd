"""Windows, shading and skylights: the catalogue tables and their solar tables.

Tables: windows, WindowsNFRC, WindowCorrection, WindowNFRCCorrection, windowsdd2,
WindowScreens, ForeRefl, WindowsISC, ClgCLFavg, ClgCLFHrly, clgpsf, clgpsfoct, SLMHrlyJuly,
SLMHrlyOct, skylights, skylightcurbs, SkylightCurbValues, SkylightAR, SkylightShaftValues.
"""
import math

import glazing as gz
import materials as m
import solar
import thermal
from assembly import Assembly
from thermal import Layer

IP = gz.W_PER_M2K_TO_IP

# Glass kinds: clear (the reference glass), tinted (outer pane heat-absorbing, defined as a
# normal-incidence solar transmittance of 0.50) and low-e (emissivity 0.10 coating facing each
# gap, taken as neutral in the solar range: the high-solar-gain kind).
GLASSES = ["Clear", "Tinted", "Low-E"]
PANES = {1: "1 Pane", 2: "2 Panes", 3: "3 Panes"}
TINT_TRANSMITTANCE = 0.50


def pane_stack(glass, panes):
    clear = gz.pane(solar.REF_KL)
    stack = [clear] * panes
    if glass == "Tinted":
        stack[0] = gz.pane(gz.kl_for_transmittance(TINT_TRANSMITTANCE))
    return stack


def glazing_options():
    for glass in GLASSES:
        for panes in (1, 2, 3):
            if glass == "Low-E" and panes == 1:
                continue
            yield glass, panes


# Frames: U_f of ISO 10077-1 (2006) Annex D default values, W/m2K, and the linear thermal
# transmittance psi of the glass edge with an aluminium spacer (Annex E, Table E.1),
# W/mK: (uncoated multiple glazing, low-e multiple glazing); single glazing has no spacer.
FRAMES = {"Aluminum": (5.9, 0.02, 0.05), "Aluminum Thermal Break": (3.4, 0.08, 0.11),
          "Wood": (1.8, 0.06, 0.08), "Vinyl": (2.0, 0.06, 0.08)}
# Frame area fractions: the two of ISO 10077-1 Annex F (30 % and 20 %).
SASHES = {"Fixed": 0.20, "Operable": 0.30}
SASH_CODE = {"Fixed": "A", "Operable": "B"}


def correction_factor(kind):
    """Glazed surface per projected opening area (CProjAss): flat 1; a bay of three equal
    panels with the sides at 45 degrees; a bow of five equal panels turned by 15 degrees
    each."""
    if kind == "Flat":
        return 1.0
    if kind == "Bay Window":
        return 3.0 / (1.0 + 2.0 * math.cos(math.radians(45.0)))
    return 5.0 / (1.0 + 2.0 * math.cos(math.radians(15.0)) + 2.0 * math.cos(math.radians(30.0)))


CORRECTIONS = ["Flat", "Bay Window", "Bow Window"]


def window_performance(glass, panes, frame, sash):
    low_e = glass == "Low-E"
    ug = gz.centre_u(panes, low_e)
    uf, psi_plain, psi_lowe = FRAMES[frame]
    psi = 0.0 if panes == 1 else (psi_lowe if low_e else psi_plain)
    f = SASHES[sash]
    u = gz.window_u(ug, uf, psi, f) * IP
    g = gz.window_shgc(gz.glazing_shgc(pane_stack(glass, panes), low_e), uf, f)
    return u, g


# Interior shades and their solar properties (transmittance, reflectance by colour class);
# these values define the classes offered (modelling assumptions, data/README.md).
SHADE_KINDS = {
    "Venetian Blinds": (0.0, {"Light": 0.60, "Medium": 0.40, "Dark": 0.15}),
    "Opaque Roller Shade": (0.0, {"Light": 0.80, "Medium": 0.45, "Dark": 0.12}),
    "Translucent Roller Shade": (0.25, {"Light": 0.60, "Medium": 0.40, "Dark": 0.15}),
    "Open Weave Drapes": (0.40, {"Light": 0.40, "Medium": 0.25, "Dark": 0.10}),
    "Closed Weave Drapes": (0.10, {"Light": 0.55, "Medium": 0.35, "Dark": 0.12}),
}
COLORS = ["Light", "Medium", "Dark"]
# Shade picker: Shade level -> ISC levels offered under it.
SHADES = [("None", ["None"]), ("Blinds at 45 Deg.", ["Venetian Blinds"]), ("Blinds Closed", ["Venetian Blinds"]),
          ("Roller Shade", ["Opaque Roller Shade", "Translucent Roller Shade"]),
          ("Drapes", ["Open Weave Drapes", "Closed Weave Drapes"])]
# Exterior screens: correction = open fraction of the screen (the intercepted radiation is
# taken as rejected outdoors); the names carry the definition.
SCREENS = [("None", 1.0), ("Exterior Screen, 75% Open", 0.75), ("Exterior Screen, 50% Open", 0.50)]
# Foreground surfaces by solar reflectance; htmcor = reflectance / 0.2 (the ground
# reflectance of the solar tables). Stored by the program, not used in its HTMs.
SURFACES = [("Average Ground", 0.20), ("Dark Paving", 0.10), ("Light Paving", 0.35), ("Snow or Water", 0.60)]


def isc_column(isc, color):
    return f"{isc} - {color}"


def isc_columns():
    cols = [isc_column("None", "None")]
    for kind in SHADE_KINDS:
        for color in COLORS:
            cols.append(isc_column(kind, color))
    return cols


def interior_attenuation(glass, panes, kind, color):
    """SHGC of glazing plus interior shade over SHGC of the glazing alone; the radiation a
    shade absorbs is taken to reach the room (conservative)."""
    low_e = glass == "Low-E"
    stack = pane_stack(glass, panes)
    base = gz.glazing_shgc(stack, low_e)
    tau, refl = SHADE_KINDS[kind][0], SHADE_KINDS[kind][1][color]
    shaded = gz.glazing_shgc(stack, low_e, room_layers=[gz.Layer(tau, refl)])
    return shaded / base


def windows_tables():
    win_cols = ["ID", "Number", "Number2", "Sash", "Correction", "Glass", "Panes", "Construction", "UValue", "SHGC"]
    rows = []
    nfrc = []
    ident = 0
    for number, (glass, panes) in enumerate(glazing_options(), start=1):
        for sash in SASHES:
            for frame in FRAMES:
                u, g = window_performance(glass, panes, frame, sash)
                for correction in CORRECTIONS:
                    ident += 1
                    rows.append([ident, number, SASH_CODE[sash], sash, correction, glass, PANES[panes], frame,
                                 round(u, 3), round(g, 3)])
                    if sash == "Operable" and frame == "Wood":
                        nfrc.append([ident, glass, PANES[panes], correction])
    corrections = [[c, round(correction_factor(c), 4)] for c in CORRECTIONS]
    isc_cols = isc_columns()
    isc_rows = []
    for glass, panes in glazing_options():
        values = [1.0]
        for kind in SHADE_KINDS:
            for color in COLORS:
                values.append(round(interior_attenuation(glass, panes, kind, color), 3))
        isc_rows.append([glass, str(panes)] + values)
    dd2 = []
    ident = 0
    for screen, _ in SCREENS:
        for surface, _ in SURFACES:
            for shade, kinds in SHADES:
                for kind in kinds:
                    for color in (["None"] if kind == "None" else COLORS):
                        ident += 1
                        dd2.append([str(ident), screen, surface, shade, kind, color])
    return {
        "windows": (win_cols, rows),
        "WindowsNFRC": (["ID", "Glass", "Panes", "Correction"], nfrc),
        "WindowCorrection": (["type", "clgcor"], corrections),
        "WindowNFRCCorrection": (["type", "clgcor"], corrections),
        "WindowsISC": (["glass type", "panes"] + isc_cols, isc_rows),
        "windowsdd2": (["ID", "Screen", "Surface", "Shade", "ISC", "Color"], dd2),
        "WindowScreens": (["screen", "correction"], [[s, v] for s, v in SCREENS]),
        "ForeRefl": (["Surface", "htmcor"], [[s, round(r / solar.GROUND_REFLECTANCE, 3)] for s, r in SURFACES]),
    }


# Cooling load factors. The solar gain of unshaded glass is radiant: it is absorbed by the
# floor and reaches the room air through the floor's surface coefficient while the floor
# stores part of it; per daily harmonic the load is h / (h + Y) of the gain, Y the periodic
# admittance of the floor slab (ISO 13786, far face adiabatic), h = 1.76 Btu/h ft2 F (the
# upward interior surface coefficient 10 W/m2K of ISO 6946). Construction weights, defined by
# the floor (modelling assumptions): light, carpet on a 3/4 in. plywood deck; medium, vinyl
# tile on 4 in. of concrete; heavy, vinyl tile on 8 in. of concrete. With an interior shade
# the gain is absorbed by the shade and released at once. CLF = load at the hour / the day's
# peak solar heat gain factor, averaged over the six latitude bands, July 21.
SURFACE_COEFFICIENT = 10.0 * IP
WEIGHTS = {
    "light": [m.carpet(), m.plywood(0.75)],
    "medium": [m.vinyl_tile(), m.concrete(4.0)],
    "heavy": [m.vinyl_tile(), m.concrete(8.0)],
}
CLF_EXPOSURES = solar.EXPOSURES + ["horiz"]


def load_profile(gain, weight):
    if weight is None:
        return list(gain)
    layers = WEIGHTS[weight]

    def transfer(period):
        if period is None:
            return 1.0
        y = thermal.surface_admittance(layers, period)
        return SURFACE_COEFFICIENT / (SURFACE_COEFFICIENT + y)

    return thermal.periodic_response(gain, transfer)


def clf_profile(exposure, weight, month=7):
    total = [0.0] * 24
    for band in solar.LATITUDE_BANDS:
        gain = solar.hourly_gain(band, month, exposure)
        peak = solar.peak_solar_factor(band, month, exposure)
        load = load_profile(gain, weight)
        total = [t + max(0.0, v) / peak / len(solar.LATITUDE_BANDS) for t, v in zip(total, load)]
    return total


def clf_tables():
    cols = ["shade", "time", "Construction"] + solar.EXPOSURES + ["Horiz"]
    profiles = {}
    for weight in ("medium", "light", "heavy", None):
        profiles[weight] = {e: clf_profile(e, weight) for e in CLF_EXPOSURES}
    avg = []
    # Stored order: the unshaded 15:00 medium row first, so that a query naming only the
    # shade value finds the program's default hour and weight.
    hour_order = [15, 9, 12, 18]
    for h in hour_order:
        for weight in ("medium", "light", "heavy"):
            avg.append(["No", str(h), weight] + [round(profiles[weight][e][h], 2) for e in CLF_EXPOSURES])
    for h in hour_order:
        avg.append(["Yes", str(h), None] + [round(profiles[None][e][h], 2) for e in CLF_EXPOSURES])
    hrly_cols = ["Shade", "time", "N", "NE", "E", "SE", "S", "SW", "W", "NW", "Horiz"]
    hrly = []
    for shade, weight in ((False, "medium"), (True, None)):
        for h in range(1, 25):
            hrly.append([shade, str(h)] + [round(profiles[weight][e][h % 24], 2) for e in CLF_EXPOSURES])
    return {"ClgCLFavg": (cols, avg), "ClgCLFHrly": (hrly_cols, hrly)}


def psf_tables():
    cols = ["Latitude", "N", "NE", "E", "SE", "S", "Horiz"]
    out = {}
    for table, month in (("clgpsf", 7), ("clgpsfoct", 10)):
        rows = []
        for band in solar.LATITUDE_BANDS:
            rows.append([band] + [round(solar.peak_solar_factor(band, month, e))
                                  for e in ("n", "ne", "e", "se", "s", "horiz")])
        out[table] = (cols, rows)
    return out


def slm_tables():
    cols = ["latitude", "time"] + solar.EXPOSURES
    out = {}
    for table, month in (("SLMHrlyJuly", 7), ("SLMHrlyOct", 10)):
        rows = []
        for band in solar.LATITUDE_BANDS:
            for h in solar.DESIGN_HOURS:
                rows.append([band, str(h)] + [round(solar.shade_line_multiplier(band, month, h, e), 2)
                                              for e in solar.EXPOSURES])
        out[table] = (cols, rows)
    return out


# Skylights. Curb sizes are classes of the curb's wall area per ft2 of opening, for a square
# opening of area A (ft2) with a curb of height h (in.): 4 sqrt(A) (h/12) / A.
CURB_HEIGHTS = [4, 6, 8, 10, 12]
CURB_AREAS = list(range(4, 57, 4))
CURB_CLASSES = [0.25, 0.5, 0.75, 1.0, 1.5, 2.0]


def curb_ratio(area, height_in):
    return 4.0 * math.sqrt(area) * (height_in / 12.0) / area


def curb_class(ratio):
    # Nearest class on a logarithmic scale (boundaries at the geometric means).
    return min(CURB_CLASSES, key=lambda c: abs(math.log(ratio / c)))


def curb_label(c):
    return f"Ratio {c:.2f}"


def curb_assemblies():
    """Curb walls between the room and the roof: inside surface to outside surface."""
    return {
        "Uninsulated Metal Curb": Assembly([(1.0, [Layer("sheet steel", 0.0)])], m.INSIDE_WALL),
        "Wood Curb": Assembly([(1.0, [m.softwood(1.5)])], m.INSIDE_WALL),
        "Insulated Wood Curb, R-5": Assembly([(1.0, [m.softwood(1.5), m.xps(5)])], m.INSIDE_WALL),
    }


def shaft_assemblies():
    """Light-shaft walls between the room and an attic: inside surfaces on both faces."""
    return {
        "Plywood Shaft": Assembly([(1.0, [m.plywood(0.5)])], m.INSIDE_WALL, outside_winter=m.INSIDE_WALL),
        "Framed Shaft, Gypsum, R-11": Assembly(
            [(1 - m.WALL_FRAMING, [m.gypsum(), m.batt(11, 3.5), m.gypsum()]),
             (m.WALL_FRAMING, [m.gypsum(), m.softwood(3.5), m.gypsum()])], m.INSIDE_WALL, outside_winter=m.INSIDE_WALL),
        "Framed Shaft, Gypsum, R-19": Assembly(
            [(1 - m.WALL_FRAMING, [m.gypsum(), m.batt(19, 5.5), m.gypsum()]),
             (m.WALL_FRAMING, [m.gypsum(), m.softwood(5.5), m.gypsum()])], m.INSIDE_WALL, outside_winter=m.INSIDE_WALL),
    }


SKYLIGHT_PANELS = [("Flat Glass", "Clear", 1), ("Flat Glass", "Clear", 2), ("Flat Glass", "Low-E", 2),
                   ("Dome", "Clear Acrylic", 1), ("Dome", "Clear Acrylic", 2)]
SKYLIGHT_FRAMES = ["Aluminum", "Aluminum Thermal Break", "Wood"]
# Skylight frames are taken at the fixed-sash frame fraction (20 %). Heat flows up through a
# skylight: EN 673 with the inside coefficient of upward flow, 10 W/m2K (ISO 6946). An acrylic
# dome is treated as a pane of the reference glass (modelling assumption).
SKYLIGHT_FRAME_FRACTION = 0.20


def skylight_glazing(glass, panes, frame):
    low_e = glass == "Low-E"
    ug = gz.centre_u(panes, low_e, h_i=10.0)
    uf, psi_plain, psi_lowe = FRAMES[frame]
    psi = 0.0 if panes == 1 else (psi_lowe if low_e else psi_plain)
    u = gz.window_u(ug, uf, psi, SKYLIGHT_FRAME_FRACTION) * IP
    stack = pane_stack("Low-E" if low_e else "Clear", panes)
    g = gz.window_shgc(gz.glazing_shgc(stack, low_e), uf, SKYLIGHT_FRAME_FRACTION)
    return u, g


def skylight_tables():
    curbs = curb_assemblies()
    shafts = shaft_assemblies()
    curb_values = [[name, round(a.u, 3)] for name, a in curbs.items()]
    shaft_values = [[name, round(a.u, 3)] for name, a in shafts.items()]
    layer_records = [("SkylightCurbValues", name, "layers", a.layer_record(), round(a.u, 3)) for name, a in curbs.items()]
    layer_records += [("SkylightShaftValues", name, "layers", a.layer_record(), round(a.u, 3)) for name, a in shafts.items()]
    curb_rows = []
    for area in CURB_AREAS:
        for h in CURB_HEIGHTS:
            curb_rows.append([area, h, curb_label(curb_class(curb_ratio(area, h)))])
    ar_rows = [[curb_label(c) + " Curb", c] for c in CURB_CLASSES]
    sky_cols = ["ID", "Number", "Number2", "Panel Type", "Glass", "Panes", "Construction", "Curb Construction",
                "curb", "UValue", "SHGC"]
    sky_rows = []
    ident = 0
    for number, (panel, glass, panes) in enumerate(SKYLIGHT_PANELS, start=1):
        for letter, frame in zip("ABC", SKYLIGHT_FRAMES):
            u_unit, g = skylight_glazing(glass, panes, frame)
            for curb_name, curb in curbs.items():
                for c in CURB_CLASSES:
                    ident += 1
                    # The program's NFRC formula: U = unit U + curb area ratio x curb U.
                    u = u_unit + c * round(curb.u, 2)
                    sky_rows.append([ident, number, letter, panel, glass, PANES[panes], frame, curb_name,
                                     curb_label(c), round(u, 3), round(g, 3)])
    return {
        "skylightcurbs": (["areaopening", "curbheight", "curbsize"], curb_rows),
        "SkylightAR": (["Item", "Value"], ar_rows),
        "SkylightCurbValues": (["Item", "Value"], curb_values),
        "SkylightShaftValues": (["Item", "Value"], shaft_values),
        "skylights": (sky_cols, sky_rows),
    }, layer_records
