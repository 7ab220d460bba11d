"""The picture of a file without running it, as picture-tool convert writes it."""

import subprocess
from concurrent.futures import ThreadPoolExecutor

import pytest

import retro_display_players as rdp


def test_save_png_gives_convert_bytes(tmp_path, picture_file, intro, bin_dir):
    for n, program in enumerate([picture_file, intro]):
        source = tmp_path / f"IN{n}.EXE"
        source.write_bytes(program.data)
        subprocess.run([bin_dir / "picture-tool", "convert", "--out", tmp_path / "tool", source],
                       check=True, capture_output=True)
        assert rdp.open(source).picture().save_png(tmp_path / "mine.png") == ""
        assert (tmp_path / "mine.png").read_bytes() == (tmp_path / "tool" / f"IN{n}.png").read_bytes()


def test_picture_in_python_forms(picture_file):
    picture = picture_file.picture()
    width, height = picture.width, picture.height
    assert (width, height) in ((320, 200), (640, 480), (720, 480))
    assert len(picture.pixels) == width * height and len(picture.palette) == 768
    assert picture.kind == "picture"
    assert max(picture.pixels) == picture.highest_index
    image = picture.to_image()
    assert image.mode == "P" and image.size == (width, height)
    assert image.tobytes() == picture.pixels
    assert image.getpalette()[:768] == list(picture.palette)
    if (width, height) == (320, 200):
        assert image.info["aspect"] == (6, 5)  # 320x200 fills a 4:3 screen
    array = picture.to_numpy()
    assert array.shape == (height, width) and array.tobytes() == picture.pixels


def test_picture_reads_as_png_decoders_read_the_file(tmp_path, picture_file):
    from PIL import Image

    picture = picture_file.picture()
    picture.save_png(tmp_path / "p.png")
    with Image.open(tmp_path / "p.png") as png:
        assert png.convert("RGB").tobytes() == picture.to_image().convert("RGB").tobytes()


def test_a_file_without_a_picture(tmp_path):
    with pytest.raises(rdp.BadDataError) as raised:
        rdp.open(b"MZ just a few bytes", name="X.EXE").picture()
    assert raised.value.exit_code == 65 and str(raised.value).startswith("X.EXE: ")


def test_output_that_cannot_be_written(tmp_path, picture_file):
    with pytest.raises(rdp.OutputFailedError) as raised:
        picture_file.picture().save_png(tmp_path / "no" / "such" / "folder" / "p.png")
    assert raised.value.exit_code == 73 and "p.png" in str(raised.value)


def test_threads_give_the_bytes_one_thread_gives(tmp_path):
    sources = []
    for n in range(24):
        path = tmp_path / f"P{n}.EXE"
        path.write_bytes(rdp.built_in_picture([8, 4, 1][n % 3]).data)
        sources.append(path)

    def convert(source, folder):
        folder.mkdir(exist_ok=True)
        out = folder / (source.stem + ".png")
        rdp.open(source).picture().save_png(out)
        return out.read_bytes()

    alone = [convert(s, tmp_path / "alone") for s in sources]
    with ThreadPoolExecutor(8) as pool:
        together = list(pool.map(lambda s: convert(s, tmp_path / "pool"), sources))
        pixels = list(pool.map(lambda s: rdp.open(s).picture().pixels, sources))
    assert together == alone
    assert pixels == [rdp.open(s).picture().pixels for s in sources]


def test_convert_as_picture_tool_does(tmp_path, intro_path, bin_dir):
    subprocess.run([bin_dir / "picture-tool", "convert", "--out", tmp_path / "tool", intro_path],
                   check=True, capture_output=True)
    assert rdp.convert(intro_path, tmp_path / "a.png") == ""
    assert rdp.convert(rdp.open(intro_path), tmp_path / "b.png") == ""
    expected = (tmp_path / "tool" / "DEMO.png").read_bytes()
    assert (tmp_path / "a.png").read_bytes() == expected == (tmp_path / "b.png").read_bytes()


@pytest.mark.parametrize("source, error", [
    ("missing.exe", rdp.InputError),
    (b"MZ", rdp.BadDataError),
])
def test_convert_failures(tmp_path, source, error):
    with pytest.raises(error):
        rdp.convert(tmp_path / source if isinstance(source, str) else source, tmp_path / "x.png")
    assert not (tmp_path / "x.png").exists()


def test_convert_warns_of_odd_lines(tmp_path):
    data = bytearray(rdp.built_in_picture(8).data)
    cut = tmp_path / "CUT.EXE"
    cut.write_bytes(data[:6000])
    warning = rdp.convert(cut, tmp_path / "cut.png")
    assert warning.startswith(f"{cut}: warning: ") and (tmp_path / "cut.png").exists()


def test_convert_all_gives_what_convert_gives_file_by_file(tmp_path, intro_path):
    good = []
    for n in range(12):
        path = tmp_path / f"P{n}.EXE"
        path.write_bytes(rdp.built_in_picture([8, 4, 1][n % 3]).data)
        good.append(path)
    cut = tmp_path / "CUT.EXE"
    cut.write_bytes(rdp.built_in_picture(8).data[:6000])
    bad = tmp_path / "BAD.EXE"
    bad.write_bytes(b"MZ")
    sources = [*good, intro_path, cut, tmp_path / "missing.exe", bad, good[0]]
    pngs = [tmp_path / "all" / f"{n}.png" for n in range(len(sources))]
    pngs[-1] = tmp_path / "no" / "such" / "folder" / "x.png"
    (tmp_path / "all").mkdir()
    results = rdp.convert_all(sources, pngs, threads=4)

    assert len(results) == len(sources)
    for source, png, result in zip(sources[:-3], pngs, results):
        alone = tmp_path / "alone.png"
        assert result == rdp.convert(source, alone)
        assert png.read_bytes() == alone.read_bytes()
    assert results[len(good) + 1].startswith(f"{cut}: warning: ")
    for result, error in zip(results[-3:], [rdp.InputError, rdp.BadDataError,
                                            rdp.OutputFailedError]):
        assert type(result) is error and str(result)
    assert not pngs[-3].exists() and not pngs[-2].exists()


@pytest.mark.parametrize("sources, pngs, threads", [
    (["A.EXE"], [], None),
    (["A.EXE"], ["A.png"], 0),
    (["A.EXE"], ["A.png"], 100000),
])
def test_convert_all_refuses_bad_options(sources, pngs, threads):
    with pytest.raises(rdp.BadOptionError):
        rdp.convert_all(sources, pngs, threads=threads)
