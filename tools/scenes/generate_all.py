#!/usr/bin/env python3
"""Reruns every content generator in order: every scene, the prefabs, models,
clips and materials they write.

  python3 tools/scenes/generate_all.py            rewrite the files in the repository
  python3 tools/scenes/generate_all.py --out DIR  write them under DIR instead

Later generators read what earlier ones wrote (the machine fitter reads the
machine prefabs, the mission placer the gameplay scene, the arena menu the
bike prefabs and models), from DIR when one is given. A change to a scene is
a change to its generator or its source under tools/scenes/src/, followed by
a run of this script; tests/tools/scenes/check_generated.py fails when the committed
files differ from what this writes.
"""
import argparse
import os
import subprocess
import sys

TOOLS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# In the order they must run.
CHAIN = [
    "scenes/hand_written.py",
    "scenes/make_gameplay.py",
    "tasks/fit_machines.py",
    "tasks/make_props.py",
    "tasks/place_missions.py",
    "arena-content/make_arena_content.py",
    "scenes/arena_menu.py",
    "scenes/place_props.py",
]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", help="write under this folder instead of the repository")
    args = ap.parse_args()
    env = dict(os.environ)
    env.pop("SCENES_OUT", None)
    if args.out:
        env["SCENES_OUT"] = os.path.abspath(args.out)
        os.makedirs(env["SCENES_OUT"], exist_ok=True)
    for step in CHAIN:
        r = subprocess.run([sys.executable, os.path.join(TOOLS, step)], env=env)
        if r.returncode != 0:
            sys.exit("generate_all: %s failed (exit %d)" % (step, r.returncode))


if __name__ == "__main__":
    main()
