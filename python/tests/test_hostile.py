"""Hostile files: every file of the fuzz corpus and a table of bad inputs through open(),
the picture, a short run and Image.open. Each gives a value or one of the module's
exceptions; nothing crashes."""

import io

import pytest
from PIL import Image

import retro_display_players as rdp
import retro_display_players.pillow  # noqa: F401

from conftest import corpus_files

EXPECTED = (rdp.Error,)


def _builtin(depth=8):
    return bytearray(rdp.built_in_picture(depth).data)


def _intro():
    return bytearray(rdp.built_in_intro().data)


def _poke(data, offset, value, width=2):
    data[offset:offset + width] = value.to_bytes(width, "little", signed=value < 0)
    return bytes(data)


def _picture_field(name):
    """The offset in the file of a picture header field (after a 40h-byte MZ header)."""
    return 0x40 + {"width": 0x0B, "height": 0x0D, "bytesPerLine": 0x0F, "depth": 0x11}[name]


BAD_INPUTS = {
    "empty": b"",
    "no MZ signature": b"XY" + bytes(64),
    "MZ header past the end": _poke(bytearray(b"MZ" + bytes(62)), 8, 0x100),
    "intro cut short": bytes(_intro()[:4000]),
    "intro without its last half": bytes(_intro()[:len(_intro()) // 2]),
    "picture cut in its data": bytes(_builtin()[:5000]),
    "picture of depth 0": _poke(_builtin(), _picture_field("depth"), 0),
    "picture of depth -3": _poke(_builtin(), _picture_field("depth"), -3),
    "picture of height 0": _poke(_builtin(), _picture_field("height"), 0),
    "picture 65535 wide": _poke(_builtin(), _picture_field("width"), 65535),
    "negative line length": _poke(_builtin(1), _picture_field("bytesPerLine"), -40),
}

CASES = [pytest.param(p.read_bytes(), id=str(p.relative_to(p.parents[1]))) for p in corpus_files()]
CASES += [pytest.param(data, id=name) for name, data in BAD_INPUTS.items()]


def _each(step):
    try:
        return step()
    except EXPECTED as error:
        assert str(error) and "\n" not in str(error)
        assert error.exit_code in (64, 65, 66, 73)
        return error


@pytest.mark.parametrize("data", CASES)
def test_open_picture_and_run(data):
    program = rdp.open(data, name="HOSTILE.EXE")
    assert program.kind in ("intro", "picture", "other")
    assert isinstance(program.fields, dict) and isinstance(program.problems, list)
    picture = _each(program.picture)
    if isinstance(picture, rdp.Picture):
        assert len(picture.pixels) == picture.width * picture.height
    result = _each(lambda: program.run(max_frames=300, frames=[0, 299]))
    if isinstance(result, rdp.RunResult):
        assert result.exit_code in (0, 1, 2, 75)


@pytest.mark.parametrize("data", CASES)
def test_image_open(data):
    try:
        with Image.open(io.BytesIO(data)) as image:
            image.load()
            if image.format == "INTRO":
                image.seek(min(3, image.n_frames - 1))
                image.load()
    except Image.UnidentifiedImageError:
        pass


def test_bad_inputs_are_bad_data():
    for name in ("empty", "no MZ signature", "picture of depth 0", "picture of height 0"):
        program = rdp.open(BAD_INPUTS[name])
        with pytest.raises(rdp.BadDataError):
            program.picture()
