#!/usr/bin/env python3
"""Fails when a committed content file differs from what its generator writes.

Reruns tools/scenes/generate_all.py twice into scratch folders (under two
different string-hash seeds, so output that hangs on set or hash order shows
up) and compares every file it writes with the repository's copy, naming the
file and its first differing line. Every scene under content/scenes must be
among the outputs: a scene without a generator is a failure too.

  check_generated.py REPO         the check
  check_generated.py --self-test  the comparison finds a changed line
"""
import os
import shutil
import subprocess
import sys
import tempfile


def generate(repo, out, seed):
    env = dict(os.environ, PYTHONHASHSEED=str(seed))
    env.pop("SCENES_OUT", None)
    r = subprocess.run([sys.executable, os.path.join(repo, "tools", "scenes", "generate_all.py"), "--out", out],
                       env=env, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit("generate_all.py failed:\n" + r.stdout + r.stderr)


def outputs(folder):
    found = []
    for dirpath, _, files in os.walk(folder):
        for f in files:
            found.append(os.path.relpath(os.path.join(dirpath, f), folder))
    return sorted(found)


def first_difference(a_path, b_path):
    """(line number, line of a, line of b) of the first difference, or None."""
    with open(a_path, encoding="utf-8", newline="") as f:
        a = f.read().split("\n")
    with open(b_path, encoding="utf-8", newline="") as f:
        b = f.read().split("\n")
    for i in range(max(len(a), len(b))):
        la = a[i] if i < len(a) else "(end of file)"
        lb = b[i] if i < len(b) else "(end of file)"
        if la != lb:
            return i + 1, la, lb
    return None


def compare(generated, repo, what):
    """Messages for every file under `generated` that differs from repo's copy."""
    problems = []
    for rel in outputs(generated):
        mine = os.path.join(repo, rel)
        if not os.path.exists(mine):
            problems.append("%s: written by the generators (%s) but not committed" % (rel, what))
            continue
        d = first_difference(mine, os.path.join(generated, rel))
        if d:
            problems.append("%s:%d: differs from what the generators write (%s)\n  committed: %s\n  generated: %s"
                            % (rel, d[0], what, d[1].strip(), d[2].strip()))
    return problems


def check(repo):
    scratch = tempfile.mkdtemp(prefix="scenes-check-")
    try:
        runs = []
        for seed in (1, 2):
            out = os.path.join(scratch, "run%d" % seed)
            generate(repo, out, seed)
            runs.append(out)
        problems = compare(runs[0], repo, "the committed file")
        problems += compare(runs[1], runs[0], "a second run gives another output")
        written = set(outputs(runs[0]))
        scenes = os.path.join(repo, "content", "scenes")
        for f in sorted(os.listdir(scenes)):
            rel = os.path.join("content", "scenes", f)
            if f.endswith(".json") and rel not in written:
                problems.append("%s: no generator writes this scene" % rel)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for p in problems:
        print(p)
    if problems:
        print("%d problem(s): change the generator (or its source under tools/scenes/src/) and rerun "
              "python3 tools/scenes/generate_all.py" % len(problems))
        return 1
    print("every generated file matches its generator")
    return 0


def self_test():
    scratch = tempfile.mkdtemp(prefix="scenes-check-self-")
    try:
        gen, repo = os.path.join(scratch, "gen"), os.path.join(scratch, "repo")
        for base in (gen, repo):
            os.makedirs(os.path.join(base, "content", "scenes"))
        doc = '{\n  "name": "A",\n  "objects": []\n}\n'
        for base in (gen, repo):
            with open(os.path.join(base, "content", "scenes", "A.json"), "w") as f:
                f.write(doc)
        assert compare(gen, repo, "x") == [], "identical files must compare equal"
        with open(os.path.join(repo, "content", "scenes", "A.json"), "w") as f:
            f.write(doc.replace('"A"', '"B"'))
        p = compare(gen, repo, "x")
        assert len(p) == 1 and p[0].startswith(os.path.join("content", "scenes", "A.json") + ":2:"), p
        assert '"name": "B"' in p[0] and '"name": "A"' in p[0], p
        os.remove(os.path.join(repo, "content", "scenes", "A.json"))
        p = compare(gen, repo, "x")
        assert len(p) == 1 and "not committed" in p[0], p
        with open(os.path.join(repo, "content", "scenes", "A.json"), "w") as f:
            f.write(doc + "\n")
        p = compare(gen, repo, "x")
        assert len(p) == 1 and ":6:" in p[0] and "(end of file)" in p[0], p
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("self-test passed")
    return 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(check(os.path.abspath(sys.argv[1])))
