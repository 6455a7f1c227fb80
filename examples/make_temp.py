#!/usr/bin/env python3
"""Writes the sample SCIA Engineer TEMP tree under examples/TEMP.

The analyses are simulated from fixed parameters (no random numbers, no clock), so running
the script again gives the same bytes. The tree is committed; run this only to change it:

    python3 examples/make_temp.py

Each analysis is an incremental-iterative load history: the load is raised in increments,
every increment iterates until it converges or reaches the iteration limit, and a failed
increment is retried from the last converged state at a lower load level (the refinement of
the last increment). One history feeds both the analysis's GRF table and its LOG, so the two
files tell the same story.
"""

import math
from dataclasses import dataclass
from datetime import datetime, timedelta
from pathlib import Path

TEMP = Path(__file__).resolve().parent / "TEMP"
PROJECT = TEMP / "$001$064.EP_Model_1"
INFO = PROJECT / "Info"
PREFIX = "$001$064"
SCIA_BUILD = "SCIA Engineer 26.0.40"

TYPE_TEXT = {
    "4": "Nonlinear stability - initial state",
    "1": "Nonlinear analysis",
    "6": "Initial global geometrical imperfection analysis",
}

# The columns SCIA Engineer writes beside the ones convdiag reads (NNC, INCR) show that the
# reader finds its columns by name; the second order shows that it does not rely on position.
GRF_COLUMNS = ["NNC", "ID", "STEP", "INCR", "ITER", "PAR", "PERCENT_FORCE", "VALUE", "NODE"]
GRF_COLUMNS_ALT = ["PAR", "PERCENT_FORCE", "VALUE", "NODE", "ITER", "STEP", "ID", "NNC", "INCR"]


@dataclass
class AnFile:
    """How one AN file is written: byte order, BOM, line ends and the padding of its lines."""

    byte_order: str  # "le" or "be"
    bom: bool
    newline: str = "\r\n"
    padding: str = ""  # white space around the folder and name lines, trimmed by the reader
    blank_after_folder: bool = False  # a blank line that the 4th non-blank rule skips


@dataclass
class Analysis:
    an_id: str  # 7 characters; the first is the analysis type digit
    folder: str
    name: str  # the analysis's name inside SCIA Engineer
    an_file: AnFile
    grf_name: str  # file name in the analysis folder
    levels: list  # load levels in % in the order they are calculated
    limit: float  # load level in % beyond which no increment converges
    u_linear: float  # displacement in m that a linear analysis gives at 100 %
    fi_per_u: float  # rotation in rad per m of displacement
    max_iter: int
    nodes_u: tuple  # (node up to 30 %, node above 30 %, node while diverging)
    nodes_fi: tuple  # (node while converging, node while diverging)
    start: datetime
    ram_mb: int
    columns: list = None
    grf_newline: str = "\r\n"
    grf_final_newline: bool = True


