#!/usr/bin/env python3
"""tools/file_lengths.py on a copy of the sources with a long file planted.

    file_lengths_test.py [repository root]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), "..", ".."))
TOPS = ("app", "libs", "platform", "installer")


class RepositoryCopy(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        for top in TOPS:
            shutil.copytree(os.path.join(ROOT, top), os.path.join(self.root, top))

    def run_tool(self):
        return subprocess.run([sys.executable, os.path.join(ROOT, "tools", "file_lengths.py")] +
                              list(TOPS), cwd=self.root, capture_output=True, text=True)

    def plant(self, name, lines):
        with open(os.path.join(self.root, "app", "core", name), "w") as f:
            f.write("// planted\n" * (lines - 1) + "// the last line has no line end")

    def test_a_file_of_1001_lines_fails_and_one_of_1000_does_not(self):
        self.plant("planted_whole.cpp", 1000)
        self.plant("planted_long.h", 1001)
        result = self.run_tool()
        self.assertEqual(result.returncode, 1)
        self.assertIn("app/core/planted_long.h has 1001 lines", result.stdout)
        self.assertNotIn("planted_whole.cpp", result.stdout)


if __name__ == "__main__":
    unittest.main()
