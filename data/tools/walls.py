"""Wall catalogue (table walls) and the wall cooling load temperature differences by group
(table WallCLTD)."""
import math

import cltd
import materials as m
import solar
from assembly import Assembly
from thermal import Layer

WOOD_STUDS = {"2x4 Studs 16 in. o.c.": (3.5, ["None", "R-11", "R-13", "R-15"]),
              "2x6 Studs 16 in. o.c.": (5.5, ["None", "R-19", "R-21"])}
STEEL_STUDS = {"3-1/2 in. Steel Studs 16 in. o.c.": ["R-11", "R-13", "R-15"],
               "6 in. Steel Studs 16 in. o.c.": ["R-19", "R-21"]}
BOARDS = ["None", "R-5", "R-10"]
MASONRY_BOARDS = ["None", "R-5", "R-10", "R-15"]

# Soil conductivity of the below-grade wall method, Btu/h ft F (ASHRAE Handbook -
# Fundamentals (2005), ch. 29, below-grade walls: U_avg over depths z1..z2 =
# 2 k / (pi (z2 - z1)) [ln(z2 + 2 k R / pi) - ln(z1 + 2 k R / pi)], R = wall, insulation and
# inside surface resistance).
SOIL_K = 0.8
BASEMENT_DEPTHS = [2, 4, 6, 8]

# Groups by the time lag of the wall's daily heat-flux wave (hours): A heaviest ... G lightest.
GROUP_BOUNDS = [("G", 2.0), ("F", 4.0), ("E", 6.0), ("D", 8.0), ("C", 10.0), ("B", 12.0), ("A", 99.0)]


def r_of(label):
    return 0.0 if label in ("None", "NA") else float(label.split("-")[1])


def finish_layers(finish):
    return {
        "Wood Siding": [m.wood_siding()],
        "Vinyl Siding": [m.vinyl_siding()],
        "Stucco": [m.stucco(0.875)],
        "Brick Veneer": [m.face_brick(4.0), Layer("air space", m.AIR_SPACE_VERTICAL)],
        "Metal Panel": [m.metal_panel()],
        "Exposed": [],
        "NA": [],
    }[finish]


def board_layers(board):
    return [] if board == "None" else [m.xps(int(r_of(board)))]


def wood_frame(stud, cavity, board, finish):
    depth, _ = WOOD_STUDS[stud]
    outer = finish_layers(finish) + board_layers(board) + [m.plywood(0.5)]
    cavity_layer = (m.batt(int(r_of(cavity)), depth) if cavity != "None"
                    else Layer("air space", m.AIR_SPACE_VERTICAL))
    return Assembly([(1 - m.WALL_FRAMING, outer + [cavity_layer, m.gypsum()]),
                     (m.WALL_FRAMING, outer + [m.softwood(depth), m.gypsum()])], m.INSIDE_WALL)


def metal_frame(stud, cavity, board, finish):
    eff = m.STEEL_STUD_EFFECTIVE[(stud, int(r_of(cavity)))]
    layers = (finish_layers(finish) + board_layers(board) + [m.gypsum(0.5)]
              + [Layer(f"steel studs with {cavity} (effective)", eff), m.gypsum()])
    return Assembly([(1.0, layers)], m.INSIDE_WALL)


def masonry_core(kind, core):
    filled = core == "Insulated Cores"
    return {
        "Concrete Block 8 in.": [m.concrete_block(8, filled)],
        "Concrete Block 12 in.": [m.concrete_block(12, filled)],
        "Brick and Block": [m.face_brick(4.0), m.concrete_block(8, filled)],
        "Solid Brick 8 in.": [m.common_brick(8.0)],
        "Poured Concrete 6 in.": [m.concrete(6.0)],
        "Poured Concrete 8 in.": [m.concrete(8.0)],
        "Poured Concrete 12 in.": [m.concrete(12.0)],
    }[kind]


def masonry(kind, core, board, finish):
    inner = [] if board == "None" else board_layers(board) + [m.gypsum()]
    return Assembly([(1.0, finish_layers(finish) + masonry_core(kind, core) + inner)], m.INSIDE_WALL)


def below_grade_u(assembly_r_other, depth_ft):
    a = 2.0 * SOIL_K * assembly_r_other / math.pi
    return 2.0 * SOIL_K / (math.pi * depth_ft) * (math.log(depth_ft + a) - math.log(a))


