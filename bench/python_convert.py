"""Pictures to PNG in one Python process on a thread pool, for bench/python-convert.sh:

    python3 bench/python_convert.py module LIST OUT      # retro_display_players.convert
    python3 bench/python_convert.py module-all LIST OUT  # retro_display_players.convert_all
    python3 bench/python_convert.py pillow-pcx LIST OUT  # Pillow: the same pictures as PCX

LIST holds one input path a line; OUT/<stem>.png is written for each; as many threads as
the machine has cores (a Python thread pool, or for module-all the module's own threads in
one call).
"""

import os
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path


def main(how: str, listing: str, out: str) -> None:
    inputs = Path(listing).read_text().split("\n")[:-1]
    folder = Path(out)
    folder.mkdir(parents=True, exist_ok=True)
    if how == "module-all":
        import retro_display_players as rdp

        pngs = [folder / (Path(path).stem + ".png") for path in inputs]
        failed = [r for r in rdp.convert_all(inputs, pngs) if not isinstance(r, str)]
        if failed:
            raise failed[0]
        return
    if how == "module":
        import retro_display_players as rdp

        def convert(path: str) -> None:
            rdp.convert(path, folder / (Path(path).stem + ".png"))
    else:
        from PIL import Image

        def convert(path: str) -> None:
            with Image.open(path) as image:
                image.save(folder / (Path(path).stem + ".png"))

    with ThreadPoolExecutor(os.cpu_count()) as pool:
        for _ in pool.map(convert, inputs):
            pass


if __name__ == "__main__":
    main(*sys.argv[1:4])
