"""Fixtures for the module's tests: files from the programs' own builders, the built
programs to compare with, and the fuzz corpus."""

import os
from pathlib import Path

import pytest

import retro_display_players as rdp

SOURCE = Path(__file__).resolve().parents[2]
CORPUS = SOURCE / "fuzz" / "corpus"


@pytest.fixture(scope="session")
def bin_dir() -> Path:
    """The built programs (ctest says where; else the usual build folder)."""
    return Path(os.environ.get("RDP_BIN_DIR", SOURCE / "build" / "bin"))


@pytest.fixture(scope="session")
def intro() -> rdp.ProgramFile:
    return rdp.built_in_intro()


@pytest.fixture(scope="session", params=[8, 4, 1], ids=lambda d: f"depth{d}")
def picture_file(request) -> rdp.ProgramFile:
    return rdp.built_in_picture(request.param)


@pytest.fixture()
def intro_path(tmp_path, intro) -> Path:
    path = tmp_path / "DEMO.EXE"
    path.write_bytes(intro.data)
    return path


@pytest.fixture()
def picture_path(tmp_path) -> Path:
    path = tmp_path / "PIC.EXE"
    path.write_bytes(rdp.built_in_picture(8).data)
    return path


def corpus_files():
    return sorted(p for p in CORPUS.rglob("*") if p.is_file())
