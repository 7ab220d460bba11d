"""Pillow learns both kinds of file: ``import retro_display_players.pillow``, then
``Image.open`` knows them by their bytes, whatever their names.

- A showpic picture (format "SHOWPIC") opens as a mode "P" image at its own size, with its
  palette; ``info["aspect"]`` is its pixels per unit across and down, as a PNG's pHYs.
- An intro (format "INTRO") opens as an animated RGB image on the 640x480 4:3 canvas of a
  recording: frame 0 is its picture as the monitor showed it (held POSTER_MS), then every
  other refresh of its run from the start, for INTRO_REFRESHES refreshes, a frame kept only
  when it differs from the one before; ``info["duration"]`` of each is in milliseconds of
  the emulated clock. Frames are made as they are sought: opening and looking at frame 0
  runs nothing. ``save(..., save_all=True)`` writes a GIF or WebP of it.
- Any other file raises the error Pillow expects, and Pillow tries its other formats.
"""

from __future__ import annotations

from PIL import Image, ImageFile, ImagePalette

from . import BadDataError, Error, InputError, open as _open_program

#: The refreshes of an intro's run an image shows (10 seconds at 70 Hz).
INTRO_REFRESHES = 700
#: How long frame 0, the intro's picture, shows before its run.
POSTER_MS = 1000
#: The canvas an intro's frames are drawn on, as a recording's.
CANVAS = (640, 480)
#: As the GIF recordings: every other refresh (35 frames a second).
REFRESHES_A_FRAME = 2

_MIME = {"INTRO": "application/x-vga-intro", "SHOWPIC": "application/x-showpic-picture"}


def _accept(prefix: bytes) -> bool:
    return prefix[:2] == b"MZ"


def _read(image: ImageFile.ImageFile, kind: str):
    """The program file behind the image, or SyntaxError when it is not of `kind`."""
    data = image.fp.read()
    name = image.filename if isinstance(image.filename, str) else ""
    try:
        program = _open_program(bytes(data), name=name or None)
    except (InputError, BadDataError) as error:
        raise SyntaxError(str(error)) from error
    if program.kind != kind:
        raise SyntaxError(f"not a {'showpic picture' if kind == 'picture' else 'an intro'}")
    return program


class ShowpicImageFile(ImageFile.ImageFile):
    """A showpic self-displaying picture: its picture, mode "P"."""

    format = "SHOWPIC"
    format_description = "showpic self-displaying picture"

    def _open(self) -> None:
        program = _read(self, "picture")
        try:
            self._picture = program.picture()
        except Error as error:
            raise SyntaxError(str(error)) from error
        self._size = (self._picture.width, self._picture.height)
        self.mode = "P"
        self.palette = ImagePalette.raw("RGB", self._picture.palette)
        self.info["aspect"] = self._picture.aspect
        self.tile = []

    def load(self):
        if self.im is None:
            self.im = Image.core.new(self.mode, self.size)
            self.frombytes(self._picture.pixels)
            warning = self._picture.warning
            if warning:
                self.info["warning"] = warning
        return Image.Image.load(self)


class IntroImageFile(ImageFile.ImageFile):
    """An intro executable: its picture, then the frames of its run."""

    format = "INTRO"
    format_description = "intro executable (VGA presentation)"

    def _open(self) -> None:
        self._program = _read(self, "intro")
        try:
            self._poster = self._program.picture()
        except Error as error:
            raise SyntaxError(str(error)) from error
        self._size = CANVAS
        self.mode = "RGB"
        self.tile = []
        self.info["aspect"] = (1, 1)
        # The frames of the run found so far, each unlike the one before.
        self._frames: list = []
        self._end_ns = self._step_ns = 0  # the last frame seen, and the time between frames
        self._stream = None
        self._ended = False
        self._index = 0
        self._shown = -1
        self.info["duration"] = POSTER_MS

    # Pillow's multi-frame protocol.
    @property
    def n_frames(self) -> int:
        while self._pull():
            pass
        return 1 + len(self._frames)

    @property
    def is_animated(self) -> bool:
        return self._reach(1)

    def seek(self, frame: int) -> None:
        if not self._seek_check(frame):
            return
        if frame > 0 and not self._reach(frame):
            raise EOFError("no more frames")
        self._index = frame
        self.info["duration"] = POSTER_MS if frame == 0 else self._duration(frame)

    def tell(self) -> int:
        return self._index

    def load(self):
        if self._shown != self._index:
            if self._index == 0:
                poster = self._poster.to_image().convert("RGB").resize(CANVAS, Image.NEAREST)
                self.im = poster.im
            else:
                frame = self._frames[self._index - 1]
                self.im = Image.frombytes("RGB", CANVAS, frame.shown_rgb(*CANVAS)).im
            self._shown = self._index
        return Image.Image.load(self)

    def close(self) -> None:
        if self._stream is not None:
            self._stream.close()
            self._stream = None
        super().close()

    # The run, pulled frame by frame.
    def _reach(self, frame: int) -> bool:
        """Frame `frame` of the image (1 or more) exists, and so does its duration."""
        while len(self._frames) <= frame and self._pull():
            pass
        return len(self._frames) >= frame

    def _duration(self, frame: int) -> int:
        """Milliseconds, from the times rounded, so that the durations add up to the run's."""
        start = self._frames[frame - 1].time_ns
        end = self._frames[frame].time_ns if frame < len(self._frames) else self._end_ns
        return max(1, round(end / 1e6) - round(start / 1e6))

    def _pull(self) -> bool:
        """Takes the next frame of the run that differs from the one before; False at the
        end."""
        if self._ended:
            return False
        if self._stream is None:
            self._stream = self._program.frames(
                every=REFRESHES_A_FRAME, keys=[("esc", INTRO_REFRESHES)],
                max_frames=INTRO_REFRESHES)
        try:
            for frame in self._stream:
                if self._keep(frame):
                    return True
        except Error as error:
            # A run its data end early (a script that gives no glyph) ends the animation
            # where it stopped.
            self.info["warning"] = str(error)
        self._ended = True
        # The last frame seen lasts as long as the one before it.
        self._end_ns += self._step_ns
        self._stream = None
        return False

    def _keep(self, frame) -> bool:
        """Keeps `frame` unless it shows what the one before showed."""
        import hashlib  # only for intros' runs

        # As shown: frames of other pixels may show alike (black in any palette).
        pixels = hashlib.blake2b(frame.shown_rgb(*CANVAS)).digest()
        self._step_ns = frame.time_ns - self._end_ns
        self._end_ns = frame.time_ns
        if self._frames and pixels == self._last:
            return False
        self._last = pixels
        self._frames.append(frame)
        return True


def _register() -> None:
    Image.register_open(ShowpicImageFile.format, ShowpicImageFile, _accept)
    Image.register_open(IntroImageFile.format, IntroImageFile, _accept)
    for image_format, mime in _MIME.items():
        Image.register_mime(image_format, mime)
        Image.register_extensions(image_format, [".exe"])


_register()
