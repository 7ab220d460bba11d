"""Headless runs: frames, keys, machines, the end screen and exit text, recordings."""

from concurrent.futures import ThreadPoolExecutor

import pytest

import retro_display_players as rdp


def test_intro_run_to_its_end_screen(intro):
    result = intro.run(keys="esc@100", frames=[0, 99])
    assert result.exit_code == 0 and result.program_exited
    assert [f.refresh for f in result.frames] == [0, 99]
    text_screen, picture = result.frames
    assert text_screen.mode == 0x03 and (text_screen.width, text_screen.height) == (720, 400)
    assert picture.mode == 0x13 and (picture.width, picture.height) == (320, 200)
    assert 0 < text_screen.time < picture.time
    assert len(result.end_screen_text.split("\n")) == 25
    assert result.end_frame.mode == 0x03
    assert result.end_screen.size == (720, 400)
    assert result.exit_text == result.output.decode("cp437").replace("\r\n", "\n")


def test_keys_as_pairs_or_text(intro):
    one = intro.run(keys=[("esc", 50)], frames=[60])
    other = intro.run(keys="esc@50", frames=[60])
    assert one.frames[0].pixels == other.frames[0].pixels


def test_frame_limit_ends_the_run_without_an_error(intro):
    result = intro.run(max_frames=20)
    assert result.exit_code == 75 and not result.program_exited
    assert "stopped after 20 refreshes" in result.messages[-1]


@pytest.mark.parametrize("tail, machine, exit_code", [
    ("", "vga", 0),
    ("/VER", "vga", 0),
    ("", "hercules", 0),
    ("", "vga-mono", 1),  # no graphics card: the viewer's own exit code
])
def test_picture_runs_on_each_machine(tail, machine, exit_code):
    result = rdp.built_in_picture(8 if machine == "vga" else 1).run(tail=tail, machine=machine)
    assert result.exit_code == exit_code and result.program_exited
    if tail == "/VER" or exit_code:
        assert result.exit_text.strip()


def test_mono_tint_colours_a_hercules_picture():
    def shown(tint):
        result = rdp.built_in_picture(1).run(machine="hercules", mono_tint=tint,
                                              frames=range(0, 300, 10))
        return [f.palette for f in result.frames if f.mode != 0x07][-1]

    assert shown("amber") != shown("white")


def test_picture_shown_at_its_key_wait(picture_file):
    result = picture_file.run(frames=range(0, 400, 50))
    shown = [f for f in result.frames if f.mode != 0x03]
    assert shown, "the picture's mode shows before the Enter that ends it"
    image = shown[-1].to_image(shown=True)
    assert image.mode == "RGB" and image.size == (640, 480)


@pytest.mark.parametrize("options, words", [
    ({"keys": "nosuchkey@1"}, "--keys"),
    ({"scale": 99}, "--scale"),
    ({"max_frames": 0}, "--max-frames"),
    ({"speed": -1}, "--speed"),
    ({"mono_tint": "amber"}, "the tint is showpic's"),
    ({"machine": "ega"}, "the machine is showpic's"),
    ({"rate": "fast"}, "--rate"),
    ({"rate": 30, "record": "run.gif"}, "--rate"),
    ({"record": "frames.png"}, "frames.png"),
    ({"record": "run.avi"}, "run.avi"),
])
def test_bad_options(intro, options, words):
    with pytest.raises(rdp.BadOptionError) as raised:
        intro.run(**options)
    assert words in str(raised.value) and raised.value.exit_code == 64


@pytest.mark.parametrize("options, words", [
    ({"mono_tint": "purple"}, "--mono-tint"),
    ({"machine": "amiga"}, "no machine is called \"amiga\""),
])
def test_bad_picture_options(options, words):
    with pytest.raises(rdp.BadOptionError) as raised:
        rdp.built_in_picture(1).run(**options)
    assert words in str(raised.value)


def test_other_files_do_not_run():
    with pytest.raises(rdp.BadDataError):
        rdp.open(b"plain text").run()


@pytest.mark.parametrize("target, signature", [
    ("run.gif", b"GIF89a"),
    ("run.webp", b"RIFF"),
    ("run.mkv", b"\x1a\x45\xdf\xa3"),
])
def test_records_every_format(tmp_path, intro, target, signature):
    intro.run(keys="esc@30", record=tmp_path / target, max_frames=200)
    assert (tmp_path / target).read_bytes().startswith(signature)


def test_records_png_frames(tmp_path, intro):
    intro.run(max_frames=5, record=tmp_path / "frames")
    assert sorted(p.name for p in (tmp_path / "frames").iterdir())[:5] == [
        f"{n:06d}.png" for n in range(5)]


def test_recording_that_cannot_be_written(tmp_path, intro):
    (tmp_path / "file").write_text("")
    with pytest.raises(rdp.OutputFailedError):
        intro.run(max_frames=5, record=tmp_path / "file" / "run.gif")


def test_frames_as_an_iterator(intro):
    kept = intro.run(keys="esc@40", frames=range(0, 1000, 4))
    with intro.frames(keys="esc@40", every=4) as stream:
        frames = list(stream)
        assert stream.result.exit_code == 0
    assert [f.refresh for f in frames] == [f.refresh for f in kept.frames]
    assert [f.pixels for f in frames] == [f.pixels for f in kept.frames]


def test_an_iterator_given_up_stops_its_run(intro):
    stream = intro.frames()
    first = next(stream)
    assert first.refresh == 0
    stream.close()
    assert list(stream) == [] and stream.result is None


def test_iterator_raises_the_runs_failure(tmp_path, intro):
    (tmp_path / "file").write_text("")
    with pytest.raises(rdp.OutputFailedError):
        list(intro.frames(max_frames=5, record=tmp_path / "file" / "x.gif"))


def test_parallel_runs_give_what_one_gives(intro, picture_file):
    def last_frame(program):
        return program.run(keys="esc@80", max_frames=90, frames=[75]).frames[0].pixels

    alone = [last_frame(p) for p in [intro, picture_file] * 3]
    with ThreadPoolExecutor(6) as pool:
        assert list(pool.map(last_frame, [intro, picture_file] * 3)) == alone


def test_python_goes_on_while_an_engine_runs(intro):
    """The GIL is let go during a run: this thread is never held up for most of it."""
    import threading
    import time

    worker = threading.Thread(target=lambda: intro.run(keys="esc@3000", max_frames=4000))
    started = time.perf_counter()
    worker.start()
    last, longest = started, 0.0
    while worker.is_alive():
        now = time.perf_counter()
        longest, last = max(longest, now - last), now
    worker.join()
    assert longest < (time.perf_counter() - started) / 2


def test_frames_in_python_forms(intro):
    frame = intro.run(keys="esc@60", frames=[50]).frames[0]
    array = frame.to_numpy()
    assert array.shape == (200, 320) and array.tobytes() == frame.pixels
    image = frame.to_image()
    assert image.mode == "P" and image.info["aspect"] == frame.pixel_aspect == (6, 5)
    assert len(frame.shown_rgb(320, 240)) == 320 * 240 * 3
    assert frame.to_image(shown=True, size=(320, 240)).size == (320, 240)
    with pytest.raises(rdp.BadOptionError):
        frame.shown_rgb(0, 10)


@pytest.mark.parametrize("call", [
    lambda: rdp.built_in_picture(5),
    lambda: rdp.built_in_intro().frames(every=0),
], ids=["depth", "every"])
def test_bad_arguments(call):
    with pytest.raises(rdp.BadOptionError):
        call()
