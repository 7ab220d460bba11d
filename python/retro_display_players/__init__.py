"""Intro executables and showpic self-displaying pictures, for Python.

The same reading of the files as the programs ``intro``, ``showpic`` and ``picture-tool``:

>>> import retro_display_players as rdp
>>> f = rdp.open("DEMO.EXE")            # a path, os.PathLike or the file's bytes
>>> f.kind                              # 'intro', 'picture' or 'other'
>>> f.fields["scrollSpeed"]             # every field by name, as --info lists them
>>> f.picture().save_png("demo.png")    # its picture, as picture-tool convert writes it
>>> f.picture().to_image()              # ... as a Pillow image, mode "P"
>>> r = f.run(keys="esc@300", frames=[0, 299])   # a headless run
>>> r.exit_code, r.exit_text, r.end_screen_text
>>> for frame in f.frames(every=2): ...  # the frames as the run goes
>>> rdp.unpack(f, "demo/"); data, warnings = rdp.pack("demo/")

Failures raise one class per kind (BadDataError, BadOptionError, InputError,
OutputFailedError, all retro_display_players.Error) with the programs' own one-line
message. The engines run without the GIL: a thread pool converts on every core.
``import retro_display_players.pillow`` teaches Pillow's Image.open both kinds of file.
"""

from __future__ import annotations

import os

from . import _native
from ._errors import BadDataError, BadOptionError, Error, InputError, OutputFailedError
from ._native import Frame, FrameStream, Picture, ProgramFile, RunResult

__all__ = [
    "open", "convert", "convert_all", "built_in_intro", "built_in_picture", "unpack", "pack", "Packed",
    "ProgramFile", "Picture", "Frame", "RunResult", "FrameStream",
    "Error", "BadDataError", "BadOptionError", "InputError", "OutputFailedError",
    "MACHINES", "__version__",
]
__version__: str = _native.version

#: The machines a run can be given (``machine=``), as ``--machine`` takes them.
MACHINES = _native.machines

# The types of the arguments are in __init__.pyi (Source, Keys): typing is not imported, as it
# takes longer to import than the rest of the module.


def open(source: Source, *, name: str | None = None) -> ProgramFile:
    """Reads a program file: a path (str or os.PathLike) or its bytes.

    ``name`` labels bytes in messages, and is the name DOS is told the program was started
    by. The file is read whole; what it is comes from its bytes, never its name. Raises
    InputError when a path cannot be read. A file of neither kind opens too (kind "other").
    """
    if isinstance(source, ProgramFile):
        return source
    if isinstance(source, (bytes, bytearray, memoryview)):
        return _native.open_bytes(source, name or "")
    if isinstance(source, (str, os.PathLike)):
        path = os.fspath(source)
        if isinstance(path, bytes):
            path = os.fsdecode(path)
        return _native.open_path(path)
    raise TypeError(f"open() takes a path or bytes, not {type(source).__name__}")


def built_in_intro() -> ProgramFile:
    """The intro the programs carry (``intro`` without FILE)."""
    return _native.built_in_intro()


def built_in_picture(depth: int = 8) -> ProgramFile:
    """The picture the programs carry, in depth 8, 4 or 1 (``showpic --depth``)."""
    return _native.built_in_picture(depth)


def _key_list(keys: Keys) -> str:
    if keys is None or isinstance(keys, str):
        return keys or ""
    return ",".join(f"{name}@{refresh}" for name, refresh in keys)


def _arguments(keys: Keys, max_frames: int | None, speed: float | None,
               record: str | os.PathLike[str] | None, scale: int | None, aspect: bool,
               native: bool, mono_tint: str | None, rate: str | float | None) -> list[str]:
    """The options both programs share, as their command lines take them: the programs'
    own checks and messages apply."""
    arguments: list[str] = []
    key_list = _key_list(keys)
    if key_list:
        arguments += ["--keys", key_list]
    if max_frames is not None:
        arguments += ["--max-frames", str(max_frames)]
    if speed is not None:
        arguments += ["--speed", repr(float(speed))]
    if record is not None:
        arguments += ["--record", os.fspath(record)]
    if scale is not None:
        arguments += ["--scale", str(scale)]
    if aspect:
        arguments.append("--aspect")
    if native:
        arguments.append("--native")
    if mono_tint is not None:
        arguments += ["--mono-tint", mono_tint]
    if rate is not None:
        arguments += ["--rate", str(rate)]
    return arguments


