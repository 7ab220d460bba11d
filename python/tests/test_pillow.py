"""The Pillow plugin, through Pillow's own API only."""

import io

import pytest
from PIL import Image, ImageSequence

import retro_display_players.pillow as plugin


def test_registered_by_content_not_name(tmp_path, picture_path, intro):
    assert "SHOWPIC" in Image.ID and "INTRO" in Image.ID
    assert Image.MIME["INTRO"] == "application/x-vga-intro"
    assert Image.MIME["SHOWPIC"] == "application/x-showpic-picture"
    assert Image.registered_extensions()[".exe"] in ("SHOWPIC", "INTRO")
    renamed = tmp_path / "intro.dat"
    renamed.write_bytes(intro.data)
    with Image.open(renamed) as image:
        assert image.format == "INTRO"
    with Image.open(io.BytesIO(picture_path.read_bytes())) as image:
        assert image.format == "SHOWPIC"


def test_picture_opens_in_mode_p(picture_file):
    picture = picture_file.picture()
    with Image.open(io.BytesIO(picture_file.data)) as image:
        assert image.mode == "P" and image.size == (picture.width, picture.height)
        if (picture.width, picture.height) == (320, 200):
            assert image.info["aspect"] == (6, 5)
        assert image.tobytes() == picture.pixels
        palette = bytes(image.getpalette("RGB"))
        assert palette == picture.palette[:len(palette)]
        assert getattr(image, "n_frames", 1) == 1
        image.thumbnail((64, 64))
        assert max(image.size) == 64


def test_intro_opens_as_an_animation(intro):
    with Image.open(io.BytesIO(intro.data)) as image:
        assert image.mode == "RGB" and image.size == plugin.CANVAS
        poster = intro.picture().to_image().convert("RGB").resize(plugin.CANVAS, Image.NEAREST)
        assert image.tobytes() == poster.tobytes()
        assert image.info["duration"] == plugin.POSTER_MS
        assert image.is_animated and image.n_frames > 10
        durations = []
        for frame in ImageSequence.Iterator(image):
            durations.append(frame.info["duration"])
            assert frame.size == plugin.CANVAS
        # Every other refresh at 70 Hz, longer where nothing changed, to the run's end.
        assert min(durations[1:]) >= 28
        assert abs(sum(durations[1:]) - plugin.INTRO_REFRESHES * 1000 / 70.086) < 40
        image.seek(1)
        first = image.tobytes()
        image.seek(image.n_frames - 1)
        image.seek(1)
        assert image.tobytes() == first
        with pytest.raises(EOFError):
            image.seek(image.n_frames)


def test_each_frame_differs_from_the_one_before(intro):
    with Image.open(io.BytesIO(intro.data)) as image:
        previous = None
        for n in range(1, image.n_frames):
            image.seek(n)
            now = image.tobytes()
            assert now != previous
            previous = now


@pytest.mark.parametrize("target", ["run.gif", "run.webp"])
def test_saves_as_any_animation(tmp_path, intro, target):
    with Image.open(io.BytesIO(intro.data)) as image:
        count = image.n_frames
        image.save(tmp_path / target, save_all=True)
    with Image.open(tmp_path / target) as saved:
        assert saved.is_animated
        assert count - 5 <= saved.n_frames <= count  # a GIF may merge frames it finds alike


@pytest.mark.parametrize("data", [
    b"MZ" + bytes(100),
    b"MZ",
    b"",
    b"not a program at all",
], ids=["mz-zeros", "mz-only", "empty", "text"])
def test_other_files_are_not_identified(data):
    with pytest.raises(Image.UnidentifiedImageError):
        Image.open(io.BytesIO(data))


def test_pillow_goes_on_to_its_own_formats(tmp_path):
    Image.new("RGB", (4, 4), "red").save(tmp_path / "x.png")
    with Image.open(tmp_path / "x.png") as image:
        assert image.format == "PNG"
