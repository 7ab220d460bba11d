"""The thumbnail example of the README and docs/python.md, run on a folder of our files."""

import re
import subprocess
import sys

from PIL import Image

import retro_display_players as rdp
from conftest import SOURCE


def _example(document):
    blocks = re.findall(r"```python\n(.*?)```", (SOURCE / document).read_text(), re.S)
    return next(b for b in blocks if "thumbnails" in b)


def test_the_example_makes_thumbnails(tmp_path):
    code = _example("docs/python.md")
    assert _example("README.md") == code
    assert len(code.strip().splitlines()) <= 12
    archive = tmp_path / "archive"
    archive.mkdir()
    (archive / "DEMO.EXE").write_bytes(rdp.built_in_intro().data)
    (archive / "PIC.EXE").write_bytes(rdp.built_in_picture(4).data)
    (archive / "README.TXT").write_text("not a picture")
    Image.new("RGB", (512, 512), "blue").save(archive / "photo.png")
    done = subprocess.run([sys.executable, "-c", code], cwd=tmp_path, capture_output=True,
                          text=True, check=True)
    assert done.stdout == "skipped README.TXT\n"
    sizes = {p.name: Image.open(p).size for p in (tmp_path / "thumbnails").iterdir()}
    assert sizes == {"DEMO.png": (256, 192), "PIC.png": (256, 192), "photo.png": (256, 256)}