def _run(self: ProgramFile, *, keys: Keys = None, frames: Iterable[int] = (),
         machine: str = "vga", tail: str = "", max_frames: int | None = None,
         speed: float | None = None, record: str | os.PathLike[str] | None = None,
         scale: int | None = None, aspect: bool = False, native: bool = False,
         mono_tint: str | None = None, rate: str | float | None = None,
         strict: bool = False) -> RunResult:
    """Runs the file's program headless to its end, as ``intro --headless`` or
    ``showpic --headless`` with the same options.

    keys: ``"esc@300,a@10"`` or ``[("esc", 300)]``: each key pressed right after that
    refresh's frame; without keys an intro gets Esc at refresh 2103 (30 s), a picture Enter
    3 s after it starts to wait. frames: the refreshes whose frames to keep
    (RunResult.frames). machine: one of MACHINES. tail: a picture's DOS command line
    ("/EGA"). max_frames: stop after this many refreshes (exit_code 75, not an error).
    record: a file or folder to record to, any format ``--record`` writes (by its
    extension: .gif, .webp, .mp4, .webm, .mkv, else a folder of PNG frames); scale, aspect,
    native: its canvas; rate: a video's or WebP's frames a second at most ("59.94",
    "30000/1001"). machine and mono_tint (white, amber, green, paperwhite) are a picture's:
    an intro plays on a colour VGA. strict: refuse a file with problems (an intro that
    breaks the format's limits, a picture the viewer cannot show as meant). Raises
    BadOptionError, BadDataError or OutputFailedError with the programs' messages.
    """
    return _native.run(self, _arguments(keys, max_frames, speed, record, scale, aspect, native,
                                        mono_tint, rate), machine, tail, strict,
                       {int(r) for r in frames})


def _frames(self: ProgramFile, *, every: int = 1, keys: Keys = None, machine: str = "vga",
            tail: str = "", max_frames: int | None = None, speed: float | None = None,
            record: str | os.PathLike[str] | None = None, scale: int | None = None,
            aspect: bool = False, native: bool = False, mono_tint: str | None = None,
            rate: str | float | None = None, strict: bool = False) -> FrameStream:
    """The frames of a headless run as it goes: every refresh's frame, or every ``every``-th
    one. The run goes on in the background one frame ahead of the iterator; closing the
    iterator (or leaving its ``with`` block) stops the run. Options as for run(); the
    run's RunResult is the iterator's ``result`` once it is exhausted; a failure is raised
    from the iteration.
    """
    if every < 1:
        raise BadOptionError(f"every: {every} is not a whole number of refreshes, 1 or more",
                             64)
    return _native.frames(self, _arguments(keys, max_frames, speed, record, scale, aspect,
                                           native, mono_tint, rate), machine, tail, strict,
                          every)


def _picture(self: ProgramFile) -> Picture:
    """The file's picture, read without running it, as ``picture-tool convert`` gives it:
    an intro's 320x200 picture, a showpic picture at its own size (as ``--extract``).
    Raises BadDataError for a file that holds none."""
    return _native.picture_of(self)


def _unpack_method(self: ProgramFile, folder: str | os.PathLike[str], *,
                   replace: bool = False) -> list[str]:
    """As unpack(self, folder)."""
    return unpack(self, folder, replace=replace)


ProgramFile.picture = _picture  # type: ignore[attr-defined]
ProgramFile.run = _run  # type: ignore[attr-defined]
ProgramFile.frames = _frames  # type: ignore[attr-defined]
ProgramFile.unpack = _unpack_method  # type: ignore[attr-defined]
ProgramFile.__repr__ = lambda self: (  # type: ignore[method-assign]
    f"<retro_display_players.ProgramFile {self.label!r} kind={self.kind!r}>")


def _aspect(pixel_height: float) -> tuple[int, int]:
    """Pixels per unit across and down, as a PNG's pHYs: (6, 5) for pixels 1.2 times as tall
    as wide."""
    for down in range(1, 1001):  # the fewest units that hold it exactly
        across = round(pixel_height * down)
        if abs(across - pixel_height * down) < 1e-6 * down:
            return across, down
    return round(pixel_height * 1000), 1000


def _picture_to_image(self: Picture):
    """The picture as a Pillow image: mode "P", its palette, ``info["aspect"]`` the pixels
    per unit across and down (as a PNG's pHYs says it)."""
    from PIL import Image

    image = Image.frombytes("P", (self.width, self.height), self.pixels)
    image.putpalette(self.palette)
    image.info["aspect"] = _aspect(self.pixel_height)
    return image


def _picture_to_numpy(self: Picture):
    """The palette indices as a numpy array of height x width bytes."""
    import numpy

    return numpy.frombuffer(self.pixels, dtype=numpy.uint8).reshape(self.height, self.width)


Picture.aspect = property(lambda self: _aspect(self.pixel_height),  # type: ignore[attr-defined]
                          doc="Pixels per unit across and down, as info['aspect'].")
Picture.to_image = _picture_to_image  # type: ignore[attr-defined]
Picture.to_numpy = _picture_to_numpy  # type: ignore[attr-defined]


def _frame_to_image(self: Frame, shown: bool = False, size: tuple[int, int] = (640, 480)):
    """The frame as a Pillow image: its own pixels in mode "P" (``info["aspect"]`` as for a
    picture), or, with ``shown``, an RGB image of ``size`` as the monitor showed it at 4:3."""
    from PIL import Image

    if shown:
        return Image.frombytes("RGB", size, self.shown_rgb(*size))
    image = Image.frombytes("P", (self.width, self.height), self.pixels)
    image.putpalette(self.palette)
    image.info["aspect"] = self.pixel_aspect
    return image


