"""Duct systems (DuctSysNames) and the duct factor tables: DuctSysBHLF, DuctSysWIFHL,
DuctSysLCFHL, DuctSysBSGF, DuctSysWIFSG, DuctSysLCFSG, DuctSysBLG, DuctSysLCFLG, DuctSysSAF
and DuctSysDDWSA.

The figures are those of ACCA Manual J, 8th edition, Table 7 (default duct loads), at its
3,000 ft2 column, for the table each duct system follows (catalogue(); data/README.md says why).
A leakage class "s/r" is Table 7's: CFM25 of supply / return leakage per ft2 of duct wall.

Where the tables hold no figure of Table 7, one rule gives the row:
- a key beyond Table 7's columns (heating OAT -20 and 50 to 70, cooling OAT 60 to 80 and 110
  to 160) holds the figure of Table 7's nearest column (-10, 40, 85, 105);
- the floor-area bins above 3000 hold the 3,000 ft2 base factors (a fraction of a load that
  itself grows with the floor), while the two figures that are not fractions, the default duct
  wall area and the base latent gain, grow in proportion to the floor area (bin / 3000);
- Table 7 does not depend on the air flow: every duct system has alfID "any" and its rows
  stand at alf 1 alone.
"""

BINS = [3000, 6000, 9000, 12000, 15000]
HEATING_KEYS = list(range(-20, 80, 10))
COOLING_KEYS = list(range(60, 170, 10))
GRAINS_KEYS = list(range(10, 80, 10))
INSULATION = ["R2", "R4", "R6", "R8"]
LEAKAGE = ["0.06/0.06", "0.09/0.15", "0.12/0.24", "0.24/0.47", "0.35/0.70"]
ALF = 1.0

# Table 7's columns of the keys.
T7_HEATING_OAT = [-10, 0, 10, 20, 30, 40]
T7_COOLING_OAT = [85, 90, 95, 100, 105]
T7_GRAINS = [10, 20, 30, 40, 50, 60, 70]

