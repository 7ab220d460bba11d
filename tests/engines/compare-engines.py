#!/usr/bin/python3
"""Our player in 8086 assembly against the C++ engine: each intro of make_engine_fixtures
plays with `intro --engine file` (its own code on the emulated 8086) and with
`--engine built-in`, with the same keys; the frames of every refresh, standard output and
exit code must be the same.

A palette fade lasts as long as its DAC loads take, and the 8086 spends its instructions'
time on top of them (10 ns each), so a fade can end one refresh later in the player than
in the C++ engine: where a case fades, the frames while a fade runs are left out and a
refresh's lag after each fade is allowed (docs/fidelity.md); all other frames are compared
exactly.

    compare-engines.py BUILD FIXTURES
"""

import io
import re
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np
from PIL import Image

BUILD, FIXTURES = Path(sys.argv[1]), Path(sys.argv[2])

# case: the fixture (None: the built-in intro), options, keys, and whether a fade runs
# (pre-effect, entry or exit effect 2). The golden runs (tests/golden) come first.
CASES = {
    "golden-default": (None, "", "esc@160", True),
    "golden-pre1-entry1-exit1": (None, "--pre-effect 1 --entry-effect 1 --exit-effect 1",
                                 "a@40,space@60,esc@140", False),
    "golden-entry3-exit3": (None, "--entry-effect 3 --exit-effect 3", "esc@300", True),
    "golden-entry4-exit4": (None, "--entry-effect 4 --exit-effect 4", "esc@540", True),
    "golden-entry1-exit3-kpminus": (None, "--entry-effect 1 --exit-effect 3", "kp-minus@120",
                                    True),
    "golden-entry2-exit4-kpplus": (None, "--pre-effect 2 --entry-effect 2 --exit-effect 4",
                                   "kp-plus@150", True),
    "golden-esc-during-slide": (None, "--entry-effect 4 --exit-effect 2", "esc@200", True),
    # The built-in intro as a fixture: its end screen's attributes tell the blinking cells.
    "golden-esc-during-pre-fade": ("built-in", "--exit-effect 1", "esc@6", True),
    "standard": ("standard", "", "esc@300", True),
    "built-in": ("built-in", "", "esc@700", True),
    "fades": ("fades", "", "a@40,esc@120", True),
    "fades-short": ("fades-short", "", "esc@90", True),
    "fades-key-during-fade": ("fades", "", "esc@10", True),
    "tiles": ("tiles", "", "left-shift@20,esc@200", False),
    "tiles-key-during-wipe": ("tiles", "", "esc@30", False),
    "none": ("none", "", "kp-plus@40", False),
    "slides-1-1": ("slides-1-1", "", "esc@450", False),
    "slides-1-1-key-during-slide": ("slides-1-1", "", "kp-minus@100", False),
    "slides-8-128": ("slides-8-128", "", "esc@80", False),
    "slides-400-500": ("slides-400-500", "", "esc@20", False),
    "largest-scroller": ("largest-scroller", "", "esc@400", False),
    "column-runs": ("column-runs", "", "esc@120", False),
    "column-runs-no-room": ("column-runs-no-room", "", "esc@120", False),
    "file-range": ("file-range", "", "esc@200", False),
    "twenty-ranges": ("twenty-ranges", "", "esc@600", False),
    "script-commands": ("script-commands", "", "enter@33,esc@700", True),
}
MAX_LAG = 2  # refreshes the fades of a run may end later in the player, one a fade


def play(engine, exe, options, keys, frames):
    done = subprocess.run([BUILD / "bin/intro", "--engine", engine, "--headless", "--keys", keys,
                           "--end-screen", "none", "--max-frames", "5000", *options.split(),
                           "--record", f"{frames}/", *([exe] if exe else [])],
                          capture_output=True)
    return done, [p.read_bytes() for p in sorted(frames.iterdir())]


def end_screen_offset(exe):
    """Where the end screen lies in the load module, as `intro --info` gives it."""
    info = subprocess.run([BUILD / "bin/intro", "--info", exe], capture_output=True,
                          check=True).stdout.decode()
    segment, offset = re.search(r"(?m)^  endScreen +([0-9A-F]{4})h:([0-9A-F]{4})h", info).groups()
    return 16 * int(segment, 16) + int(offset, 16)


