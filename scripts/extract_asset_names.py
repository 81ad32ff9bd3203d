#!/usr/bin/env python3
"""Extracts the embedded-table name lists, in table order, from the asset catalogue text.

Usage: extract_asset_names.py CATALOGUE.md OUTPUT_FOLDER

Writes one file per table (one name a line, in table order) and named-resources.tsv
(name, byte count, description). Run once when the catalogue changes; the generator
reads the committed lists."""
import re
import sys
from pathlib import Path

TABLES = ["gFunItemUiImages", "gInterfaceImages", "gObjectImages", "gCloudImages", "gBuiltInPresetFiles"]
EXPECTED = {"gFunItemUiImages": 19, "gInterfaceImages": 585, "gObjectImages": 137,
            "gCloudImages": 20, "gBuiltInPresetFiles": 32}


def section(text):
    """From the first name list to the end of the named-resources table."""
    start = text.index("Names of `gFunItemUiImages`")
    table = text.index("`gNamedResources`:", start)
    end = text.index("\n\n", text.index("| name |", table))
    return text[start:end]


def main():
    source, out = Path(sys.argv[1]), Path(sys.argv[2])
    text = section(source.read_text(encoding="utf-8"))
    lines = text.splitlines()
    out.mkdir(parents=True, exist_ok=True)
    for table in TABLES:
        heading = next(i for i, l in enumerate(lines) if l.startswith("Names of `" + table + "`"))
        names = re.findall(r'"([^"]*)"', lines[heading + 1])
        if len(names) != EXPECTED[table] or len(set(names)) != len(names):
            sys.exit(f"{table}: {len(names)} names, expected {EXPECTED[table]} unique")
        (out / (table + ".txt")).write_text("\n".join(names) + "\n", encoding="utf-8")
    rows = re.findall(r'^\| "([^"]+)" \| (\d+) \| (.*) \|$', text, re.M)
    if len(rows) != 9:
        sys.exit(f"named resources: {len(rows)} rows, expected 9")
    (out / "gNamedResources.tsv").write_text(
        "".join(f"{n}\t{b}\t{d}\n" for n, b, d in rows), encoding="utf-8")


if __name__ == "__main__":
    main()
