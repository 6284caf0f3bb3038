"""Tests of tools/check_layers.py on small source trees written into a temporary folder."""

import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "tools" / "check_layers.py"

THREE_TIERS = """
    # bottom to top
    base  |            | base/**
    mid   | base       | mid/**
    top   | mid        | top/**
"""


class LayerTree(unittest.TestCase):
    """Each test writes a map and a few files, then runs the script from the temporary folder."""

    def setUp(self):
        self.folder = Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)

    def write(self, relative, text=""):
        path = self.folder / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(textwrap.dedent(text), encoding="utf-8")
        return path

    def write_map(self, text):
        return self.write("src/layers.txt", text)

    def run_tool(self, *args):
        result = subprocess.run([sys.executable, str(SCRIPT), *args], cwd=self.folder, capture_output=True,
                                text=True)
        return result.returncode, result.stdout, result.stderr

    def check(self, *extra):
        return self.run_tool("check", "--map", "src/layers.txt", "--root", "src", *extra)


class CheckIncludes(LayerTree):
    def test_downward_include_passes_with_a_summary(self):
        self.write_map(THREE_TIERS)
        self.write("src/base/Log.h")
        self.write("src/mid/Scene.cpp", '#include "base/Log.h"\n#include "mid/Scene.h"\n')
        self.write("src/mid/Scene.h")
        code, out, err = self.check()
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(out, "layering OK: 3 files, 2 includes checked against 3 components\n")

    def test_reversed_include_names_the_line_and_both_components(self):
        self.write_map(THREE_TIERS)
        self.write("src/base/Log.cpp", '// logging\n#include <string>\n#include "mid/Scene.h"\n')
        self.write("src/mid/Scene.h")
        code, out, _ = self.check()
        self.assertEqual(code, 1)
        expected = os.path.join("src", "base", "Log.cpp")
        self.assertEqual(out, f'{expected}:3: includes "mid/Scene.h": component base may not use component mid\n')

    def test_every_forbidden_include_is_reported(self):
        self.write_map(THREE_TIERS)
        self.write("src/top/Hud.h")
        self.write("src/mid/Scene.h", '#include "top/Hud.h"\n')
        self.write("src/base/Log.h", '#include "top/Hud.h"\n#include "mid/Scene.h"\n')
        code, out, _ = self.check()
        self.assertEqual(code, 1)
        self.assertEqual([line.split(": component ")[1] for line in out.splitlines()],
                         ["base may not use component top", "base may not use component mid",
                          "mid may not use component top"])

    def test_uses_are_transitive_but_sideways_is_not(self):
        self.write_map("""
            base  |       | base/**
            left  | base  | left/**
            right | base  | right/**
            top   | left  | top/**
        """)
        self.write("src/base/Log.h")
        self.write("src/left/A.h")
        self.write("src/right/B.h", '#include "left/A.h"\n')
        self.write("src/top/Hud.cpp", '#include "base/Log.h"\n#include "left/A.h"\n')
        code, out, _ = self.check()
        self.assertEqual(code, 1)
        self.assertEqual(len(out.splitlines()), 1)
        self.assertIn("src/right/B.h:1:", out.replace(os.sep, "/"))
        self.assertIn("component right may not use component left", out)

    def test_first_matching_pattern_decides_the_component(self):
        # startup/Para.h is vocabulary although startup/** as a whole is the top tier.
        self.write_map("""
            vocabulary |            | startup/Para.* config/**
            top        | vocabulary | startup/**
        """)
        self.write("src/startup/Para.h")
        self.write("src/startup/Para.cpp", '#include "startup/Para.h"\n#include "startup/Start.h"\n')
        self.write("src/startup/Start.h", '#include "startup/Para.h"\n')
        code, out, _ = self.check()
        self.assertEqual(code, 1)
        self.assertIn('Para.cpp:2: includes "startup/Start.h": component vocabulary may not use component top',
                      out)

    def test_relative_include_resolves_next_to_the_including_file(self):
        self.write_map("""
            mid  | base | mid/** base/Helper.h
            base |      | base/**
        """)
        self.write("src/mid/Scene.h")
        self.write("src/base/Helper.h")
        self.write("src/base/sub/Log.h")
        self.write("src/base/Log.cpp", '#include "Helper.h"\n#include "sub/Log.h"\n#include "../mid/Scene.h"\n')
        code, out, _ = self.check()
        self.assertEqual(code, 1)
        self.assertEqual([line.split(": ", 1)[1] for line in out.splitlines()],
                         ['includes "Helper.h": component base may not use component mid',
                          'includes "../mid/Scene.h": component base may not use component mid'])

    def test_system_and_unresolved_includes_are_ignored(self):
        self.write_map(THREE_TIERS)
        self.write("src/base/Log.cpp", """\
            #include <mid/Scene.h>
            #include "Game.pb.h"
            #include "mid/Missing.h"
            // #include "mid/Scene.h"
        """)
        self.write("src/mid/Scene.h")
        code, out, _ = self.check()
        self.assertEqual(code, 0)
        self.assertIn("0 includes checked", out)

    def test_extra_include_root_resolves_but_files_outside_the_root_are_not_checked(self):
        self.write_map(THREE_TIERS)
        self.write("gen/Game.pb.h")
        self.write("src/mid/Scene.h")
        self.write("src/base/Log.cpp", '#include "Game.pb.h"\n#include "mid/Scene.h"\n')
        self.write("gen/base/Log.cpp", '#include "mid/Scene.h"\n')
        code, out, _ = self.check("--include-root", "gen")
        self.assertEqual(code, 1)
        self.assertEqual(len(out.splitlines()), 1)
        self.assertIn('includes "mid/Scene.h": component base may not use component mid', out)


