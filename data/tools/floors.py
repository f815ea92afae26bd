"""Floor catalogue (table floors) with its cooling columns, heating steps and, for floors
over open air, its cooling load temperature differences (table FloorsCLTD).

Catalogue numbers: 19 framed floor over an unconditioned space, 20 the same with radiant
heating, 21 slab on grade, 22 radiant slab on grade, 23 basement floor. The program gives
20 and 22 with "Radiant" the radiant heating increment and charges no cooling to 21 and 22.

Methods:
- framed floors: U of the layers (parallel path through the joists);
- floors over a vented crawlspace or an unheated basement: the temperature of the space
  from the heat balance of EN ISO 13789 (temperature adjustment factor
  b = H_ue / (H_iu + H_ue), H_iu the floor, H_ue the space's losses to outdoors and ground);
  the heating step for a design difference k is b x k. Cooling: 0, the space being
  ground-coupled and not warmer than the room at the design hour (modelling assumption);
- slabs on grade: ISO 13370 (2007), slab-on-ground floor with vertical edge insulation,
  F-value = U B'/2 + psi_edge per unit of exposed perimeter;
- basement floors: ISO 13370, floor of a heated basement at depth z.
Reference geometry for these ground and buffer calculations (modelling assumptions): floor
40 ft x 30 ft (B' = A / (P/2) = 17.1 ft = 5.2 m for the buffer spaces; 10 m for slabs and
basement floors, a commercial floor of about 66 ft x 66 ft), wall thickness 0.3 m.
"""
import math

import cltd
import materials as m
import solar
from assembly import Assembly
from thermal import Layer

SI_PER_IP_U = 5.678263           # W/m2K per Btu/h ft2 F
SI_PER_IP_F = 1.730735           # W/mK per Btu/h ft F
SI_PER_IP_R = 0.1761102          # m2K/W per h ft2 F/Btu
SOILS = {"Clay or Silt": 1.5, "Sand or Gravel": 2.0, "Rock": 3.5}  # W/mK, ISO 13370 Table 1
SLAB_B_PRIME = 10.0
WALL_THICKNESS = 0.3
R_SI_DOWN, R_SE = 0.17, 0.04
HEATING_STEPS = list(range(20, 145, 5))

SPACES = ["Open (Pier or Cantilever)", "Vented Crawlspace", "Unheated Basement"]
COVERINGS = {"Carpet": m.carpet, "Hardwood": lambda: m.hardwood(0.75), "Tile or Vinyl": m.vinyl_tile}
FLOOR_INSULATION = [0, 11, 13, 19, 30]
JOIST_DEPTH = 9.25


def framed_floor(covering, r_ins, outside):
    top = [COVERINGS[covering](), m.plywood(0.75)]
    cavity = m.batt(r_ins, r_ins / 3.2) if r_ins else Layer("joist space", m.AIR_SPACE_VERTICAL)
    # Layers listed from below (the outside or buffer side) up to the room.
    return Assembly([(1 - m.JOIST_FRAMING, [cavity] + list(reversed(top))),
                     (m.JOIST_FRAMING, [m.softwood(JOIST_DEPTH)] + list(reversed(top)))],
                    m.INSIDE_DOWN, outside_winter=outside, outside_summer=outside, inside_summer=m.INSIDE_UP)


def iso_slab_u(lam, b_prime, d_t):
    if d_t < b_prime:
        return 2 * lam / (math.pi * b_prime + d_t) * math.log(math.pi * b_prime / d_t + 1)
    return lam / (0.457 * b_prime + d_t)


def slab_f(lam, r_edge_ip, depth_ft):
    """F-value (Btu/h ft F) of a slab on grade with vertical edge insulation."""
    d_t = WALL_THICKNESS + lam * (R_SI_DOWN + R_SE)
    u = iso_slab_u(lam, SLAB_B_PRIME, d_t)
    psi = 0.0
    if r_edge_ip > 0:
        depth = depth_ft * 0.3048
        d_insul = r_edge_ip / 5.0 * 0.0254
        r_prime = r_edge_ip * SI_PER_IP_R - d_insul / lam
        d_prime = r_prime * lam
        psi = -lam / math.pi * (math.log(2 * depth / d_t + 1) - math.log(2 * depth / (d_t + d_prime) + 1))
    return (u * SLAB_B_PRIME / 2 + psi) / SI_PER_IP_F


def basement_floor_u(lam, r_under_ip, depth_ft):
    z = depth_ft * 0.3048
    d_t = WALL_THICKNESS + lam * (R_SI_DOWN + r_under_ip * SI_PER_IP_R + R_SE)
    b = SLAB_B_PRIME
    if d_t + 0.5 * z < b:
        u = 2 * lam / (math.pi * b + d_t + 0.5 * z) * math.log(math.pi * b / (d_t + 0.5 * z) + 1)
    else:
        u = lam / (0.457 * b + d_t + 0.5 * z)
    return u / SI_PER_IP_U


