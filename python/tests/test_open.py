"""open(): what a file is, its fields and its problems, from paths and from bytes."""

import pytest

import retro_display_players as rdp


def test_kinds_of_every_source(intro, intro_path, picture_path):
    assert rdp.open(intro_path).kind == "intro"
    assert rdp.open(str(picture_path)).kind == "picture"
    assert rdp.open(intro.data).kind == "intro"
    assert rdp.open(bytearray(intro.data)).kind == "intro"
    assert rdp.open(memoryview(intro.data)).kind == "intro"
    assert rdp.open(b"not a program").kind == "other"
    assert rdp.open(intro) is intro


def test_labels_name_the_file_as_given(intro_path, intro):
    assert rdp.open(intro_path).label == str(intro_path)
    assert rdp.open(intro.data).label == "<bytes>"
    assert rdp.open(intro.data, name="DEMO.EXE").label == "DEMO.EXE"


def test_intro_fields_by_name(intro):
    fields = intro.fields
    assert fields["banner"].startswith(b"")  # texts are bytes, as the file holds them
    assert isinstance(fields["exitText"], bytes)
    numbers = [v for v in fields.values() if isinstance(v, int)]
    assert numbers, "scalar fields are numbers"
    assert intro.problems == []


def test_picture_fields_by_name(picture_file):
    fields = picture_file.fields
    # Each depth has a built-in picture that fills its screen.
    assert (fields["width"], fields["height"]) in ((320, 200), (640, 480), (720, 480))
    assert fields["depth"] in (8, 4, 1)
    assert fields["version"] == [1, 1]
    assert isinstance(fields["creator"], bytes) and b"\0" not in fields["creator"]
    assert fields["loadModuleBytes"] == fields["pictureDataBytes"] + 0x12B0


def test_fields_match_info(tmp_path, intro, bin_dir):
    """Every field --info lists is in the dict, by the same name."""
    import subprocess

    path = tmp_path / "DEMO.EXE"
    path.write_bytes(intro.data)
    info = subprocess.run([bin_dir / "intro", "--info", path], capture_output=True, text=True,
                          check=True).stdout
    section = info.split("fields:\n")[1].split("problems:")[0]
    names = [line.split()[0] for line in section.splitlines()]
    assert names == list(intro.fields)


def test_problems_of_a_broken_intro(tmp_path, intro):
    """A script without its Restart: the validator's problem, as --info lists it."""
    rdp.unpack(intro, tmp_path / "x")
    script = tmp_path / "x" / "script.txt"
    script.write_text(script.read_text().replace("{Restart}", ""))
    packed = rdp.pack(tmp_path / "x", allow_broken=True)
    assert packed.warnings
    problems = rdp.open(packed.data).problems
    assert problems and all(isinstance(p, str) for p in problems)
    assert any("Restart" in p for p in problems)


def test_problems_of_a_broken_picture(picture_file):
    """Picture data cut short: the validator's problem, and a strict run refuses the file."""
    assert picture_file.problems == []
    cut = rdp.open(picture_file.data[:len(picture_file.data) - 100])
    assert any("end before its height" in p for p in cut.problems)
    with pytest.raises(rdp.BadDataError, match="end before its height"):
        cut.run(strict=True, max_frames=1)


@pytest.mark.parametrize("make, error, words", [
    (lambda tmp: tmp / "missing.exe", rdp.InputError, "cannot open"),
    (lambda tmp: tmp, rdp.InputError, "is a directory"),
    (lambda tmp: "", rdp.InputError, "empty"),
])
def test_unreadable_inputs(tmp_path, make, error, words):
    with pytest.raises(error) as raised:
        rdp.open(make(tmp_path))
    assert words in str(raised.value)
    assert raised.value.exit_code == 66
    assert isinstance(raised.value, OSError)


def test_wrong_types_are_type_errors():
    with pytest.raises(TypeError):
        rdp.open(42)