def catalogue():
    """Rows of table walls as dicts, each with its assembly (None for below grade)."""
    rows = []

    def add(number, **values):
        row = dict(values)
        row["Number"] = number
        rows.append(row)

    for stud, (_, cavities) in WOOD_STUDS.items():
        for cavity in cavities:
            for board in BOARDS:
                for finish in ["Wood Siding", "Vinyl Siding", "Stucco", "Brick Veneer"]:
                    add(1, **{"Wall Type": "Wood Frame", "Stud Type": stud, "Frame Ins": cavity,
                              "Brd Ins": board, "Ext Finish": finish},
                        assembly=wood_frame(stud, cavity, board, finish))
    for stud, cavities in STEEL_STUDS.items():
        for cavity in cavities:
            for board in BOARDS:
                for finish in ["Stucco", "Brick Veneer", "Metal Panel"]:
                    add(2, **{"Wall Type": "Metal Frame", "Stud Type": stud, "Frame Ins": cavity,
                              "Brd Ins": board, "Ext Finish": finish},
                        assembly=metal_frame(stud, cavity, board, finish))
    for kind in ["Concrete Block 8 in.", "Concrete Block 12 in.", "Brick and Block", "Solid Brick 8 in."]:
        cores = ["Empty Cores", "Insulated Cores"] if "Block" in kind else ["NA"]
        finishes = ["Exposed", "Stucco"] if kind.startswith("Concrete Block") else ["NA"]
        for core in cores:
            for board in MASONRY_BOARDS:
                for finish in finishes:
                    add(3, **{"Wall Type": "Masonry", "Alternative Wall Type": kind, "Block Core": core,
                              "Brd Ins": board, "Ext Finish": finish},
                        assembly=masonry(kind, core, board, finish))
    for kind in ["Poured Concrete 6 in.", "Poured Concrete 8 in.", "Poured Concrete 12 in."]:
        for board in MASONRY_BOARDS:
            add(4, **{"Wall Type": "Concrete", "Alternative Wall Type": kind, "Brd Ins": board,
                      "Ext Finish": "Exposed"}, assembly=masonry(kind, "NA", board, "Exposed"))
    for kind in ["Poured Concrete 8 in.", "Concrete Block 8 in."]:
        core = "Empty Cores" if "Block" in kind else "NA"
        for board in MASONRY_BOARDS:
            above = masonry(kind, core, board, "Exposed")
            add(5, **{"Wall Type": "Basement Wall", "Alternative Wall Type": kind,
                      "Basement Wall Type": "Above Grade", "Block Core": core, "Brd Ins": board},
                assembly=above)
            r_other = sum(layer.r for layer in masonry_core(kind, core) + board_layers(board)) + m.INSIDE_WALL
            if board != "None":
                r_other += m.gypsum().r
            for depth in BASEMENT_DEPTHS:
                add(5, **{"Wall Type": "Basement Wall", "Alternative Wall Type": kind,
                          "Basement Wall Type": "Below Grade", "Block Core": core, "Brd Ins": board,
                          "Depth": f"{depth} ft"},
                    assembly=None, uvalue=below_grade_u(r_other, depth), depth=depth, twin=above)
    return rows


def group_of(lag):
    for letter, bound in GROUP_BOUNDS:
        if lag < bound:
            return letter
    return "A"


def build():
    """(walls rows, WallCLTD rows, layer records)."""
    rows = catalogue()
    hours = solar.DESIGN_HOURS
    profiles = {}
    members = {}
    for row in rows:
        asm = row["assembly"] or row["twin"]
        row["group"] = group_of(asm.time_lag())
        if row["assembly"] is not None:
            members.setdefault(row["group"], []).append(asm)
    for group, assemblies in members.items():
        for exposure in solar.EXPOSURES:
            sol_air = cltd.sol_air_profile(exposure, m.ABSORPTANCE["Medium"])
            mean = [0.0] * 24
            for asm in assemblies:
                mean = [a + b / len(assemblies) for a, b in zip(mean, asm.cltd_profile(sol_air))]
            profiles[(group, exposure)] = mean

    columns = ["ID", "Number", "Number2", "Wall Type", "Alternative Wall Type", "Basement Wall Type",
               "Stud Type", "Frame Ins", "Brd Ins", "Block Core", "Ext Finish", "Depth", "number2 #",
               "Frame Ins #", "Brd Ins #", "Depth #", "UValue", "group"]
    out = []
    layers = []
    sequence = {}
    for i, row in enumerate(rows, start=1):
        n2 = sequence[row["Number"]] = sequence.get(row["Number"], 0) + 1
        u = row["assembly"].u if row["assembly"] is not None else row["uvalue"]
        values = {"ID": i, "Number": row["Number"], "Number2": str(n2), "number2 #": float(n2),
                  "Frame Ins #": r_of(row.get("Frame Ins", "NA")), "Brd Ins #": r_of(row.get("Brd Ins", "NA")),
                  "Depth #": float(row.get("depth", 0)), "UValue": round(u, 3), "group": row["group"]}
        for level in ["Wall Type", "Alternative Wall Type", "Basement Wall Type", "Stud Type", "Frame Ins",
                      "Brd Ins", "Block Core", "Ext Finish", "Depth"]:
            values[level] = row.get(level, "NA")
        out.append([values[c] for c in columns])
        if row["assembly"] is not None:
            layers.append(("walls", i, "layers", row["assembly"].layer_record(), round(u, 3)))
        else:
            layers.append(("walls", i, "below-grade", "", round(u, 3)))
    cltd_rows = []
    for group in sorted(members):
        for exposure in solar.EXPOSURES:
            for h in hours:
                cltd_rows.append([group, exposure, str(h), round(profiles[(group, exposure)][h], 1)])
    return columns, out, cltd_rows, layers
