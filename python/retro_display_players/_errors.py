"""The exceptions of retro_display_players: one class for each kind of failure.

Each carries the one line the programs print for it (``str(error)``, without the program's
name) and the exit code they give (``error.exit_code``).
"""


class Error(Exception):
    """A file, an option or an output the programs would refuse."""

    def __init__(self, message: str, exit_code: int = 1) -> None:
        super().__init__(message)
        self.exit_code = exit_code


class BadDataError(Error, ValueError):
    """The file's bytes are not what its program can use (the programs' exit code 65)."""


class BadOptionError(Error, ValueError):
    """An option or argument is wrong (exit code 64)."""


class InputError(Error, OSError):
    """The input cannot be read: missing, unreadable, a folder (exit code 66)."""


class OutputFailedError(Error, OSError):
    """An output file cannot be written (exit code 73)."""
