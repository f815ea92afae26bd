"""Door catalogue (table doors): U-values of the layers, colour factors and the cooling
temperature-difference columns.

Cooling column "<X><R>": the door's cooling load temperature difference at 15:00 (the hour
whose design-hour correction is 0), averaged over the eight wall exposures, medium colour,
for a cooling design difference X and daily range class R (cltd.keyed_values); the program
scales it by the colour factor ColorF and adds its hourly temperature correction. ColorF
takes the program's own wall colour factors: dark 1.2, medium 1.0, light 0.78.
"""
import cltd
import materials as m
import solar
from assembly import Assembly
from thermal import Layer

COLOR_FACTOR = {"Dark": 1.2, "Medium": 1.0, "Light": 0.78}
# Steel doors: the steel edges and stiles are taken as 10 % of the door area with no
# insulation (modelling assumption).
STEEL_EDGE_FRACTION = 0.10
HARDBOARD_R_PER_IN = 1.37   # medium-density hardboard, ch. 26 Table 1


def hardboard(t):
    return Layer("hardboard", t * HARDBOARD_R_PER_IN, t, 50.0, 0.31)


def door(kind, panel, thickness, storm):
    t = 1.375 if thickness == "1-3/8 in." else 1.75
    extra = [Layer("storm door and air space", m.AIR_SPACE_VERTICAL)] if storm == "Storm Door" else []
    if kind == "Wood":
        if panel == "Hollow Core Flush":
            core = [hardboard(0.125), Layer("hollow core", m.AIR_SPACE_VERTICAL), hardboard(0.125)]
        else:
            core = [m.hardwood(t)]
        return Assembly([(1.0, extra + core)], m.INSIDE_WALL)
    skin = Layer("steel skin", 0.0, 0.024, 489.0, 0.12)
    insul = {"Polyurethane Core": Layer("polyurethane foam", 6.0 * (t - 0.05), t - 0.05, 2.0, 0.35),
             "Polystyrene Core": Layer("expanded polystyrene", 4.0 * (t - 0.05), t - 0.05, 1.0, 0.35)}[panel]
    return Assembly([(1 - STEEL_EDGE_FRACTION, extra + [skin, insul, skin]),
                     (STEEL_EDGE_FRACTION, extra + [skin, skin])], m.INSIDE_WALL)


def catalogue():
    rows = []
    options = [("Wood", "Hollow Core Flush", "1-3/8 in."),
               ("Wood", "Solid Core Flush", "1-3/8 in."), ("Wood", "Solid Core Flush", "1-3/4 in."),
               ("Steel", "Polyurethane Core", "1-3/4 in."), ("Steel", "Polystyrene Core", "1-3/4 in.")]
    for kind, panel, thickness in options:
        for storm in ("None", "Storm Door"):
            for color in ("Dark", "Medium", "Light"):
                rows.append(dict(kind=kind, panel=panel, thickness=thickness, storm=storm, color=color,
                                 assembly=door(kind, panel, thickness, storm)))
    return rows


def build():
    rows = catalogue()
    columns = ["ID", "Number", "Subtype", "Type", "Panel Type", "Panel Construction", "Storm", "Color",
               "Construction", "UValue", "ColorF"] + cltd.TD_KEYS
    out, layers = [], []
    subtypes = {}
    for i, row in enumerate(rows, start=1):
        asm = row["assembly"]
        number = 1 if row["kind"] == "Wood" else 2
        variant = (row["panel"], row["thickness"], row["storm"])
        subtypes.setdefault(number, [])
        if variant not in subtypes[number]:
            subtypes[number].append(variant)
        subtype = chr(ord("A") + subtypes[number].index(variant))
        by_range = {}
        for letter, dr in cltd.RANGE_DEGREES.items():
            mean = [0.0] * 24
            for exposure in solar.EXPOSURES:
                sol_air = cltd.sol_air_profile(exposure, m.ABSORPTANCE["Medium"], daily_range=dr)
                mean = [a + b / 8.0 for a, b in zip(mean, asm.cltd_profile(sol_air))]
            by_range[letter] = mean
        keyed = cltd.keyed_values(by_range, [15])
        description = f"{row['panel']}, {row['thickness']}" + (", with storm door" if row["storm"] != "None" else "")
        out.append([i, number, subtype, row["kind"], row["panel"], row["thickness"], row["storm"], row["color"],
                    description, round(asm.u, 3), COLOR_FACTOR[row["color"]]]
                   + [round(keyed[k][0], 1) for k in cltd.TD_KEYS])
        layers.append(("doors", i, "layers", asm.layer_record(), round(asm.u, 3)))
    return columns, out, layers
