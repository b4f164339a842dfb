#!/usr/bin/env python3
"""The layering check on small made-up source trees: each case writes a few files with include
lines and expects the check to pass or to name the file, the line and the rule."""
import os
import sys
import tempfile
import types
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layering")
# The script has no .py ending, so it is loaded by hand as a module of its own.
layering = types.ModuleType("check_layering")
layering.__file__ = SCRIPT
with open(SCRIPT) as source:
    exec(compile(source.read(), SCRIPT, "exec"), layering.__dict__)


def run(files):
    """The check's failure lines for a tree of {path: [include targets]}."""
    with tempfile.TemporaryDirectory() as root:
        for path, includes in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write("#pragma once\n" + "".join('#include "%s"\n' % target for target in includes))
        return layering.check(root)


class LayeringCheckTest(unittest.TestCase):
    def test_includes_that_climb_are_named_with_file_line_and_rule(self):
        cases = [
            ("engine using foundation", {"engine/core/A.cpp": ["foundation/data/Value.h"],
                                         "foundation/data/Value.h": []},
             "engine/core/A.cpp:2", "foundation/ is above engine/"),
            ("a kind reaching the controller", {"player/components/MeshComponent.cpp": ["player/Player.h"],
                                                "player/Player.h": []},
             "player/components/MeshComponent.cpp:2", "floor 3 (kinds) may not include floor 4 (controller)"),
            ("the tree reaching a kind", {"player/Scene.cpp": ["player/components/MeshComponent.h"],
                                          "player/components/MeshComponent.h": []},
             "player/Scene.cpp:2", "floor 2 (book tree) may not include floor 3 (kinds)"),
            ("render knowing nodes", {"player/render/MaterialPool.cpp": ["player/Node.h"], "player/Node.h": []},
             "player/render/MaterialPool.cpp:2", "floor 1 (services) may not include floor 2 (book tree)"),
            ("the file layer reaching the shell", {"store/files/AssetsManager.cpp": ["store/shell/SingleStore.h"],
                                                   "store/shell/SingleStore.h": []},
             "store/files/AssetsManager.cpp:2", "may not include store/shell/ (structure <- files <- shell"),
            ("the top of the store reaching the shell", {"store/UserPreferences.cpp": ["store/shell/SceneController.h"],
                                                         "store/shell/SceneController.h": []},
             "store/UserPreferences.cpp:2", "may not include store/shell/"),
            ("a benchmark using a test's file", {"bench/x/XBench.cpp": ["tests/x/Helper.h"], "tests/x/Helper.h": []},
             "bench/x/XBench.cpp:2", "nothing includes tests/"),
            ("a tool using the store", {"tools/pack/Pack.cpp": ["store/Shop.h"], "store/Shop.h": []},
             "tools/pack/Pack.cpp:2", "tools/ may use only"),
            ("the player using test support", {"player/Player.cpp": ["testing/support/Counter.h"],
                                               "testing/support/Counter.h": []},
             "player/Player.cpp:2", "only testing/ itself, tests, benchmarks and fuzz targets may include testing/"),
            ("the app using the book tool", {"apps/app/Main.cpp": ["tools/pack/Pack.h"], "tools/pack/Pack.h": []},
             "apps/app/Main.cpp:2", "may include tools/"),
        ]
        for name, files, where, rule in cases:
            with self.subTest(name):
                failures = run(files)
                self.assertTrue(any(f.startswith(where) and rule in f for f in failures), failures)

    def test_two_folders_including_each_other_are_a_circle(self):
        failures = run({"engine/a/A.h": ["engine/b/B.h"], "engine/b/B.h": [], "engine/b/B.cpp": ["engine/a/A.h"]})
        circles = [f for f in failures if f.startswith("include circle")]
        self.assertEqual(len(circles), 1, failures)
        self.assertIn("engine/a -> engine/b (engine/a/A.h:2)", circles[0])
        self.assertIn("engine/b -> engine/a (engine/b/B.cpp:2)", circles[0])

    def test_downward_includes_and_includes_within_a_leaf_pass(self):
        self.assertEqual(run({
            "engine/core/Entity.h": [],
            "foundation/data/Value.h": ["engine/core/Entity.h"],
            "player/render/RenderOrderManager.cpp": ["player/render/IRenderOrder.h", "player/assets/AssetsManager.h"],
            "player/render/IRenderOrder.h": [],
            "player/assets/AssetsManager.h": [],
            "player/Scene.cpp": ["player/render/IRenderOrder.h", "player/actions/BaseAction.h", "player/BookContext.h"],
            "player/actions/BaseAction.h": ["player/BookContext.h"],
            "player/BookContext.h": [],
            "player/actions/TapAction.cpp": ["player/Scene.cpp", "player/AudioManager.h"],
            "player/AudioManager.h": [],
            "store/shell/SingleStore.cpp": ["store/files/AssetsManager.h", "store/structure/Book.h", "store/Misc.h"],
            "store/files/AssetsManager.h": ["store/structure/Book.h", "store/Misc.h"],
            "store/structure/Book.h": ["store/Misc.h"],
            "store/Misc.h": [],
            "player/Player.cpp": ["player/actions/TapAction.cpp", "player/Scene.cpp"],
            "tests/player/SceneTest.cpp": ["tests/player/Support.h", "testing/support/Counter.h", "player/Player.cpp"],
            "tests/player/Support.h": [],
            "testing/support/Counter.h": ["engine/core/Entity.h"],
        }), [])


if __name__ == "__main__":
    unittest.main()
