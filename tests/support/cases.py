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
