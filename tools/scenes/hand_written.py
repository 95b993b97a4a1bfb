#!/usr/bin/env python3
"""Writes the scenes and prefabs laid out by hand: the excavator game's
start-up screens and menu (UserConsent, Splash, VXMainMenu, Loading), the
engine's demo scenes and the shell's ad placeholders. A scene's source is
tools/scenes/src/<Name>.json, a prefab's tools/scenes/src/prefabs/<path>.json,
edited by hand; this writes them to content/ through the shared writer, so
the shipped file is always in the one compact layout and the generator test
catches an edit made to the shipped copy instead of the source."""
import os

import scenejson

SCENES = ["UserConsent", "Splash", "VXMainMenu", "Loading",
          "HudDemo", "NavDemo", "PhysicsDemo", "RenderDemo", "UiDemo"]
PREFABS = ["Shell/AdBanner", "Shell/AdFullScreen", "Shell/AdRectangle"]


def main():
    for name in SCENES:
        scenejson.write(os.path.join("content", "scenes", name + ".json"), scenejson.source(name + ".json"))
    for path in PREFABS:
        scenejson.write(os.path.join("content", "resources", "Prefabs", path + ".json"),
                        scenejson.source(os.path.join("prefabs", path + ".json")))


if __name__ == "__main__":
    main()
