"""Groups of named cases for the scripts that run a program as a person would: each
case is a function registered under its group, and fails by raising CaseFailed."""


class CaseFailed(Exception):
    pass


class Cases(dict):
    """group name -> the case functions, in the order they were written."""

    def case(self, group):
        def register(fn):
            self.setdefault(group, []).append(fn)
            return fn
        return register


def check(condition, message):
    if not condition:
        raise CaseFailed(message)


def finish(failures):
    """For a script that gathers its failures as texts: prints each and "ok" or "failed",
    and gives the script's exit code."""
    for f in failures:
        print("FAIL " + f)
    print("ok" if not failures else "failed")
    return 1 if failures else 0