def same_end_screen(exe, their_png, our_png):
    """The same text screen but for what the refresh count changes: blinking cells (the end
    screen's attribute bit 7) and the cursor's lines (cell rows 14-15)."""
    a, b = (np.asarray(Image.open(io.BytesIO(p)).convert("RGB")) for p in (their_png, our_png))
    if a.shape != (400, 720, 3) or b.shape != a.shape:
        return False
    file = exe.read_bytes()
    module = file[16 * int.from_bytes(file[8:10], "little"):]  # after the MZ header
    screen = module[end_screen_offset(exe):][:4000]
    keep = np.ones((400, 720), bool)
    for cell in range(2000):
        if screen[2 * cell + 1] & 0x80:
            row, column = divmod(cell, 80)
            keep[16 * row:16 * row + 16, 9 * column:9 * column + 9] = False
    keep.reshape(25, 16, 720)[:, 14:16, :] = False
    return bool((a[keep] == b[keep]).all())


def ends_alike(theirs, ours):
    """The same end screen, the player at most MAX_LAG refreshes later. Blinking text and
    the cursor change with the refresh count, so the player's last frame need only equal
    one of the C++ engine's last 32, a whole blink period of the end screen."""
    return 0 <= len(ours) - len(theirs) <= MAX_LAG and ours[-1] in theirs[-32:]


def compare(name, theirs, ours, fades):
    """None when the frame runs agree, else the first frame that differs."""
    if not fades:
        for k, (a, b) in enumerate(zip(theirs, ours)):
            if a != b:
                return f"refresh {k} differs"
        return None if len(theirs) == len(ours) else f"{len(ours)} frames, not {len(theirs)}"
    # Walk both runs; where they part, let the player lag by up to MAX_LAG refreshes (and
    # skip the frames of a fade in progress) until they meet again.
    i = j = 0
    parted = 0
    while i < len(theirs) and j < len(ours):
        if theirs[i] == ours[j]:
            i += 1
            j += 1
            parted = 0
            continue
        met = next(((di, dj) for di in range(0, 40) for dj in range(di, di + MAX_LAG + 1)
                    if i + di < len(theirs) and j + dj < len(ours)
                    and theirs[i + di] == ours[j + dj]
                    and theirs[i + di + 1:i + di + 4] == ours[j + dj + 1:j + dj + 4]), None)
        if met is None and ends_alike(theirs, ours):
            return None  # an exit fade to the end, then the same end screen
        if met is None or parted > 2:
            return f"refresh {i} of the C++ engine never meets the player's again"
        parted += 1
        i, j = i + met[0], j + met[1]
    return None if ends_alike(theirs, ours) else "the runs end apart"


def main():
    failures = 0
    with tempfile.TemporaryDirectory(prefix="engines-") as tmp:
        for name, (fixture, options, keys, fades) in CASES.items():
            exe = FIXTURES / f"{fixture}.exe" if fixture else None
            theirs_run, theirs = play("built-in", exe, options, keys, Path(tmp) / f"{name}-c")
            ours_run, ours = play("file", exe, options, keys, Path(tmp) / f"{name}-8086")
            problems = []
            if ours_run.returncode != theirs_run.returncode:
                problems.append(f"exit {ours_run.returncode}, not {theirs_run.returncode}: "
                                f"{ours_run.stderr.decode().strip()}")
            if ours_run.stdout != theirs_run.stdout:
                problems.append("standard output differs")
            differs = compare(name, theirs, ours, fades)
            if differs and fades and len(ours) > len(theirs):
                # The player's fades ended later: with every key that much later, the C++
                # engine must end as the player does, on the same end screen.
                lag = len(ours) - len(theirs)
                later = ",".join(f"{k.split('@')[0]}@{int(k.split('@')[1]) + lag}"
                                 for k in keys.split(","))
                _, shifted = play("built-in", exe, options, later, Path(tmp) / f"{name}-c+")
                if len(shifted) == len(ours) and shifted[-1] == ours[-1]:
                    differs = None
                elif exe and same_end_screen(exe, theirs[-1], ours[-1]):
                    differs = None
            if differs:
                problems.append(differs)
            print(f"{name}: {len(theirs)} refreshes, keys {keys}: "
                  f"{'; '.join(problems) if problems else 'the same'}")
            failures += bool(problems)
    if failures:
        print(f"compare-engines: {failures} of {len(CASES)} cases differ", file=sys.stderr)
        sys.exit(1)
    print("compare-engines: passed")


if __name__ == "__main__":
    main()
