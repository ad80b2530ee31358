#!/usr/bin/env python3
"""tools/file_state.py on declarations written here, and it and
tools/file_lengths.py on a copy of the sources with a mutable variable or a
long file planted.

    file_state_test.py [repository root]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import file_state  # noqa: E402

TOPS = ("app", "libs", "platform", "installer")


class Declarations(unittest.TestCase):
    def test_function_pointers_count_unless_the_pointer_itself_is_const(self):
        text = """
            static int Twice(int x) { return 2 * x; }
            int (*Scale)(int) = Twice;
            static const char *(*Describe)(int code, const char *fallback);
            static LRESULT (CALLBACK *PreviousProc)(HWND, UINT, WPARAM, LPARAM);
            void (*Handlers[4])(void);
            static void (*const Fixed[2])(int) = {0, 0};
            int (*const Chosen)(int) = Twice;
            typedef int (*Filter)(int);
            int Apply(int (*filter)(int), int x);
        """
        found = file_state.variables(text)
        self.assertEqual([n for v in found for n in file_state.names(v)],
                         ["Scale", "Describe", "PreviousProc", "Handlers"], found)


class RepositoryCopy(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        for top in TOPS:
            shutil.copytree(os.path.join(ROOT, top), os.path.join(self.root, top))

    def run_tool(self, name="file_state.py", *arguments):
        return subprocess.run([sys.executable, os.path.join(ROOT, "tools", name)] + list(arguments),
                              cwd=self.root, capture_output=True, text=True)

    def test_the_sources_pass_and_a_planted_function_pointer_fails(self):
        self.assertEqual(self.run_tool().returncode, 0)
        with open(os.path.join(self.root, "libs/wallvane/jpeg/cpu_dispatch.cpp"), "a") as f:
            f.write("\nstatic void *(*PlantedCopy)(void *, const void *, size_t) = 0;\n")
        result = self.run_tool()
        self.assertEqual(result.returncode, 1)
        self.assertIn("cpu_dispatch.cpp:PlantedCopy", result.stdout)

    def test_a_planted_static_inside_a_function_fails(self):
        with open(os.path.join(self.root, "libs/wallvane/jpeg/cpu_dispatch.cpp"), "a") as f:
            f.write("\nint PlantedCounter(void)\n{\n    static const int step = 1;\n"
                    "    static int calls;\n    return calls += step;\n}\n")
        result = self.run_tool()
        self.assertEqual(result.returncode, 1)
        self.assertIn("cpu_dispatch.cpp:calls", result.stdout)
        self.assertNotIn("cpu_dispatch.cpp:step", result.stdout)

    def plant_lines(self, name, lines):
        with open(os.path.join(self.root, "app", "core", name), "w") as f:
            f.write("// planted\n" * (lines - 1) + "// the last line has no line end")

    def test_a_file_of_1001_lines_fails_and_one_of_1000_does_not(self):
        self.plant_lines("planted_whole.cpp", 1000)
        self.plant_lines("planted_long.h", 1001)
        result = self.run_tool("file_lengths.py", *TOPS)
        self.assertEqual(result.returncode, 1)
        self.assertIn("app/core/planted_long.h has 1001 lines", result.stdout)
        self.assertNotIn("planted_whole.cpp", result.stdout)


if __name__ == "__main__":
    unittest.main()
