#!/usr/bin/python3
"""Our player in 8086 assembly against the C++ engine: each intro of make_engine_fixtures
plays with `intro --engine file` (its own code on the emulated 8086) and with
`--engine built-in`, with the same keys; the frames of every refresh, standard output and
exit code must be the same.

A palette fade lasts as long as its DAC loads take, and the 8086 spends its instructions'
time on top of them (10 ns each), so a fade can end one refresh later in the player than
in the C++ engine: where a case fades, the frames while a fade runs are left out and a
refresh's lag after it is allowed (docs/fidelity.md); all other frames are compared
exactly.

    compare-engines.py BUILD FIXTURES
"""

import subprocess
import sys
import tempfile
from pathlib import Path

BUILD, FIXTURES = Path(sys.argv[1]), Path(sys.argv[2])

# case: keys; whether a fade runs (entry or exit effect 2, or pre-effect 2)
CASES = {
    "standard": ("esc@300", True),
    "built-in": ("esc@700", True),
    "fades": ("a@40,esc@120", True),
    "fades-short": ("esc@90", True),
    "fades-key-during-fade": ("esc@10", True),
    "tiles": ("left-shift@20,esc@200", False),
    "tiles-key-during-wipe": ("esc@30", False),
    "none": ("kp-plus@40", False),
    "slides-1-1": ("esc@450", False),
    "slides-1-1-key-during-slide": ("kp-minus@100", False),
    "slides-8-128": ("esc@80", False),
    "slides-400-500": ("esc@20", False),
    "largest-scroller": ("esc@400", False),
    "twenty-ranges": ("esc@600", False),
    "script-commands": ("enter@33,esc@700", True),
}
MAX_LAG = 1  # refreshes a fade may end later in the player


def play(engine, exe, keys, frames):
    done = subprocess.run([BUILD / "bin/intro", "--engine", engine, "--headless", "--keys", keys,
                           "--end-screen", "none", "--max-frames", "5000", "--record",
                           f"{frames}/", exe], capture_output=True)
    return done, [p.read_bytes() for p in sorted(frames.iterdir())]


def ends_alike(theirs, ours):
    """The same last frame (the end screen), the player at most MAX_LAG refreshes later."""
    return theirs[-1] == ours[-1] and 0 <= len(ours) - len(theirs) <= MAX_LAG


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
        for name, (keys, fades) in CASES.items():
            exe = FIXTURES / f"{name.split('-key-')[0]}.exe"
            theirs_run, theirs = play("built-in", exe, keys, Path(tmp) / f"{name}-built-in")
            ours_run, ours = play("file", exe, keys, Path(tmp) / f"{name}-file")
            problems = []
            if ours_run.returncode != theirs_run.returncode:
                problems.append(f"exit {ours_run.returncode}, not {theirs_run.returncode}: "
                                f"{ours_run.stderr.decode().strip()}")
            if ours_run.stdout != theirs_run.stdout:
                problems.append("standard output differs")
            differs = compare(name, theirs, ours, fades)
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
