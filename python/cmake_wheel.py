"""A PEP 517 build backend that builds the Python module with the project's own CMake and
puts it into a wheel, with nothing but Python's standard library, CMake and the compilers:
``pip install --no-build-isolation .`` from a checkout, without a network.

The build folder is a fresh temporary one, or the one named by the config setting
``build-dir`` (``pip install --config-settings build-dir=build ...``; an existing, configured
build folder is only brought up to date).
"""

from __future__ import annotations

import base64
import hashlib
import os
import re
import subprocess
import sys
import sysconfig
import tempfile
import zipfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[1]
PACKAGE = "retro_display_players"
DISTRIBUTION = "retro_display_players"  # the wheel's file name form of the project's name


def _version() -> str:
    """The version, from where the project defines it."""
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(\w+ VERSION ([0-9.]+)", text).group(1)


def _tag() -> str:
    interpreter = f"cp{sys.version_info.major}{sys.version_info.minor}"
    platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
    return f"{interpreter}-{interpreter}-{platform}"


def _metadata() -> str:
    return (f"Metadata-Version: 2.1\nName: retro-display-players\nVersion: {_version()}\n"
            "Summary: Intro executables and showpic self-displaying pictures for Python, "
            "with a Pillow plugin\nRequires-Python: >=3.9\n")


def _build(build_dir: Path) -> Path:
    """Builds the package folder; returns it."""
    if not (build_dir / "CMakeCache.txt").exists():
        subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build_dir),
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DBUILD_TESTING=OFF",
                        f"-DPython_EXECUTABLE={sys.executable}"], check=True,
                       stdout=sys.stderr)
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
    subprocess.run(["cmake", "--build", str(build_dir), "-j", jobs, "--target", "_native",
                    "python_package"], check=True, stdout=sys.stderr)
    return build_dir / "python" / PACKAGE


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    settings = config_settings or {}
    with tempfile.TemporaryDirectory(prefix="rdp-wheel-") as scratch:
        build_dir = Path(settings.get("build-dir") or Path(scratch) / "build").resolve()
        package = _build(build_dir)
        info = f"{DISTRIBUTION}-{_version()}.dist-info"
        name = f"{DISTRIBUTION}-{_version()}-{_tag()}.whl"
        files = {f"{PACKAGE}/{p.name}": p.read_bytes() for p in sorted(package.iterdir())
                 if p.is_file() and not p.name.endswith(".pyc")}
        files[f"{info}/METADATA"] = _metadata().encode()
        files[f"{info}/WHEEL"] = (f"Wheel-Version: 1.0\nGenerator: cmake_wheel\n"
                                  f"Root-Is-Purelib: false\nTag: {_tag()}\n").encode()
        record = [_record_line(n, d) for n, d in files.items()] + [f"{info}/RECORD,,"]
        files[f"{info}/RECORD"] = ("\n".join(record) + "\n").encode()
        with zipfile.ZipFile(Path(wheel_directory) / name, "w", zipfile.ZIP_DEFLATED) as wheel:
            for member, data in files.items():
                entry = zipfile.ZipInfo(member, date_time=(2020, 1, 1, 0, 0, 0))
                entry.external_attr = (0o755 if member.endswith(".so") else 0o644) << 16
                wheel.writestr(entry, data, zipfile.ZIP_DEFLATED)
    return name


def get_requires_for_build_wheel(config_settings=None):
    return []


def build_sdist(sdist_directory, config_settings=None):
    raise NotImplementedError("build from a checkout: pip install --no-build-isolation .")