ANALYSES = [
    Analysis(
        an_id="4000001", folder="STAB_IS_0001", name="BEM 012",
        an_file=AnFile("le", bom=True),
        grf_name="$001$064.GRF4000001",
        levels=[10, 20, 30, 40, 50, 60, 70, 80, 90, 85, 87.5, 86.25],
        limit=87.0, u_linear=0.0042, fi_per_u=0.184, max_iter=15,
        nodes_u=(1187, 245, 251), nodes_fi=(312, 318),
        start=datetime(2026, 2, 17, 9, 12, 4), ram_mb=1536,
    ),
    Analysis(
        an_id="4000002", folder="STAB_IS_0002", name="BEM 015 St\u00fctze",
        an_file=AnFile("be", bom=True),
        grf_name="$001$064.GRF4000002",
        levels=[10, 20, 30, 40, 50, 60, 70, 80, 90, 100],
        limit=180.0, u_linear=0.0117, fi_per_u=0.092, max_iter=15,
        nodes_u=(2044, 2044, 2050), nodes_fi=(1982, 1982),
        start=datetime(2026, 2, 17, 9, 31, 40), ram_mb=1536,
    ),
    Analysis(
        an_id="1000001", folder="NL_0001", name="NC 101",
        an_file=AnFile("le", bom=False),
        grf_name="$001$064.GRF1000001",
        levels=[10, 20, 30, 40, 50, 60, 70, 80, 75, 80, 77.5, 80],
        limit=79.0, u_linear=0.0265, fi_per_u=0.041, max_iter=12,
        nodes_u=(87, 93, 93), nodes_fi=(64, 71),
        start=datetime(2026, 2, 17, 10, 2, 15), ram_mb=2048,
        columns=GRF_COLUMNS_ALT,
    ),
    Analysis(
        an_id="6000001", folder="GLOB_IMP_0001", name="IMP 001",
        an_file=AnFile("le", bom=True, newline="\n"),
        grf_name="$001$064.GRF6000001",
        levels=[25, 50, 75, 100],
        limit=140.0, u_linear=0.0089, fi_per_u=0.137, max_iter=20,
        nodes_u=(530, 530, 530), nodes_fi=(541, 541),
        start=datetime(2026, 2, 17, 10, 48, 9), ram_mb=1024,
        grf_newline="\n", grf_final_newline=False,
    ),
    Analysis(
        an_id="6000002", folder="GLOB_IMP_0001", name="IMP 002",
        an_file=AnFile("le", bom=False, padding="  \t", blank_after_folder=True),
        grf_name="$001$064.grf6000002",
        levels=[20, 40, 60, 80, 100, 90, 95, 92.5],
        limit=94.0, u_linear=0.0102, fi_per_u=0.129, max_iter=10,
        nodes_u=(530, 536, 536), nodes_fi=(541, 547),
        start=datetime(2026, 2, 17, 10, 53, 30), ram_mb=1024,
    ),
]


@dataclass
class Iteration:
    incr: int  # increment number in the LOG, counting the retries too
    iter: int  # iteration number within the increment
    step: int  # cumulative iteration number
    level: float
    u: float
    fi: float
    node_u: int
    node_fi: int
    test_def: bool  # the deformation no longer changes much between iterations
    converged: bool  # this iteration ends a converged increment
    failed: bool  # this iteration ends an increment that reached the iteration limit
    ich: int
    ichp: int
    k_min: float
    k_max: float


def equilibrium(a, level):
    """Displacement in m at a converged load level: it grows without bound at the limit."""
    x, xl = level / 100.0, a.limit / 100.0
    return a.u_linear * x / math.sqrt(1.0 - x / xl)


def iterations_needed(a, level):
    """Iterations a converging increment needs: more as the load nears the limit."""
    closeness = level / a.limit
    return min(a.max_iter - 1, 3 + round(1.2 * closeness**2 / math.sqrt(1.0 - closeness)))


def simulate(a):
    """The iterations of one analysis in the order they are calculated."""
    history = []
    u_conv = 0.0  # displacement of the last converged state
    step = 0
    for incr, level in enumerate(a.levels, start=1):
        x = level / 100.0
        node_u = a.nodes_u[0] if level <= 30 else a.nodes_u[1]
        converges = level < a.limit
        count = iterations_needed(a, level) if converges else a.max_iter
        target = equilibrium(a, level) if converges else None
        # Each iteration removes the same share of what is left, so the last one changes the
        # displacement by about 0.1 %, the convergence tolerance.
        ratio = 0.001 ** (1.0 / count)
        for it in range(1, count + 1):
            step += 1
            last = it == count
            if converges:
                u = target - (target - u_conv) * ratio**it
                fi = a.fi_per_u * u * (1.0 + 0.3 * x)
                nu, nfi = node_u, a.nodes_fi[0]
                ich = min(9, count - it)
                ichp = 0
                k_min = 2.4e4 * math.sqrt(1.0 - level / a.limit) * (1.0 - 0.004 * it)
            else:
                # No equilibrium at this level: the displacement keeps growing, unevenly, and
                # the rotation wanders to another node.
                wobble = 1.0 + 0.03 * (-1) ** it
                u = u_conv * (1.0 + 0.11 * it + 0.006 * it * it) * wobble
                fi = a.fi_per_u * u * (1.0 + 0.3 * x) * (1.0 + 0.02 * (-1) ** (it + 1))
                nu = node_u if it <= count // 2 else a.nodes_u[2]
                nfi = a.nodes_fi[0] if it <= count // 2 else a.nodes_fi[1]
                ich = 0 if last else 1 + (it % 3)
                ichp = 2 if last else (1 if it % 4 == 0 else 0)
                k_min = 2.4e4 * 0.02 / (1.0 + 0.4 * it)
            k_max = 7.402918e11 * (1.0 - 0.012 * x)
            # The deformation criterion is met a little before the increment ends (or fails).
            test_def = it >= count - (1 if converges else 2)
            history.append(Iteration(incr, it, step, level, u, fi, nu, nfi, test_def,
                                     converges and last, (not converges) and last,
                                     ich, ichp, k_min, k_max))
        if converges:
            u_conv = target
    return history


