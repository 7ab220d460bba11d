"""The kit: unpack into a folder, pack it back, with the warnings."""

import pytest

import retro_display_players as rdp


@pytest.mark.parametrize("program", [rdp.built_in_intro, lambda: rdp.built_in_picture(8)],
                         ids=["intro", "picture"])
def test_unpack_then_pack_gives_the_bytes_back(tmp_path, program):
    original = program()
    assert rdp.unpack(original, tmp_path / "folder") == []
    packed = rdp.pack(tmp_path / "folder", out=tmp_path / "OUT.EXE")
    assert packed.data == original.data and packed.warnings == []
    assert (tmp_path / "OUT.EXE").read_bytes() == original.data


def test_unpack_from_a_path_and_as_a_method(tmp_path, intro_path):
    rdp.open(intro_path).unpack(tmp_path / "a")
    assert (tmp_path / "a" / "intro.toml").is_file()
    with pytest.raises(rdp.Error):
        rdp.unpack(intro_path, tmp_path / "a")  # not empty any more
    rdp.unpack(intro_path, tmp_path / "a", replace=True)


def test_pack_refuses_what_the_player_could_not_play(tmp_path, intro):
    rdp.unpack(intro, tmp_path / "x")
    script = tmp_path / "x" / "script.txt"
    script.write_text(script.read_text().replace("{Restart}", ""))
    with pytest.raises(rdp.BadDataError) as raised:
        rdp.pack(tmp_path / "x")
    assert "script.txt" in str(raised.value) or "Restart" in str(raised.value)


@pytest.mark.parametrize("make, error", [
    (lambda tmp: tmp, rdp.InputError),                 # an empty folder
    (lambda tmp: tmp / "missing", rdp.InputError),
])
def test_pack_of_no_folder(tmp_path, make, error):
    with pytest.raises(error):
        rdp.pack(make(tmp_path))


def test_unpack_of_other_files():
    with pytest.raises(rdp.BadDataError):
        rdp.unpack(b"MZ", "never-made")


def test_pack_output_that_cannot_be_written(tmp_path, intro):
    rdp.unpack(intro, tmp_path / "x")
    with pytest.raises(rdp.OutputFailedError):
        rdp.pack(tmp_path / "x", out=tmp_path / "no" / "OUT.EXE")
