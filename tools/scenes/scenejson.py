"""The one JSON writer every content generator uses (scenes, prefabs, models,
clips, materials), and where generators write and read back their outputs.

Layout: two-space indents; an array or object that fits on its line and nests
at most two deep (a vector, a colour, a rect, a transform, a short component)
stays on one line; a long array of numbers (a heightfield) is wrapped, many
numbers to a line. Scalars are written by Python's json module, whose floats
round-trip exactly, so rewriting a file never changes a loaded value. Key
order is the order the generator built the object in, so the output is the
same on every run.

Generators write through write(rel, doc) with a path relative to the
repository root. By default that is the repository itself; with SCENES_OUT
set (generate_all.py --out DIR) every output goes under DIR instead, and
read(rel) prefers a file an earlier generator wrote there, so a chain of
generators (the gameplay scene, then the machines' task parts, then the
missions) runs the same way into a scratch folder as into the repository.
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
WIDTH = 120
INDENT = "  "


def _scalar(v):
    return json.dumps(v)


def _is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def _depth(v):
    if isinstance(v, dict):
        return 1 + max((_depth(x) for x in v.values()), default=0)
    if isinstance(v, list):
        return 1 + max((_depth(x) for x in v), default=0)
    return 0


def _inline(v):
    if isinstance(v, dict):
        return "{" + ", ".join(_scalar(k) + ": " + _inline(x) for k, x in v.items()) + "}"
    if isinstance(v, list):
        return "[" + ", ".join(_inline(x) for x in v) + "]"
    return _scalar(v)


def _render(v, level, lead):
    """v's text, starting after `lead` characters on a line indented `level` deep."""
    if not isinstance(v, (dict, list)) or not v:
        return _inline(v)
    pad = INDENT * level
    one = _inline(v)
    if len(pad) + lead + len(one) <= WIDTH:
        return one
    inner = INDENT * (level + 1)
    if isinstance(v, list) and all(_is_number(x) for x in v):
        lines, line = [], ""
        for x in v:
            s = _scalar(x)
            if line and len(inner) + len(line) + 2 + len(s) + 1 > WIDTH:  # 1: the comma that ends the line
                lines.append(line + ",")
                line = s
            else:
                line = s if not line else line + ", " + s
        lines.append(line)
        return "[\n" + "\n".join(inner + l for l in lines) + "\n" + pad + "]"
    if isinstance(v, list):
        items = [inner + _render(x, level + 1, 0) for x in v]
    else:
        items = []
        for k, x in v.items():
            key = _scalar(k) + ": "
            items.append(inner + key + _render(x, level + 1, len(key)))
    open_, close = ("[", "]") if isinstance(v, list) else ("{", "}")
    return open_ + "\n" + ",\n".join(items) + "\n" + pad + close


def dumps(doc):
    return _render(doc, 0, 0) + "\n"


def out_root():
    return os.environ.get("SCENES_OUT") or ROOT


def write(rel, doc):
    """Writes doc to rel (a path from the repository root) under the output root."""
    path = os.path.join(out_root(), rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(dumps(doc))


def read(rel):
    """A generated file, as an earlier generator of this run wrote it if it did."""
    for base in (out_root(), ROOT):
        path = os.path.join(base, rel)
        if os.path.exists(path):
            with open(path) as f:
                return json.load(f)
    raise FileNotFoundError(rel)


def source(name):
    """A hand-written source under tools/scenes/src/."""
    with open(os.path.join(ROOT, "tools", "scenes", "src", name)) as f:
        return json.load(f)
