"""Small tables: altitude factors, the hourly and October adjustments, internal-load presets,
hot-water piping, humidity, name lists, settings defaults, the flags heading, duct schedules."""
import math

import atmos
import cltd

# Altitude correction factor: the pressure ratio of the standard atmosphere at the middle of
# 250-ft elevation bands, two decimals; within 0.01 of the ratio anywhere in its band.
ACF_BAND = 250
ACF_LOW, ACF_HIGH = -1000, 20000


def acf_rows():
    rows = []
    for low in range(ACF_LOW, ACF_HIGH, ACF_BAND):
        mid = low + ACF_BAND / 2
        rows.append([float(low), float(low + ACF_BAND), round(atmos.pressure_ratio(mid), 2)])
    return ["LTEQ", "GT", "ACF"], rows


def hourly_adjustment_rows():
    """AEDHTAdr: outdoor temperature below the daily peak by hour for the three range
    classes, from the daily-range profile (loaded by the program, not read)."""
    rows = []
    for hour in range(1, 25):
        f = cltd.factor_by_hour(hour)
        rows.append([str(hour)] + [round(-f * cltd.RANGE_DEGREES[c], 1) for c in "LMH"])
    return ["time", "low", "medium", "high"], rows


# October adjustments by yearly range (summer minus winter design, multiples of 5 from -50 to
# 250, wider than any pair of design temperatures the program accepts in practice). No
# published relation between the yearly range and the October design conditions is available
# to this project, so the adjustments are 0: an October calculation uses the summer design
# temperature and grains (the conservative bound) with the October sun.
def october_rows():
    return ["YrlyRange", "OTA", "OGA"], [[r, 0.0, 0.0] for r in range(-50, 255, 5)]


# Internal-load presets. Units: watts per unit, Btuh per unit, diversity 1.
WATTS_TO_BTUH = 3.412  # the program's own conversion of the Watts column


def round_half_even(x):
    return float(round(x))


def sysloads_rows():
    rows = []
    # People: ASHRAE Handbook - Fundamentals (2009), ch. 18, Table 1, adjusted sensible and
    # latent heat gains by activity, Btuh per person.
    people = [
        ("Seated at theater, matinee", 225, 105), ("Seated at theater, night", 245, 105),
        ("Seated, very light work (offices, hotels, apartments)", 245, 155),
        ("Moderately active office work", 250, 200),
        ("Standing, light work; walking (department or retail store)", 250, 200),
        ("Walking, standing (drug store, bank)", 250, 250), ("Sedentary work (restaurant)", 275, 275),
        ("Light bench work (factory)", 275, 475), ("Moderate dancing (dance hall)", 305, 545),
        ("Walking 3 mph; light machine work (factory)", 375, 625), ("Bowling (bowling alley)", 580, 870),
        ("Heavy work (factory)", 580, 870), ("Heavy machine work; lifting (factory)", 635, 965),
        ("Athletics (gymnasium)", 710, 1090),
    ]
    for description, s, l in people:
        rows.append(["Occupants", description, 0.0, float(s), float(l), 1.0])
    rows.append(["Add Custom Internal Load", "Double Click field to enter description", 0.0, 0.0, 0.0, 1.0])
    # Animals: the adult "seated, very light work" gains (245 / 155 Btuh) scaled by body mass
    # to the 3/4 power (Kleiber's law of metabolic scaling), reference adult 70 kg.
    for description, kg in [("Bird, 0.1 kg (0.2 lb)", 0.1), ("Rabbit, 2 kg (4.4 lb)", 2.0), ("Cat, 4 kg (9 lb)", 4.0),
                            ("Dog, 10 kg (22 lb)", 10.0), ("Dog, 25 kg (55 lb)", 25.0), ("Dog, 40 kg (88 lb)", 40.0)]:
        f = (kg / 70.0) ** 0.75
        rows.append(["Animals", description, 0.0, round_half_even(245 * f), round_half_even(155 * f), 1.0])

    def electric(header, description, watts):
        rows.append([header, description, float(watts), round_half_even(watts * WATTS_TO_BTUH), 0.0, 1.0])

    # Electrical equipment by input power class: all input becomes sensible heat in the room;
    # the description states the class (average input over the occupied hours).
    for w, d in [(30, "Laptop computer"), (60, "Desktop computer"), (100, "Desktop computer"), (25, "Monitor"),
                 (50, "Monitor"), (100, "Laser printer"), (300, "Laser printer"), (300, "Server"), (500, "Server"),
                 (50, "Network switch or router")]:
        electric("Computer & Printers", f"{d}, {w} W average input", w)
    for w, d in [(200, "Refrigerator or freezer"), (500, "Ice machine"), (500, "Electric appliance, unhooded"),
                 (1000, "Electric appliance, unhooded"), (2000, "Electric appliance, unhooded"),
                 (5000, "Electric appliance, unhooded")]:
        electric("Food Service Equipment", f"{d}, {w} W average input (no latent share)", w)
    for w in [10, 20, 40, 60, 100, 150, 250, 400, 1000]:
        electric("Lighting", f"Lighting, {w} W input including ballast or driver", w)
    for w, d in [(30, "Fax machine"), (100, "Water cooler"), (200, "Refrigerator"), (400, "Vending machine"),
                 (500, "Copier"), (1000, "Copier"), (1000, "Microwave oven")]:
        electric("Office - Misc", f"{d}, {w} W average input", w)
    # Motors with their driven equipment in the room: q = 2545 P / E (ASHRAE Handbook -
    # Fundamentals (2009), ch. 18, eq. 4), input 745.7 P / E W; efficiencies of NEMA Premium
    # totally enclosed 4-pole motors (NEMA MG 1, Table 12-12).
    for hp, eff in [(1, 85.5), (1.5, 86.5), (2, 86.5), (3, 89.5), (5, 89.5), (7.5, 91.7), (10, 91.7),
                    (15, 92.4), (20, 93.0)]:
        e = eff / 100.0
        rows.append(["Motors", f"Motor {hp:g} hp, {eff:g}% efficient, with driven equipment in the room",
                     round(745.7 * hp / e, 1), round_half_even(2545.0 * hp / e), 0.0, 1.0])
    # Plants: latent gain of the water they evaporate, 1050 Btu/lb (heat of vaporisation near
    # room temperature), water 8.34 lb/gal, spread over 24 hours.
    for description, gallons in [("Plants, 1 pint of water evaporated per day", 0.125),
                                 ("Plants, 1 quart of water evaporated per day", 0.25),
                                 ("Plants, 1 gallon of water evaporated per day", 1.0),
                                 ("Plants, 5 gallons of water evaporated per day", 5.0)]:
        rows.append(["Plants", description, 0.0, 0.0, round_half_even(gallons * 8.34 * 1050.0 / 24.0), 1.0])
    return ["header", "description", "watts", "sensible", "latent", "percentused"], rows