# Table 7, 3,000 ft2 column. Per table:
#   bhlf: base heat loss factor by T7_HEATING_OAT;  bsgf: base sensible gain factor by
#   T7_COOLING_OAT;  blg: base latent gain (Btuh) by T7_GRAINS;
#   wif_hl, wif_sg: R-value corrections for;
#   lcf_hl, lcf_sg: leakage corrections, one row per leakage class (LEAKAGE order), R-2..R-8;
#   lcf_lg: latent leakage correction by leakage class;
#   area: default duct wall area (supply, return) in ft2;
#   k: surface area factors (Ks, Kr) by leakage class.
TABLE7 = {
    "7A-AE": {
        "bhlf": [0.186, 0.170, 0.149, 0.135, 0.118, 0.099],
        "bsgf": [0.189, 0.190, 0.211, 0.205, 0.241],
        "blg": [261, 382, 507, 637, 772, 911, 1055],
        "wif_hl": [2.04, 1.39, 1.00, 0.86],
        "wif_sg": [2.24, 1.37, 1.00, 0.86],
        "lcf_hl": [[0.88, 0.82, 0.76, 0.74], [0.94, 0.91, 0.87, 0.88], [1.00, 1.00, 1.00, 1.00],
                   [1.26, 1.37, 1.43, 1.53], [1.65, 1.80, 1.97, 2.19]],
        "lcf_sg": [[0.85, 0.79, 0.73, 0.73], [0.94, 0.89, 0.85, 0.86], [1.00, 1.00, 1.00, 1.00],
                   [1.29, 1.39, 1.58, 1.67], [1.60, 1.83, 2.11, 2.34]],
        "lcf_lg": [0.30, 0.64, 1.00, 2.58, 4.42],
        "area": (330, 64),
        "k": [(0.811, 0.189), (0.788, 0.212), (0.771, 0.229), (0.752, 0.248), (0.743, 0.257)],
    },
    "7G-T": {
        "bhlf": [0.580, 0.520, 0.480, 0.440, 0.390, 0.360],
        "bsgf": [0.260, 0.270, 0.300, 0.320, 0.350],
        "blg": [558, 857, 1169, 1494, 1831, 2181, 2544],
        "wif_hl": [2.17, 1.31, 1.00, 0.86],
        "wif_sg": [1.99, 1.24, 1.00, 0.88],
        "lcf_hl": [[0.86, 0.79, 0.75, 0.70], [0.93, 0.89, 0.87, 0.86], [1.00, 1.00, 1.00, 1.00],
                   [1.42, 1.49, 1.59, 1.65], [1.89, 2.09, 2.30, 2.44]],
        "lcf_sg": [[0.84, 0.78, 0.72, 0.69], [0.92, 0.88, 0.87, 0.84], [1.00, 1.00, 1.00, 1.00],
                   [1.40, 1.50, 1.59, 1.64], [1.86, 2.10, 2.27, 2.41]],
        "lcf_lg": [0.32, 0.67, 1.00, 2.49, 4.33],
        "area": (797, 225),
        "k": [(0.615, 0.385), (0.595, 0.405), (0.577, 0.423), (0.562, 0.438), (0.553, 0.447)],
    },
    "7H": {
        "bhlf": [0.200, 0.180, 0.170, 0.160, 0.150, 0.140],
        "bsgf": [0.090, 0.100, 0.110, 0.120, 0.130],
        "blg": [491, 755, 1029, 1315, 1611, 1919, 2237],
        "wif_hl": [1.63, 1.19, 1.00, 0.89],
        "wif_sg": [1.63, 1.19, 1.00, 0.91],
        "lcf_hl": [[0.79, 0.71, 0.66, 0.60], [0.89, 0.85, 0.83, 0.79], [1.00, 1.00, 1.00, 1.00],
                   [1.49, 1.62, 1.71, 1.81], [2.02, 2.34, 2.56, 2.75]],
        "lcf_sg": [[0.79, 0.73, 0.67, 0.63], [0.89, 0.87, 0.84, 0.81], [1.00, 1.00, 1.00, 1.00],
                   [1.49, 1.66, 1.72, 1.80], [2.02, 2.35, 2.51, 2.67]],
        "lcf_lg": [0.32, 0.66, 1.00, 2.41, 4.02],
        "area": (666, 197),
        "k": [(0.765, 0.235), (0.738, 0.262), (0.717, 0.283), (0.698, 0.302), (0.682, 0.318)],
    },
    "7I": {
        "bhlf": [0.130, 0.130, 0.120, 0.110, 0.110, 0.110],
        "bsgf": [0.080, 0.070, 0.070, 0.070, 0.070],
        "blg": [477, 732, 999, 1275, 1563, 1861, 2170],
        "wif_hl": [1.74, 1.20, 1.00, 0.89],
        "wif_sg": [1.73, 1.20, 1.00, 0.90],
        "lcf_hl": [[0.82, 0.76, 0.70, 0.65], [0.91, 0.88, 0.85, 0.81], [1.00, 1.00, 1.00, 1.00],
                   [1.53, 1.71, 1.77, 1.87], [2.13, 2.48, 2.74, 2.92]],
        "lcf_sg": [[0.84, 0.77, 0.75, 0.71], [0.93, 0.88, 0.87, 0.86], [1.00, 1.00, 1.00, 1.00],
                   [1.50, 1.61, 1.76, 1.86], [2.04, 2.39, 2.62, 2.81]],
        "lcf_lg": [0.32, 0.66, 1.00, 2.34, 3.88],
        "area": (640, 191),
        "k": [(0.764, 0.236), (0.727, 0.273), (0.706, 0.294), (0.683, 0.317), (0.669, 0.331)],
    },
    "7J-1": {
        "bhlf": [0.080, 0.070, 0.060, 0.060, 0.050, 0.040],
        "bsgf": [0.040, 0.040, 0.040, 0.040, 0.040],
        "blg": [0, 0, 0, 0, 0, 0, 0],
        "wif_hl": [1.00, 1.00, 1.00, 1.00],
        "wif_sg": [1.00, 1.00, 1.00, 1.00],
        "lcf_hl": [[1.00] * 4] * 5,
        "lcf_sg": [[1.00] * 4] * 5,
        "lcf_lg": [1.00, 1.00, 1.00, 1.00, 1.00],
        "area": (503, 88),
        "k": [(0.848, 0.152)] * 5,
    },
}

# The duct systems of the pickers, each with the Table 7 table it follows:
# (ID, system type, supply location, return location, roofing, colour, Type, table).
ROOFING = ["Asphalt Shingles", "Wood Shingles", "Clay or Concrete Tile", "Metal", "Membrane"]
COLOURS = ["Light", "Medium", "Dark"]


