#!/usr/bin/env python3
"""Writes devices/mun104/mun104left.inc, the left-foot plantar pressure template that the
simulated devices draw their feet from (the right foot is its mirror image).

The template (MUN104L.csv from the folder given as argument, default
../shared/data/mun104; 63 rows heel first by 27 columns, MIT licence, see
devices/mun104/LICENSE.txt) is written as it stands, one C++ initialiser row per template row.
"""
import csv
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "..", "shared", "data", "mun104")
OUT = os.path.join(ROOT, "devices", "mun104", "mun104left.inc")


def main():
    with open(os.path.join(SRC, "MUN104L.csv")) as f:
        rows = [[int(round(float(v))) for v in r] for r in csv.reader(f)]
    assert len(rows) == 63 and all(len(r) == 27 for r in rows)
    with open(OUT + ".tmp", "w") as f:
        f.write("// MUN104 left-foot plantar pressure template, 63 rows (heel first) x 27 columns.\n")
        f.write("// Copyright (c) 2011 Todd Colin Pataky, Kerstin Bosch, and Dieter Rosenbaum; MIT\n")
        f.write("// licence (LICENSE.txt beside this file). Written by scripts/make_simfeet.py.\n")
        for r in rows:
            f.write("{" + ",".join(str(v) for v in r) + "},\n")
    os.replace(OUT + ".tmp", OUT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