# Hot-water piping: heat loss per foot of pipe per F between water and room, at 140 F water
# in a 70 F room (the reference condition). Bare pipe: outer surface in still air; insulated
# pipe: conduction through the insulation (k = 0.25 Btu in/h ft2 F, the middle of the range
# that ASHRAE Standard 90.1-2007, Table 6.8.3, assumes for hot-water piping insulation) and
# the jacket surface. Surface: natural convection h = 0.27 (dT / D)^0.25 Btu/h ft2 F
# (ASHRAE Handbook - Fundamentals (2009), ch. 4, simplified equation for a horizontal
# cylinder in air, laminar) plus radiation with emittance 0.6 for tarnished copper, 0.8 for
# steel and 0.9 for a jacket. Outside diameters: copper tube OD = nominal + 1/8 in.
# (ASTM B88); steel pipe schedule 40 (ASME B36.10).
PIPE_OD = {
    "Copper": {"1/2 in.": 0.625, "3/4 in.": 0.875, "1 in.": 1.125, "1-1/4 in.": 1.375, "1-1/2 in.": 1.625,
               "2 in.": 2.125, "2-1/2 in.": 2.625, "3 in.": 3.125, "4 in.": 4.125},
    "Steel": {"1/2 in.": 0.840, "3/4 in.": 1.050, "1 in.": 1.315, "1-1/4 in.": 1.660, "1-1/2 in.": 1.900,
              "2 in.": 2.375, "2-1/2 in.": 2.875, "3 in.": 3.500, "4 in.": 4.500},
}
PIPE_EMITTANCE = {"Copper": 0.6, "Steel": 0.8}
JACKET_EMITTANCE = 0.9
INSULATION = {"None": 0.0, "1/2 in. Fiberglass": 0.5, "1 in. Fiberglass": 1.0, "1-1/2 in. Fiberglass": 1.5}
INSULATION_K = 0.25 / 12.0  # Btu/h ft F
WATER_F, ROOM_F = 140.0, 70.0
SIGMA = 0.1714e-8