class MapErrors(LayerTree):
    def assert_map_error(self, map_text, *fragments):
        self.write_map(map_text)
        self.write("src/base/Log.h")
        code, out, err = self.check()
        self.assertEqual((code, out), (2, ""))
        for fragment in fragments:
            self.assertIn(fragment, err)
        return err

    def test_broken_maps_are_refused_with_the_reason(self):
        cases = {
            "unknown component": ("base | core | base/**\n",
                                  ["layers.txt:1: component base uses unknown component core"]),
            "duplicate name": ("base | | base/**\nbase | | other/**\n",
                               ["layers.txt:2: component base is already defined on line 1"]),
            "missing field": ("base | base/**\n", ["layers.txt:1: expected 'name | uses | patterns'"]),
            "bad name": ("base-1 | | base/**\n", ["'base-1' is not a component name"]),
        }
        for label, (map_text, fragments) in cases.items():
            with self.subTest(label):
                self.assert_map_error(map_text, *fragments)

    def test_cycle_is_printed(self):
        # entry leads into the cycle without being part of it.
        err = self.assert_map_error("""
            entry | mid  | entry/**
            base  | top  | base/**
            mid   | base | mid/**
            top   | mid  | top/**
        """)
        self.assertIn("components use each other in a cycle: mid -> base -> top -> mid\n", err)

    def test_self_use_is_a_cycle(self):
        self.assert_map_error("base | base | base/**\n", "cycle: base -> base")

    def test_unmapped_files_are_each_named(self):
        self.write_map(THREE_TIERS)
        self.write("src/base/Log.h")
        self.write("src/extra/New.cpp")
        self.write("src/Main.h")
        self.write("src/notes.txt")
        code, _, err = self.check()
        self.assertEqual(code, 2)
        self.assertEqual(err.replace(os.sep, "/"),
                         "src/Main.h: no component in src/layers.txt matches this file\n"
                         "src/extra/New.cpp: no component in src/layers.txt matches this file\n")

    def test_indented_lines_continue_the_pattern_list(self):
        self.write_map("""\
base | | base/*.h
    base/*.cpp   # comment after a pattern
top  | base | top/**
""")
        self.write("src/base/Log.h")
        self.write("src/base/Log.cpp", '#include "top/Hud.h"\n')
        self.write("src/top/Hud.h")
        code, out, _ = self.check()
        self.assertEqual(code, 1)
        self.assertIn("component base may not use component top", out)


