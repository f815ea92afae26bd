"""Writing the row files of data/: a header line of column names, TAB-separated cells,
"\\N" for Null (see src/core/store/RowFiles.h)."""
import os

DATA_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cell(value):
    if value is None:
        return "\\N"
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        text = f"{value:.6f}".rstrip("0").rstrip(".")
        return "0" if text in ("-0", "") else text
    text = str(value)
    return (text.replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\n", "\\n").replace("\r", "\\r"))


def write_table(database, table, columns, rows):
    """Writes data/<database>/<table>.tsv; rows are sequences in column order."""
    folder = os.path.join(DATA_DIR, database)
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, table + ".tsv")
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\t".join(columns) + "\n")
        for row in rows:
            if len(row) != len(columns):
                raise ValueError(f"{table}: row {row!r} has {len(row)} cells, header {len(columns)}")
            out.write("\t".join(cell(v) for v in row) + "\n")
    return path


def round_half_up(x, decimals=0):
    """The program's RoundTo: half up through a decimal value."""
    from decimal import Decimal, ROUND_HALF_UP
    q = Decimal(1).scaleb(-decimals)
    return float(Decimal(repr(x)).quantize(q, rounding=ROUND_HALF_UP))