def pipe_factor(od_in, insulation_in, emittance):
    r1 = od_in / 24.0
    r2 = r1 + insulation_in / 12.0
    r_ins = math.log(r2 / r1) / (2 * math.pi * INSULATION_K) if insulation_in else 0.0
    ts = WATER_F - 1.0
    for _ in range(200):
        dt = max(ts - ROOM_F, 1e-6)
        h_c = 0.27 * (dt / (2 * r2)) ** 0.25
        t1, t2 = ts + 459.67, ROOM_F + 459.67
        h_r = emittance * SIGMA * (t1 ** 4 - t2 ** 4) / (t1 - t2)
        r_surf = 1.0 / ((h_c + h_r) * 2 * math.pi * r2)
        q = (WATER_F - ROOM_F) / (r_ins + r_surf)
        ts = ROOM_F + q * r_surf
    return q / (WATER_F - ROOM_F)


def piping_rows():
    rows = []
    ident = 0
    for size in PIPE_OD["Copper"]:
        for kind in ("Copper", "Steel"):
            for insulation, thickness in INSULATION.items():
                ident += 1
                e = PIPE_EMITTANCE[kind] if thickness == 0 else JACKET_EMITTANCE
                rows.append([ident, size, kind, insulation, round(pipe_factor(PIPE_OD[kind][size], thickness, e), 4)])
    return ["ID", "PipeSize", "PipeType", "Insulation", "PipeFactor"], rows


# Humidity: outdoor air at each temperature step at 70 % relative humidity (modelling
# assumption: winter design air near but below saturation; saturation over ice below 32 F),
# indoor air at 70 F (the system editor's basis) at every whole relative humidity 0..100,
# each at the standard-atmosphere pressure of the altitude step.
OUTDOOR_STEPS = [-10, -1, 0, 5, 10, 15, 20, 25, 30, 35, 40, 45]
ALTITUDE_STEPS = [0, 3000, 6000, 9000, 12000]
OUTDOOR_RH = 0.70
INDOOR_F = 70.0


def humidity_rows():
    rows = []
    for alt in ALTITUDE_STEPS:
        p = atmos.pressure_psia(alt)
        for step in OUTDOOR_STEPS:
            rows.append(["outdoor", str(step), str(alt), round(atmos.grains(step, OUTDOOR_RH, p), 2)])
        for rh in range(0, 101):
            rows.append(["indoor", str(rh), str(alt), round(atmos.grains(INDOOR_F, rh / 100.0, p), 2)])
    return ["airlocation", "humtemp", "altitude", "Grains"], rows


NAME_LISTS = {
    "system": ["System", "Rooftop Unit", "Air Handler", "Split System", "Heat Pump"],
    "zone": ["Zone", "North Zone", "South Zone", "East Zone", "West Zone", "Interior Zone"],
    "room": ["Room", "Office", "Conference Room", "Reception", "Lobby", "Corridor", "Restroom", "Break Room",
             "Storage", "Mechanical Room", "Classroom", "Retail Sales", "Kitchen", "Dining", "Warehouse"],
    "wall": ["Wall", "Exterior Wall", "Partition Wall", "Basement Wall"],
    "window": ["Window", "Storefront", "Clerestory"],
    "door": ["Door", "Entry Door", "Service Door", "Overhead Door"],
    "ceiling": ["Ceiling", "Roof", "Attic Ceiling"],
    "skylight": ["Skylight"],
    "floor": ["Floor", "Slab", "Basement Floor", "Floor over Crawlspace"],
    "infiltration": ["Infiltration"],
}


def name_rows(kind):
    return ["Name", "roworder"], [[name, i] for i, name in enumerate(NAME_LISTS[kind], start=1)]


# Heading of the October warning list (text of this program).
WARNING_HEADING = ("The rooms below have enough southeast, south or southwest glass that their cooling "
                   "load may peak in October; consider an October load calculation for their systems.")


# Duct schedules named by the default options (supply mains 1, supply runouts 2, return
# mains 3, return runouts 4): rectangular sizes in 2-in. steps, round sizes in whole inches.
def sizing_rows():
    cols = ["Schedule", "Description", "ductshape", "startdia", "maxdia", "incdia", "starthi", "maxhi", "inchi",
            "startwi", "maxwi", "incwi", "typenumber"]
    rect = [None, None, None, 8.0, 20.0, 2.0, 8.0, 40.0, 2.0]
    rows = [
        ["1", "Supply mains, rectangular", "Rect."] + rect + ["even"],
        ["2", "Supply runouts, round", "Round", 4.0, 20.0, 1.0] + [None] * 6 + ["all"],
        ["3", "Return mains, rectangular", "Rect."] + rect + ["even"],
        ["4", "Return runouts, round", "Round", 6.0, 24.0, 2.0] + [None] * 6 + ["even"],
    ]
    return cols, rows