def catalogue():
    rows = []
    number = 1
    for material in ROOFING:
        for colour in COLOURS:
            rows.append((number, "Attic", "Vented Attic", "Vented Attic", material, colour,
                         f"Ducts in a vented attic under {colour.lower()} {material.lower()}", "7A-AE"))
            number += 1
    others = [
        ("Crawlspace", "Vented Crawlspace", "Ducts in a vented crawlspace", "7H"),
        ("Basement", "Unconditioned Basement", "Ducts in an unconditioned basement", "7I"),
        ("Slab", "In or Under Slab", "Ducts in or under a slab on grade", "7J-1"),
        ("Roof", "On Roof", "Ducts on the roof, exposed to the sun", "7G-T"),
    ]
    for system, location, text, table in others:
        rows.append((number, system, location, location, "None", "None", text, table))
        number += 1
    return rows


def nearest(columns, figures, key):
    """The figure of Table 7's column at the key, or of its nearest column beyond its range."""
    if key <= columns[0]:
        return figures[0]
    if key >= columns[-1]:
        return figures[-1]
    return figures[columns.index(key)]


def scaled(value, area_bin):
    """A figure that grows in proportion to the floor area, from Table 7's 3,000 ft2 (every bin
    is a whole multiple of 3000)."""
    return value * (area_bin // 3000)


def build():
    """Every table as name -> (columns, rows)."""
    bins = [str(b) for b in BINS]
    t = {name: [] for name in ["DuctSysNames", "DuctSysBHLF", "DuctSysWIFHL", "DuctSysLCFHL", "DuctSysBSGF",
                               "DuctSysWIFSG", "DuctSysLCFSG", "DuctSysBLG", "DuctSysLCFLG", "DuctSysSAF",
                               "DuctSysDDWSA"]}
    for number, system, supply, ret, roofing, colour, text, table in catalogue():
        key = str(number)
        f = TABLE7[table]
        t["DuctSysNames"].append([key, "any", text, system, supply, ret, roofing, colour, number, key])
        for oat in HEATING_KEYS:
            t["DuctSysBHLF"].append([key, str(oat), ALF] + [nearest(T7_HEATING_OAT, f["bhlf"], oat)] * len(bins))
        for oat in COOLING_KEYS:
            t["DuctSysBSGF"].append([key, str(oat), ALF] + [nearest(T7_COOLING_OAT, f["bsgf"], oat)] * len(bins))
        for grains in GRAINS_KEYS:
            base = nearest(T7_GRAINS, f["blg"], grains)
            t["DuctSysBLG"].append([key, str(grains), ALF] + [scaled(base, b) for b in BINS])
        t["DuctSysWIFHL"].append([key, ALF] + f["wif_hl"])
        t["DuctSysWIFSG"].append([key, ALF] + f["wif_sg"])
        for i, leakage in enumerate(LEAKAGE):
            t["DuctSysLCFHL"].append([key, leakage, ALF] + f["lcf_hl"][i])
            t["DuctSysLCFSG"].append([key, leakage, ALF] + f["lcf_sg"][i])
            t["DuctSysLCFLG"].append([key, leakage, ALF] + [f["lcf_lg"][i]] * len(INSULATION))
            ks, kr = f["k"][i]
            t["DuctSysSAF"].append([key, leakage, ALF, ks, kr])
        supply_area, return_area = f["area"]
        t["DuctSysDDWSA"].append([key, ALF] + [scaled(supply_area, b) for b in BINS] +
                                 [scaled(return_area, b) for b in BINS])
    columns = {
        "DuctSysNames": ["ID", "alfID", "Type", "System Type", "Supply Location", "Return Location",
                         "Roofing Material", "Color of Roofing Material", "Number", "Number2"],
        "DuctSysBHLF": ["number", "OAT", "alf"] + bins,
        "DuctSysBSGF": ["number", "OAT", "alf"] + bins,
        "DuctSysBLG": ["number", "grains", "alf"] + bins,
        "DuctSysWIFHL": ["number", "alf"] + INSULATION,
        "DuctSysWIFSG": ["number", "alf"] + INSULATION,
        "DuctSysLCFHL": ["number", "leakage", "alf"] + INSULATION,
        "DuctSysLCFSG": ["number", "leakage", "alf"] + INSULATION,
        "DuctSysLCFLG": ["number", "leakage", "alf"] + INSULATION,
        "DuctSysSAF": ["number", "leakage", "alf", "Ks", "KR"],
        "DuctSysDDWSA": ["number", "alf"] + [b + "sup" for b in bins] + [b + "ret" for b in bins],
    }
    return {name: (columns[name], rows) for name, rows in t.items()}
