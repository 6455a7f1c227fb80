#!/usr/bin/env python3
"""Plays back a sample GRF file as SCIA Engineer writes it during a long analysis.

Copies the header of a GRF file from examples/TEMP to a new file at once, then its rows
at a steady pace, so that convdiag's "Follow file" can be tried without SCIA Engineer.
Each row is written in two pieces a moment apart, as a writer's buffer flush may cut it,
so the unfinished last line is seen too.

    python3 examples/follow_demo.py                  # 5 rows a second to a temp file
    python3 examples/follow_demo.py --rows-per-second 20 --start-rows 60
    python3 examples/follow_demo.py --source examples/TEMP/.../NL_0001/$001$064.GRF1000001 \\
        --output /tmp/run/$001$064.GRF1000001

Only the Python 3 standard library is used. Stop it with Ctrl+C; the file stays.
"""

import argparse
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SOURCE = os.path.join(HERE, "TEMP", "$001$064.EP_Model_1", "STAB_IS_0001",
                              "$001$064.GRF4000001")


def lines_of(data):
    """Splits bytes into lines that keep their line breaks (CR LF, LF or CR)."""
    lines, start, i = [], 0, 0
    while i < len(data):
        if data[i:i + 1] in (b"\r", b"\n"):
            if data[i:i + 2] == b"\r\n":
                i += 1
            lines.append(data[start:i + 1])
            start = i + 1
        i += 1
    if start < len(data):
        lines.append(data[start:])
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=DEFAULT_SOURCE,
                        help="GRF file to play back (default: the STAB_IS_0001 sample)")
    parser.add_argument("--output",
                        help="file to write (default: a new temp folder, same file name)")
    parser.add_argument("--rows-per-second", type=float, default=5.0,
                        help="pace of the rows after the first ones (default: 5)")
    parser.add_argument("--start-rows", type=int, default=0,
                        help="rows written at once with the header (default: 0)")
    args = parser.parse_args()
    if args.rows_per_second <= 0:
        parser.error("--rows-per-second must be positive")

    with open(args.source, "rb") as f:
        lines = lines_of(f.read())
    if not lines:
        sys.exit(f"{args.source} is empty")
    header, rows = lines[0], lines[1:]

    output = args.output
    if not output:
        folder = tempfile.mkdtemp(prefix="convdiag_follow_demo_")
        output = os.path.join(folder, os.path.basename(args.source))

    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    start = min(max(args.start_rows, 0), len(rows))
    with open(output, "wb") as out:
        out.write(header + b"".join(rows[:start]))
        out.flush()
        print("Paste this path into convdiag's graph file path entry:")
        print(output, flush=True)
        print(f"{len(rows)} rows to write, {args.rows_per_second:g} a second; "
              "press Ctrl+C to stop.", flush=True)
        pause = 1.0 / args.rows_per_second
        n = start
        try:
            for n in range(start, len(rows)):
                row = rows[n]
                cut = len(row) // 2
                out.write(row[:cut])
                out.flush()
                time.sleep(pause / 2)
                out.write(row[cut:])
                out.flush()
                time.sleep(pause / 2)
                if (n + 1) % 50 == 0:
                    print(f"  {n + 1} rows written", flush=True)
        except KeyboardInterrupt:
            print(f"\nStopped after {n} rows; the file stays at {output}")
            return
    print(f"Done: {len(rows)} rows written to {output}")


if __name__ == "__main__":
    main()
