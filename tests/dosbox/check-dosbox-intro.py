#!/usr/bin/python3
"""Intros the kit writes, run in DOSBox as an outside witness of our emulated PC.

Each case is packed by picture-tool, run in Debian's dosbox under an Xvfb of its own with
DOSBox's video capture on, and sent Esc after a set time (xdotool). The captured frames,
decoded with FFmpeg, must equal the frames `intro --headless --record` gives for the same
run once the first frames of the picture are aligned and Esc is put on the refresh where
DOSBox took it; the text screen and the exit text DOSBox leaves must equal the intro's end
screen and our standard output, and the exit code must reach ERRORLEVEL as 0.

    check-dosbox-intro.py SOURCE BUILD
Exit 0 passed, 1 failed, 77 skipped (no dosbox, Xvfb, xdotool or FFmpeg, or DOSBox cannot
start here).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

try:
    import numpy as np
    from PIL import Image
except ImportError as missing:
    print(f"check-dosbox-intro: {missing.name} is missing", file=sys.stderr)
    sys.exit(77)

SOURCE, BUILD = Path(sys.argv[1]), Path(sys.argv[2])
BIN = BUILD / "bin"
ALIGNED_RUN = 12        # consecutive equal frames that fix the alignment
LATE_REFRESH = 4000     # Esc for our first run, after every frame DOSBox records
RUN_TIMEOUT = 60        # seconds for one DOSBox run, start to exit

# name, settings changed in the kit's new folder, seconds from the intro's start to Esc, and
# whether the exit effect is paced by the retrace (tiles, slide) rather than by DAC loads
CASES = [
    ("built-in", {}, 4.0, False),
    ("tiles-and-slide", {"entryEffect": 3, "exitEffect": 4, "scrollSpeed": 2}, 5.0, True),
    ("slide-and-tiles", {"entryEffect": 4, "entrySlideSpeed": 4, "exitEffect": 3,
                         "scrollSpeed": 3}, 4.0, True),
]

failures = []


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    failures.append(message)


def need(*tools):
    for tool in tools:
        if shutil.which(tool) is None:
            print(f"check-dosbox-intro: {tool} is missing", file=sys.stderr)
            sys.exit(77)


def run(args, **kw):
    return subprocess.run(args, check=True, capture_output=True, **kw)


def set_settings(toml: Path, changes):
    text = toml.read_text()
    for key, value in changes.items():
        text, count = re.subn(rf"(?m)^{key} = [^#\n]*", f"{key} = {value}  ", text)
        if count != 1:
            raise RuntimeError(f"{key} is not in intro.toml")
    toml.write_text(text)


def make_intro(work: Path, name, changes):
    folder = work / name
    run([BIN / "picture-tool", "new", folder])
    if changes:
        set_settings(folder / "intro.toml", changes)
    exe = work / f"{name}.exe"
    run([BIN / "picture-tool", "pack", folder, exe])
    return exe


def our_run(exe: Path, esc_refresh, frames: Path):
    shutil.rmtree(frames, ignore_errors=True)
    done = subprocess.run([BIN / "intro", "--headless", "--keys", f"esc@{esc_refresh}",
                           "--end-screen", "none", "--record", f"{frames}/", exe],
                          capture_output=True)
    pictures, refreshes = [], []
    for png in sorted(frames.iterdir()):
        image = Image.open(png)
        if image.size == (320, 200):
            pictures.append(np.asarray(image.convert("RGB")) >> 2)
            refreshes.append(int(png.stem))
    return done, pictures, refreshes


def start_xvfb():
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    display = xvfb.stdout.readline().strip()
    if not display:
        xvfb.kill()
        print("check-dosbox-intro: Xvfb did not start", file=sys.stderr)
        sys.exit(77)
    return xvfb, f":{display}"


def wait_for(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


def dosbox_conf(drive: Path, captures: Path, exe_name):
    return f"""[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
captures={captures}
[render]
frameskip=0
aspect=false
scaler=none
[cpu]
core=normal
cycles=fixed 30000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
@echo off
mount c {drive}
c:
WAIT.COM
{exe_name} > EXIT.TXT
if errorlevel 1 echo not zero> LEVEL.TXT
DUMPTEXT.COM
exit
"""


def dosbox_run(work: Path, exe: Path, esc_after, display):
    drive, captures, home = work / "drive", work / "captures", work / "home"
    for folder in (drive, captures, home):
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
    shutil.copy(exe, drive / "INTRO.EXE")
    for tool, source in (("WAIT.COM", "wait_refreshes.asm"),
                         ("DUMPTEXT.COM", "dump_text_screen.asm")):
        run(["nasm", "-f", "bin", "-o", drive / tool, SOURCE / "tests/dosbox" / source])
    conf = work / "dosbox.conf"
    conf.write_text(dosbox_conf(drive, captures, "INTRO.EXE"))
    env = dict(os.environ, DISPLAY=display, HOME=str(home), XDG_CONFIG_HOME=str(home),
               SDL_AUDIODRIVER="dummy")
    box = subprocess.Popen(["dosbox", "-conf", conf], env=env, cwd=work,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class",
                                "dosbox"], env=env, capture_output=True, text=True,
                               timeout=20)
        if not found.stdout.split():
            raise subprocess.TimeoutExpired("xdotool", 20)
        window = found.stdout.split()[0]
        key = ["xdotool", "key", "--window", window]
        # The capture is on once its first file is there (DOSBox names it after the program
        # that runs, WAIT first); a key sent before DOSBox reads keys is sent again.
        for _ in range(10):
            subprocess.run(key + ["ctrl+alt+F5"], env=env, check=True)
            if wait_for(lambda: any(captures.glob("*.avi")), 2.0):
                break
        # Esc a set time after the intro's own capture file begins (its mode switch), again
        # if it is lost, until the intro has ended.
        wait_for(lambda: any(captures.glob("intro*.avi")), 20.0)
        time.sleep(esc_after)
        for _ in range(5):
            subprocess.run(key + ["Escape"], env=env, check=True)
            if wait_for(lambda: (drive / "SCREEN.BIN").exists(), 5.0):
                break
        box.wait(timeout=RUN_TIMEOUT)
    except subprocess.TimeoutExpired:
        started = box.poll() is None
        box.kill()
        box.wait()
        if not started:  # DOSBox cannot open its window here
            print("check-dosbox-intro: DOSBox does not start here", file=sys.stderr)
            sys.exit(77)
        return None
    return drive, captures


def decode_pictures(captures: Path):
    """The 320x200 frames of every capture file, in order, as 6-bit levels."""
    pictures = []
    for avi in sorted(captures.glob("*.avi")):
        probe = run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                     "stream=width,height", "-of", "csv=p=0", avi], text=True).stdout
        width, height = (int(v) for v in probe.strip().split(","))
        if width != 320 or height not in (200, 400):
            continue
        raw = run(["ffmpeg", "-v", "error", "-i", avi, "-f", "rawvideo", "-pix_fmt", "rgb24",
                   "-"]).stdout
        frames = np.frombuffer(raw, np.uint8).reshape(-1, height, width, 3)
        pictures.extend(frame[::height // 200] >> 2 for frame in frames)
    return pictures


def first_shown_row(our):
    """Our first row that is not all black. What the slides show above their split line
    differs: there our display model shows colour 0 for the start address 7FFFh, where
    DOSBox wraps display memory at 64 KiB and shows the picture four pixels to the left
    (docs/fidelity.md). So rows above this one are only required to be black in ours."""
    shown = our.reshape(200, -1).any(axis=1)
    return int(np.argmax(shown)) if shown.any() else 200


def same_frame(our, their):
    first = first_shown_row(our)
    return np.array_equal(our[first:], their[first:])


def equal_run(ours, theirs, i, j):
    n = 0
    while i + n < len(ours) and j + n < len(theirs) and same_frame(ours[i + n], theirs[j + n]):
        n += 1
    return n


def align(ours, theirs):
    """(i, j, n): of the pairs of frames that start a run of equal frames, the one whose run
    is longest. Colour cycling repeats the picture every few dozen frames, so it is the
    scroller's text, later in the run, that tells the right pair from the others."""
    keys = {}
    for j, frame in enumerate(theirs):
        for first in {0, first_shown_row(frame)}:
            keys.setdefault((first, frame[first:].tobytes()), []).append(j)
    best = None
    for i, our in enumerate(ours):
        if (our == our[0, 0]).all():
            continue  # a plain screen: black before the picture looks the same everywhere
        first = first_shown_row(our)
        candidates = keys.get((first, our[first:].tobytes()))
        if candidates is None:
            candidates = [j for j, their in enumerate(theirs) if same_frame(our, their)]
        for j in candidates:
            if best is not None and (j - i) == best[1] - best[0]:
                continue  # on the run already found
            n = equal_run(ours, theirs, i, j)
            if n >= ALIGNED_RUN and (best is None or n > best[2]):
                best = (i, j, n)
        if best is not None and i > best[0] + 200:
            break
    return best


def field_offset(exe: Path, name):
    """Where a field of the data image lies in the load module, as `intro --info` gives it
    (SEGMENT:OFFSET from the load module's start)."""
    info = run([BIN / "intro", "--info", exe]).stdout.decode()
    found = re.search(rf"(?m)^  {name} +([0-9A-F]{{4}})h:([0-9A-F]{{4}})h", info)
    if found is None:
        raise RuntimeError(f"intro --info names no field {name}")
    return 16 * int(found[1], 16) + int(found[2], 16)


def expected_text_screen(exe: Path, printed: bytes):
    """The end screen over the blanks of the mode switch, and the exit text printed over it
    by teletype from row 0, column 0: what a program sees in text memory after ours."""
    file = exe.read_bytes()
    header_bytes = 16 * int.from_bytes(file[8:10], "little")  # the MZ header's paragraphs
    count_at, cells_at = field_offset(exe, "endScreenBytes"), field_offset(exe, "endScreen")
    module = file[header_bytes:]
    count = min(4000, int.from_bytes(module[count_at:count_at + 2], "little"))
    cells = bytearray(b"\x20\x07" * 2000)
    cells[:count] = module[cells_at:cells_at + count]
    row = column = 0
    for byte in printed:
        if byte == 0x0A:
            row += 1
        elif byte == 0x0D:
            column = 0
        else:
            cells[2 * (row * 80 + column)] = byte
            column += 1
            if column == 80:
                column, row = 0, row + 1
        if row == 25:
            cells[:] = cells[160:] + b"\x20\x07" * 80
            row = 24
    return bytes(cells), bytes([column, row])


def check_case(work: Path, display, name, changes, esc_after, exit_by_retrace):
    exe = make_intro(work, name, changes)
    result = dosbox_run(work / f"{name}-dosbox", exe, esc_after, display)
    if result is None:
        fail(f"{name}: DOSBox did not finish within {RUN_TIMEOUT} s")
        return
    drive, captures = result
    theirs = decode_pictures(captures)
    if not theirs:
        fail(f"{name}: DOSBox captured no 320x200 frames")
        return

    # Our run with a late Esc gives the frames before the key; the first that differs from
    # DOSBox's is where DOSBox took it.
    late, ours, refreshes = our_run(exe, LATE_REFRESH, work / f"{name}-ours")
    at = align(ours, theirs)
    if at is None:
        fail(f"{name}: no run of {ALIGNED_RUN} equal frames between DOSBox and ours")
        return
    i, j, before_key = at
    if before_key < 60:
        fail(f"{name}: only {before_key} frames equal after the alignment "
             f"(our frame {i}, DOSBox's {j})")
        return
    # Esc reaches the queue during the refresh before the first frame that changes.
    changed = refreshes[min(i + before_key, len(refreshes) - 1)]
    best = None
    for refresh in range(changed - 3, changed + 2):
        done, frames, _ = our_run(exe, refresh, work / f"{name}-ours")
        n = equal_run(frames, theirs, i, j)
        if best is None or n > best[0]:
            best = (n, refresh, done, frames)
    n, refresh, done, frames = best
    left = min(len(frames) - i, len(theirs) - j)
    print(f"{name}: aligned at our frame {i} and DOSBox's {j}; Esc at refresh {refresh}; "
          f"{n} of {left} picture frames equal")
    if exit_by_retrace:
        if n < left:
            fail(f"{name}: frame {i + n} differs from DOSBox's {j + n} (Esc at refresh {refresh})")
        if len(frames) - i != len(theirs) - j:
            fail(f"{name}: {len(frames) - i} picture frames from the alignment, DOSBox "
                 f"{len(theirs) - j}")
    else:
        # A fade lasts as long as its DAC loads take, which DOSBox's BIOS makes at once: the
        # frames agree up to the key; then both only darken, and ours ends black (DOSBox
        # may switch to text mode before it shows the last step).
        if n < before_key - 2:
            fail(f"{name}: frame {i + n} differs from DOSBox's {j + n} before the key")
        for who, run_frames, start in (("ours", frames, i + n), ("DOSBox's", theirs, j + n)):
            fading = run_frames[start + 1:]
            if any((later > earlier).any() for earlier, later in zip(fading, fading[1:])):
                fail(f"{name}: {who} frames after the key do not only darken")
        if frames[-1].any():
            fail(f"{name}: our last picture frame is not black")

    if done.returncode != 0:
        fail(f"{name}: our run exited {done.returncode}: {done.stderr.decode()}")
    # DOSBox's shell makes the redirected file before it tests the condition.
    if (drive / "LEVEL.TXT").exists() and (drive / "LEVEL.TXT").read_bytes().strip():
        fail(f"{name}: the exit code in DOSBox is not 0")
    printed = (drive / "EXIT.TXT").read_bytes() if (drive / "EXIT.TXT").exists() else b""
    if printed != done.stdout:
        fail(f"{name}: DOSBox printed {printed[:60]!r}, ours {done.stdout[:60]!r}")
    screen = (drive / "SCREEN.BIN").read_bytes() if (drive / "SCREEN.BIN").exists() else b""
    cells, cursor = expected_text_screen(exe, b"")  # the exit text went to EXIT.TXT
    if screen[:4000] != cells:
        differ = next(k for k in range(min(len(screen), 4000)) if screen[k] != cells[k]) \
            if len(screen) >= 4000 else 0
        fail(f"{name}: the text screen in DOSBox differs from the end screen at byte {differ}")
    elif screen[4000:4002] != cursor:
        fail(f"{name}: the cursor in DOSBox is at {list(screen[4000:4002])}, not {list(cursor)}")


def main():
    need("dosbox", "Xvfb", "xdotool", "ffmpeg", "ffprobe", "nasm")
    xvfb, display = start_xvfb()
    try:
        with tempfile.TemporaryDirectory(prefix="dosbox-intro-") as tmp:
            work = Path(tmp)
            for case in CASES:
                check_case(work, display, *case)
            if os.environ.get("KEEP_DOSBOX_WORK"):
                shutil.copytree(work, os.environ["KEEP_DOSBOX_WORK"], dirs_exist_ok=True)
    finally:
        xvfb.kill()
        xvfb.wait()
    if failures:
        sys.exit(1)
    print("check-dosbox-intro: passed")


if __name__ == "__main__":
    main()
