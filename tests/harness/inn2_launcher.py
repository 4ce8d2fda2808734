#!/usr/bin/env python3
"""Builds a private INN spool in STATE from the articles in ROOT and runs nnrpd on
127.0.0.1:PORT in the foreground.

ROOT holds one folder per group, named as the group, with articles named by number,
and a file `newsgroups` of "group<TAB>description" lines.
Usage: inn2_launcher.py STATE ROOT INN.CONF PORT"""
import os
import pwd
import shutil
import subprocess
import sys
from pathlib import Path

BIN = Path("/usr/lib/news/bin")


def build(state, root):
    for sub in ("etc", "db", "log", "run", "tmp", "spool/overview"):
        (state / sub).mkdir(parents=True, exist_ok=True)
    articles = state / "spool" / "articles"
    shutil.rmtree(articles, ignore_errors=True)
    shutil.rmtree(state / "spool" / "overview", ignore_errors=True)
    (state / "spool" / "overview").mkdir()
    active = []
    for group in sorted(p for p in root.iterdir() if p.is_dir()):
        numbers = sorted(int(f.name) for f in group.iterdir() if f.name.isdigit())
        target = articles.joinpath(*group.name.split("."))
        target.mkdir(parents=True)
        for n in numbers:
            shutil.copyfile(group / str(n), target / str(n))
        low, high = (numbers[0], numbers[-1]) if numbers else (1, 0)
        active.append("%s %010d %010d y\n" % (group.name, high, low))
    (state / "db" / "active").write_text("".join(active))
    described = root / "newsgroups"
    (state / "db" / "newsgroups").write_text(described.read_text() if described.exists() else "")
    (state / "etc" / "storage.conf").write_text("method tradspool {\n    newsgroups: *\n    class: 0\n}\n")
    (state / "etc" / "readers.conf").write_text(
        'auth "local" {\n    hosts: "127.0.0.1"\n    default: "<local>"\n}\n'
        'access "local" {\n    users: "<local>"\n    newsgroups: "*"\n    access: R\n}\n')
    (state / "etc" / "inn-secrets.conf").write_text("")
    # As root the INN programs become news, which must own what they read and write.
    if os.geteuid() == 0:
        news = pwd.getpwnam("news")
        for path in [state] + list(state.rglob("*")):
            os.chown(path, news.pw_uid, news.pw_gid)


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    state, root, config, port = Path(argv[0]), Path(argv[1]), argv[2], argv[3]
    build(state, root)
    os.environ["INNCONF"] = config
    subprocess.run([str(BIN / "makehistory"), "-O", "-s", "1000"], check=True)
    subprocess.run([str(BIN / "makedbz"), "-i", "-o", "-s", "1000"], check=True)
    sys.stdout.flush()
    os.execv(str(BIN / "nnrpd"), ["nnrpd", "-D", "-f", "-b", "127.0.0.1", "-p", port])


if __name__ == "__main__":
    main(sys.argv[1:])