class GlobPatterns(LayerTree):
    def test_single_star_stays_in_one_folder_and_double_star_spans_folders(self):
        self.write_map("""
            shallow |         | a/*.h
            deep    | shallow | b/**/x.h
            rest    | deep    | **
        """)
        self.write("src/a/One.h")
        self.write("src/a/sub/Two.h", '#include "a/One.h"\n')  # rest: allowed
        self.write("src/b/x.h", '#include "a/sub/Two.h"\n')  # deep may not use rest
        self.write("src/b/c/d/x.h", '#include "a/One.h"\n')  # deep may use shallow
        code, out, _ = self.check()
        self.assertEqual(code, 1)
        self.assertEqual(len(out.splitlines()), 1)
        self.assertIn('b/x.h:1: includes "a/sub/Two.h": component deep may not use component rest',
                      out.replace(os.sep, "/"))


class CMakeOutput(LayerTree):
    def test_components_uses_and_sorted_absolute_cpp_sources(self):
        self.write_map("""
            base | | base/**
            none | base |
            top  | base none | top/Special.cpp base/** top/**
        """)
        self.write("src/base/Log.h")
        self.write("src/base/Log.cpp")
        self.write("src/base/Clock.cpp")
        self.write("src/top/Special.cpp")
        self.write("src/top/Hud.cpp")
        code, _, err = self.run_tool("cmake", "--map", "src/layers.txt", "--root", "src", "--out",
                                     "build/layers.cmake")
        self.assertEqual((code, err), (0, ""))
        src = (self.folder / "src").resolve()
        self.assertEqual((self.folder / "build/layers.cmake").read_text(encoding="utf-8"), textwrap.dedent(f"""\
            # Written by tools/check_layers.py from layers.txt; edit the map, not this file.
            set(SLG_COMPONENTS
              "base"
              "none"
              "top"
            )
            set(SLG_COMPONENT_base_USES "")
            set(SLG_COMPONENT_base_SOURCES
              "{src}/base/Clock.cpp"
              "{src}/base/Log.cpp"
            )
            set(SLG_COMPONENT_none_USES
              "base"
            )
            set(SLG_COMPONENT_none_SOURCES "")
            set(SLG_COMPONENT_top_USES
              "base"
              "none"
            )
            set(SLG_COMPONENT_top_SOURCES
              "{src}/top/Hud.cpp"
              "{src}/top/Special.cpp"
            )
            """))

    def test_unchanged_output_is_not_rewritten(self):
        self.write_map(THREE_TIERS)
        self.write("src/base/Log.cpp")
        args = ("cmake", "--map", "src/layers.txt", "--root", "src", "--out", "layers.cmake")
        self.assertEqual(self.run_tool(*args)[0], 0)
        out = self.folder / "layers.cmake"
        os.utime(out, (1000, 1000))
        self.assertEqual(self.run_tool(*args)[0], 0)
        self.assertEqual(out.stat().st_mtime, 1000)
        self.write("src/mid/Scene.cpp")
        self.assertEqual(self.run_tool(*args)[0], 0)
        self.assertNotEqual(out.stat().st_mtime, 1000)
        self.assertIn("mid/Scene.cpp", out.read_text(encoding="utf-8"))

    def test_map_problems_fail_like_check_and_write_nothing(self):
        self.write_map(THREE_TIERS)
        self.write("src/stray/File.cpp")
        code, _, err = self.run_tool("cmake", "--map", "src/layers.txt", "--root", "src", "--out", "layers.cmake")
        self.assertEqual(code, 2)
        self.assertIn("File.cpp: no component in", err)
        self.assertFalse((self.folder / "layers.cmake").exists())


class Graph(LayerTree):
    def test_plain_list_and_dot(self):
        self.write_map(THREE_TIERS)
        code, out, _ = self.run_tool("graph", "--map", "src/layers.txt")
        self.assertEqual((code, out), (0, "base -> (nothing)\nmid  -> base\ntop  -> mid\n"))
        code, out, _ = self.run_tool("graph", "--map", "src/layers.txt", "--dot")
        self.assertEqual(code, 0)
        self.assertIn('"mid" -> "base";', out)
        self.assertIn('"top" -> "mid";', out)
        self.assertTrue(out.startswith("digraph layers {"))


if __name__ == "__main__":
    unittest.main()
