#!/usr/bin/env python3
"""The peer of `convdiag export --graph B ... -o FILE.png`: pandas reads the GRF table,
matplotlib draws the same figure (the initial increments and the refinement of the last
increment as lines with markers, every point labelled with its node above its load factor)
into a PNG of 10 by 6 inches at 100 dpi.

    python3 bench/peer_matplotlib.py FILE.GRF OUT.png [u|phi]

Meant for Debian's python3-pandas and python3-matplotlib (/usr/bin/python3); timed as a
whole process beside the built program's export, in turns (docs/performance.md).
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import pandas as pd  # noqa: E402


def main(grf, out, entity="u"):
    table = pd.read_csv(grf, sep=";", dtype={"PAR": str, "NODE": str})
    rows = table[table["PAR"] == ("fi" if entity == "phi" else "u")].reset_index(drop=True)
    force = rows["PERCENT_FORCE"].to_numpy()
    # The refinement begins at the first row whose force is lower than the row before.
    drops = (force[1:] < force[:-1]).nonzero()[0]
    split = int(drops[0]) + 1 if len(drops) else 0

    fig, ax = plt.subplots(figsize=(10, 6), dpi=100)
    if split:
        parts = [(rows.iloc[:split], "Initial increments", "blue", "-"),
                 (rows.iloc[split:], "Refinement of the last increment", "red", "--")]
    else:
        parts = [(rows, "Initial increments only", "green", "-")]
    for part, name, colour, line in parts:
        ax.plot(part["STEP"], part["VALUE"], marker="o", linestyle=line, color=colour,
                label=name)
    for step, value, node, percent in zip(rows["STEP"], rows["VALUE"], rows["NODE"],
                                          rows["PERCENT_FORCE"]):
        ax.annotate(f"{node}\n{percent / 100:.1f}", (step, value), textcoords="offset points",
                    xytext=(5, 5), ha="center", fontsize=9)
    ax.plot([], [], " ", label="'Black numbers' = Node (top) & Load factor (bottom)")
    ax.set_xlabel("Step number (cumulative iteration number)")
    ax.set_ylabel("Max. rotation phi [rad]" if entity == "phi" else "Max. displacement u_total [m]")
    ax.set_title(f'Project 1, combination "BEM 012", graph of {entity}-values vs step')
    ax.legend(loc="best")
    fig.savefig(out, dpi=100)


if __name__ == "__main__":
    main(*sys.argv[1:])