def buffer_b(space, u_floor):
    """Temperature adjustment factor of the space under the floor (EN ISO 13789)."""
    area, perimeter = 1200.0, 140.0
    lam = SOILS["Sand or Gravel"]
    b_prime = area / (perimeter / 2) * 0.3048
    block = 1.0 / (m.OUTSIDE_WINTER + m.concrete_block(8).r + m.INSIDE_WALL)
    if space == "Vented Crawlspace":
        above_grade, height, ach = 2.0, 3.0, 1.0
        d_t = WALL_THICKNESS + lam * (R_SI_DOWN + R_SE)
        ground = iso_slab_u(lam, b_prime, d_t) / SI_PER_IP_U
        walls = block * above_grade * perimeter / area
    else:
        above_grade, height, ach = 1.0, 8.0, 0.5
        from walls import below_grade_u
        below = below_grade_u(m.concrete(8.0).r + m.INSIDE_WALL, height - above_grade)
        walls = (block * above_grade + below * (height - above_grade)) * perimeter / area
        ground = basement_floor_u(lam, 0.0, height - above_grade) * (b_prime / SLAB_B_PRIME)
    ventilation = 0.018 * ach * height  # Btu/h ft2 F per ft2 of floor: 0.018 Btu/ft3 F x air changes
    h_ue = walls + ventilation + ground
    return h_ue / (h_ue + u_floor)


def catalogue():
    rows = []
    for floor_type, number in (("Standard", 19), ("Radiant", 20)):
        for space in SPACES:
            outside = m.OUTSIDE_WINTER if space.startswith("Open") else m.INSIDE_DOWN
            for r in FLOOR_INSULATION:
                for covering in COVERINGS:
                    asm = framed_floor(covering, r, outside)
                    rows.append(dict(Number=number, Type="Floor over Unconditioned Space",
                                     space=space, floor_type=floor_type,
                                     ins_type="None" if r == 0 else "Batts between Joists",
                                     r=r, covering=covering, slab_width="NA", soil="NA", assembly=asm))
    for floor_type, number in (("Standard", 21), ("Radiant", 22)):
        for soil, lam in SOILS.items():
            for r, width in [(0, "NA"), (5, "2 ft"), (10, "2 ft"), (15, "2 ft"), (5, "4 ft"), (10, "4 ft"), (15, "4 ft")]:
                depth = 0 if width == "NA" else float(width.split()[0])
                rows.append(dict(Number=number, Type="Slab on Grade", space="NA",
                                 floor_type=floor_type, ins_type="None" if r == 0 else "Vertical Edge",
                                 r=r, covering="NA", slab_width=width, soil=soil, f=slab_f(lam, r, depth)))
    for depth in (4, 8):
        for soil, lam in SOILS.items():
            for r in (0, 5, 10):
                rows.append(dict(Number=23, Type="Basement Floor", space=f"Basement {depth} ft below Grade", depth=depth,
                                 floor_type="Standard", ins_type="None" if r == 0 else "Rigid under Slab",
                                 r=r, covering="NA", slab_width="NA", soil=soil, u=basement_floor_u(lam, r, depth)))
    return rows


def build():
    rows = catalogue()
    hours = solar.DESIGN_HOURS
    columns = (["ID", "Number", "Subtype", "Type", "Space or Basement Type", "Floor Type", "Insulation Type",
                "Insulation", "Floor Covering", "Slab Width", "Soil Type", "spacenum", "insnum", "usefvalue",
                "useptdh", "usecltdadj", "UValue", "GroupNu"] + cltd.TD_KEYS + [str(k) for k in HEATING_STEPS])
    out, cltd_rows, layers = [], [], []
    sequence = {}
    for i, row in enumerate(rows, start=1):
        # Number and subtype name one row: A, B, ... Z, AA, AB, ... within each number.
        n = sequence[row["Number"]] = sequence.get(row["Number"], 0) + 1
        subtype = ("" if n <= 26 else chr(ord("A") + (n - 1) // 26 - 1)) + chr(ord("A") + (n - 1) % 26)
        asm = row.get("assembly")
        group = "NA"
        cooling = [0.0] * len(cltd.TD_KEYS)
        steps = [None] * len(HEATING_STEPS)
        usefvalue = useptdh = usecltdadj = False
        if asm is not None:
            u = asm.u
            layers.append(("floors", i, "layers", asm.layer_record(), round(u, 3)))
            if row["space"].startswith("Open"):
                # Underside in shaded outdoor air: driven by the air temperature alone.
                group = f"F{i}"
                usecltdadj = True
                by_range = {letter: asm.cltd_profile(cltd.outdoor_profile(daily_range=dr))
                            for letter, dr in cltd.RANGE_DEGREES.items()}
                keyed = cltd.keyed_values(by_range, hours)
                for key, values in keyed.items():
                    cltd_rows.append([group, key] + [round(v, 1) for v in values] + [False])
                cooling = [round(keyed[key][hours.index(15)], 1) for key in cltd.TD_KEYS]
            else:
                useptdh = True
                b = buffer_b(row["space"], u)
                steps = [round(b * k, 1) for k in HEATING_STEPS]
        elif "f" in row:
            u = row["f"]
            usefvalue = True
            layers.append(("floors", i, "slab-on-ground", "", round(u, 3)))
        else:
            u = row["u"]
            layers.append(("floors", i, "basement-floor", "", round(u, 3)))
        spacenum = float(SPACES.index(row["space"]) + 1) if row["space"] in SPACES else float(row.get("depth", 0))
        insulation = "None" if row["r"] == 0 else f"R-{row['r']}"
        out.append([i, row["Number"], subtype, row["Type"], row["space"], row["floor_type"], row["ins_type"],
                    insulation, row["covering"], row["slab_width"], row["soil"], spacenum, float(row["r"]),
                    usefvalue, useptdh, usecltdadj, round(u, 3), group] + cooling + steps)
    return columns, out, cltd_rows, layers