def fmt_level(level):
    """A load level in % without trailing zeros: 10, 87.5, 86.25."""
    return f"{level:.4f}".rstrip("0").rstrip(".")


def write_bytes(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def an_lines(a):
    f = a.an_file
    lines = [f"{SCIA_BUILD} - analysis info", f"{f.padding}{a.folder}{f.padding}"]
    if f.blank_after_folder:
        lines.append("")
    lines += [
        f"NNC={a.an_id}",
        f"{f.padding}{a.name}{f.padding}",
        f"TYPE={a.an_id[0]} {TYPE_TEXT[a.an_id[0]]}",
        f"GRF={a.grf_name}",
        f"STATE=finished {a.start:%d.%m.%Y %H:%M:%S}",
    ]
    return lines


def write_an(a):
    f = a.an_file
    text = f.newline.join(an_lines(a)) + f.newline
    codec = "utf-16-le" if f.byte_order == "le" else "utf-16-be"
    bom = {"le": b"\xff\xfe", "be": b"\xfe\xff"}[f.byte_order] if f.bom else b""
    path = INFO / f"{PREFIX}.AN{a.an_id}"
    write_bytes(path, bom + text.encode(codec))
    return path


def write_grf(a, history):
    columns = a.columns or GRF_COLUMNS
    rows = [";".join(columns)]
    row_id = 0
    for h in history:
        for par, value, node in (("u", h.u, h.node_u), ("fi", h.fi, h.node_fi)):
            row_id += 1
            fields = {
                "NNC": a.an_id, "ID": str(row_id), "STEP": str(h.step), "INCR": str(h.incr),
                "ITER": str(h.iter), "PAR": par, "PERCENT_FORCE": fmt_level(h.level),
                "VALUE": f"{value:.8f}", "NODE": str(node),
            }
            rows.append(";".join(fields[c] for c in columns))
    nl = a.grf_newline
    text = nl.join(rows) + (nl if a.grf_final_newline else "")
    write_bytes(PROJECT / a.folder / a.grf_name, text.encode("utf-8"))


def clock(t):
    return f"{t:%H:%M:%S}.{t.microsecond // 10000:02d}"


def fortran_double(x):
    """x in Fortran's D format with a mantissa in [0.1, 1), as the solver prints it."""
    exponent = math.floor(math.log10(x)) + 1
    return f"{x / 10**exponent:.16f}D{exponent:+03d}"


def flag(b):
    return "T" if b else "F"


SEPARATOR = " " + " ".join(["-"] * 38)


def initial_increments(a):
    """How many increments the analysis was set up with: the levels before the first retry."""
    for i in range(1, len(a.levels)):
        if a.levels[i] < a.levels[i - 1]:
            return i
    return len(a.levels)


def log_lines(a, history):
    """The LOG of one analysis and the time it ended."""
    t = a.start
    out = [
        f" {SCIA_BUILD}  -  nonlinear solver",
        f" {TYPE_TEXT[a.an_id[0]]}",
        f" NNC = {a.an_id}   number of increments: {initial_increments(a)}   "
        f"max. iterations per increment: {a.max_iter}",
        f" start: {a.start:%d.%m.%Y %H:%M:%S}",
    ]
    for h in history:
        t += timedelta(seconds=0.35)
        out += [SEPARATOR, f" NNC, INCR, ITER, ITER2:   {a.an_id}   {h.incr}   {h.iter}   1"]
        for event, seconds in (("assembly of stiffness matrix", 0.62 + 0.04 * (h.step % 3)),
                               ("solution of equations", 1.14 + 0.07 * (h.step % 5)),
                               ("internal forces and residuals", 0.48 + 0.03 * (h.step % 2))):
            out.append(f"   {clock(t)}  {event}")
            t += timedelta(seconds=seconds)
        equilibrium_reached = h.converged or h.failed
        out += [
            f" min. stiffness matrix value:  {h.k_min:14.6E}",
            f" max. stiffness matrix value:  {h.k_max:14.6E}",
            f" coef_v1 = {fortran_double(h.level / 100.0)}",
            " test_def, conv, conv_tot, ich, ichp:   "
            + " ".join(flag(b) for b in (h.test_def, h.converged, equilibrium_reached))
            + f"  {h.ich}  {h.ichp}",
        ]
        if h.ichp:
            out.append(f" OUT_2D, unconverged material-pnlin = {h.ichp}")
        if h.converged:
            out.append(f" increment {h.incr} converged, load level {fmt_level(h.level)} %")
        if h.failed:
            out.append(f" increment {h.incr} not converged in {h.iter} iterations, "
                       f"load level {fmt_level(h.level)} %")
    out.append(SEPARATOR)
    last = history[-1]
    if last.failed:
        out += [
            f" analysis stopped: increment {last.incr} not converged",
            " problematic elements in the final step:",
            f"   2D member S7   element {last.node_u * 4 + 3:6d}   unconverged material (pnlin)",
            f"   2D member S7   element {last.node_u * 4 + 4:6d}   unconverged material (pnlin)",
        ]
    else:
        out += [
            f" analysis finished: load level {fmt_level(last.level)} % converged",
            " problematic elements in the final step: none",
        ]
    out.append(f" ITER TOT = {last.step}")
    return out, t


def outcome(a, history):
    last = history[-1]
    converged = [h.level for h in history if h.converged]
    if last.converged and last.level == max(a.levels):
        return f"converged, load level {fmt_level(last.level)} %"
    return (f"not converged at {fmt_level(max(a.levels))} %, "
            f"last converged load level {fmt_level(converged[-1])} %")


def main():
    crlf = "\r\n"
    logs = {}  # folder -> lines; analyses sharing a folder append to one LOG
    sm_log = [
        " " + "=" * 76,
        f" {SCIA_BUILD}  -  global log of project EP_Model_1.esa",
        " " + "=" * 76,
    ]
    for a in ANALYSES:
        assert len(a.an_id) == 7 and a.an_id[0] in TYPE_TEXT
        history = simulate(a)
        path = write_an(a)
        assert len(path.name) == 18, path.name
        write_grf(a, history)
        lines, end = log_lines(a, history)
        logs.setdefault(a.folder, []).extend(lines)
        duration = end - a.start
        sm_log += [
            f" {a.start:%d.%m.%Y %H:%M:%S}  analysis started : {TYPE_TEXT[a.an_id[0]]}",
            f"                      NNC              : {a.an_id}",
            f"                      result folder    : {a.folder}",
            f"                      RAM allocated    : {a.ram_mb} MB",
            f" {end:%d.%m.%Y %H:%M:%S}  analysis finished: duration "
            f"{str(timedelta(seconds=round(duration.total_seconds()))):0>8}, "
            f"{history[-1].step} iterations",
            f"                      result           : {outcome(a, history)}",
            " " + "-" * 76,
        ]
    for folder, lines in logs.items():
        write_bytes(PROJECT / folder / f"{PREFIX}.LOG", (crlf.join(lines) + crlf).encode("ascii"))
    write_bytes(PROJECT / f"{PREFIX}.sm_log", (crlf.join(sm_log) + crlf).encode("ascii"))
    check()


def check():
    """Reads the AN files back the way convdiag does and compares them with what was meant."""
    for a in ANALYSES:
        data = (INFO / f"{PREFIX}.AN{a.an_id}").read_bytes()
        if data.startswith(b"\xff\xfe"):
            text = data[2:].decode("utf-16-le")
        elif data.startswith(b"\xfe\xff"):
            text = data[2:].decode("utf-16-be")
        else:
            text = data.decode("utf-16-le")
        lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
        assert lines[1].strip() == a.folder, (a.an_id, lines[1])
        non_blank = [line.strip() for line in lines if line.strip()]
        assert non_blank[3] == a.name, (a.an_id, non_blank[3])


if __name__ == "__main__":
    main()