def _frame_to_numpy(self: Frame):
    """The palette indices as a numpy array of height x width bytes."""
    import numpy

    return numpy.frombuffer(self.pixels, dtype=numpy.uint8).reshape(self.height, self.width)


Frame.time = property(lambda self: self.time_ns / 1e9,  # type: ignore[attr-defined]
                      doc="Emulated seconds from the start of the run.")
Frame.to_image = _frame_to_image  # type: ignore[attr-defined]
Frame.to_numpy = _frame_to_numpy  # type: ignore[attr-defined]
Frame.__repr__ = lambda self: (  # type: ignore[method-assign]
    f"<retro_display_players.Frame refresh={self.refresh} mode={self.mode:02X}h "
    f"{self.width}x{self.height}>")


RunResult.exit_text = property(  # type: ignore[attr-defined]
    lambda self: self.output.decode("cp437").replace("\r\n", "\n"),
    doc="What the program printed, as text: code page 437, lines ended by \\n.")
RunResult.end_screen = property(  # type: ignore[attr-defined]
    lambda self: self.end_frame.to_image(),
    doc="The display the program left, as a Pillow image at its own size (mode \"P\").")
RunResult.__repr__ = lambda self: (  # type: ignore[method-assign]
    f"<retro_display_players.RunResult exit_code={self.exit_code} frames={len(self.frames)}>")


def convert(source: Source, png: str | os.PathLike[str]) -> str:
    """A file's picture to a PNG file, as ``picture-tool convert`` writes it; the same as
    ``open(source).picture().save_png(png)``, but a path is read, decoded and written in
    one call without the GIL, so that a thread pool converts an archive on every core.
    Returns the warning about odd picture lines (the PNG shows what the viewer would), or
    "". Raises InputError, BadDataError or OutputFailedError."""
    if isinstance(source, (str, os.PathLike)) and not isinstance(source, ProgramFile):
        path = os.fspath(source)
        return _native.convert(os.fsdecode(path) if isinstance(path, bytes) else path,
                               os.fspath(png))
    return open(source).picture().save_png(os.fspath(png))


def convert_all(sources: Iterable[str | os.PathLike[str]],
                pngs: Iterable[str | os.PathLike[str]], *,
                threads: int | None = None) -> list[str | Error]:
    """Many files' pictures to PNG files in one call, ``sources[i]`` to ``pngs[i]``, each as
    convert() writes it, on ``threads`` threads of the module's own (as many as the machine
    has cores when not given) and without the GIL: an archive converts as fast as with
    ``picture-tool convert``, faster than through a Python thread pool, which spends time on
    each file. One entry a file, in order: its warning (or ""), or the exception converting
    it would have raised (InputError, BadDataError, OutputFailedError), not raised; one
    file's failure does not stop the others. Raises BadOptionError for lists of different
    lengths or a count of threads out of range."""
    def path(p: str | os.PathLike[str]) -> str:
        p = os.fspath(p)
        return os.fsdecode(p) if isinstance(p, bytes) else p
    count = (os.cpu_count() or 1) if threads is None else threads
    return _native.convert_all([path(p) for p in sources], [path(p) for p in pngs], count)


def unpack(source: Source, folder: str | os.PathLike[str], *,
           replace: bool = False) -> list[str]:
    """Takes an intro or picture apart into ``folder`` (as ``picture-tool unpack``): its
    settings file, pictures, script and end screen. Returns the warnings. ``replace``
    writes into a folder that is not empty."""
    return _native.unpack(open(source), os.fspath(folder), replace)


class Packed(tuple):
    """What pack() made: ``(data, warnings)``, the file's bytes and the warnings."""

    __slots__ = ()

    def __new__(cls, data: bytes, warnings: list[str]) -> "Packed":
        return super().__new__(cls, (data, warnings))

    data = property(lambda self: self[0], doc="The packed file's bytes.")
    warnings = property(lambda self: self[1], doc="The warnings, one line each.")


def pack(folder: str | os.PathLike[str], *, allow_broken: bool = False,
         out: str | os.PathLike[str] | None = None) -> Packed:
    """Puts a folder that unpack() wrote (or one edited since) back together into a file
    (as ``picture-tool pack``); written to ``out`` too when given, whole or not at all
    (through a temporary file renamed into place). ``allow_broken`` packs a
    file that breaks the player's limits, with warnings, instead of refusing it."""
    data, warnings = _native.pack(os.fspath(folder), allow_broken,
                                  "" if out is None else os.fspath(out))
    return Packed(data, warnings)


for _class in (ProgramFile, Picture, Frame, RunResult, FrameStream):
    _class.__module__ = __name__  # help() names them where they are used from
del _class
