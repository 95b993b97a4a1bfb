#!/usr/bin/env python3
"""Writes the scenes laid out by hand: the excavator game's start-up screens
and menu (UserConsent, Splash, VXMainMenu, Loading) and the engine's demo
scenes. Each one's source is tools/scenes/src/<Name>.json, edited by hand;
this writes it to content/scenes/<Name>.json through the shared writer, so
the shipped file is always in the one compact layout and the generator test
catches an edit made to the shipped copy instead of the source."""
import os

import scenejson

SCENES = ["UserConsent", "Splash", "VXMainMenu", "Loading",
          "HudDemo", "NavDemo", "PhysicsDemo", "RenderDemo", "UiDemo"]


def main():
    for name in SCENES:
        scenejson.write(os.path.join("content", "scenes", name + ".json"), scenejson.source(name + ".json"))


if __name__ == "__main__":
    main()
