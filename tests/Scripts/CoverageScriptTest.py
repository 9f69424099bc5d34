"""The sample world's coverage script "PythonTrack.py", called as the map server calls it: files found
below the script root, trace events counted as run lines, coverage and line counts of a file and of
a folder, reports of a file, a function and the folder, a saved report read back only when it is
whole and the tester's, and the test report of the tracked lines."""
import os
import shutil
import tempfile
import types
import unittest

SOURCE = os.environ["MAPSERVER_SOURCE_DIR"]

QUEST = """\
def Offer(level):
    if level > 10:
        return "hard"
    return "easy"


def Reward():
    return 5
"""


class CoverageScript(unittest.TestCase):
    def setUp(self):
        # The script in a script root of its own with one quest file below a sub-folder.
        self.root = tempfile.mkdtemp(prefix="mapserver-coverage-")
        shutil.copy(os.path.join(SOURCE, "data", "Script", "PythonTrack.py"), self.root)
        os.makedirs(os.path.join(self.root, "sub"))
        with open(os.path.join(self.root, "sub", "Quest.py"), "w") as f:
            f.write(QUEST)
        # A fresh module each case, run from the copy in its own root.
        path = os.path.join(self.root, "PythonTrack.py")
        self.track = types.ModuleType("PythonTrack")
        self.track.__file__ = path
        with open(path, encoding="utf-8") as f:
            exec(compile(f.read(), path, "exec"), self.track.__dict__)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def test_files_are_found_below_the_root_in_any_case(self):
        quest = os.path.join(self.root, "sub", "Quest.py")
        for root, name, found in [(self.root, "quest.PY", quest), (self.root, "sub/Quest.py", quest),
                                  ("no/such/root", "Quest.py", quest), (self.root, "Missing.py", "")]:
            with self.subTest(name=name):
                self.assertEqual(self.track.FindFileRecursively(root, name), found)

    def test_run_lines_make_the_coverage_of_a_file_a_function_and_the_folder(self):
        t = self.track
        # Executable lines: the two def lines and the three body lines of Offer, one of Reward.
        self.assertEqual(t.GetTotalLineCount("Quest.py"), 6)
        self.assertEqual(t.GetCoverage("Quest.py"), 0.0)
        for line in (1, 2, 3):
            self.assertEqual(t.DoTrack("Quest.py", "Offer", line, ""), 1)
        t.DoTrack("quest.py", "Offer", 3, "hard")
        self.assertAlmostEqual(t.GetCoverage("Quest.py"), 50.0)
        # The folder holds the quest alone: the coverage script never counts itself.
        self.assertEqual(t.GetTotalLineCount(self.root + "/"), 6)
        self.assertAlmostEqual(t.GetCoverage(self.root + "/"), 50.0)

        function = t.GetTestResport("Quest.py", "Offer", 2, 0, "")
        self.assertIn("File: sub/Quest.py", function)
        self.assertIn("Covered: 3/4 lines (75.00%)", function)
        self.assertIn("-    4 |     return \"easy\"", function)
        self.assertIn("Last value: hard", function)
        self.assertIn("Tester: \n", function)
        folder = t.GetTestResport(self.root + "/", "", 0, 0, "")
        self.assertIn("Total: 3/6 lines (50.00%)", folder)

        t.Clear()
        self.assertEqual(t.GetCoverage("Quest.py"), 0.0)

    def test_a_saved_report_is_read_back_only_when_whole_and_the_testers(self):
        t = self.track
        for line in (7, 8):
            t.DoTrack("Quest.py", "Reward", line, "5")
        saved = t.GetTestResport("Quest.py", "", 1, 1, "tobiel")
        self.assertIn("Tester: tobiel", saved)
        path = os.path.join(self.root, "Quest.py_Report.txt")
        tampered = os.path.join(self.root, "Tampered_Report.txt")
        with open(path, "w", encoding="gb18030") as f:
            f.write(saved + "\n")
        with open(tampered, "w", encoding="gb18030") as f:
            f.write(saved.replace("-    1 |", "+    1 |") + "\n")
        t.Clear()
        cases = [(tampered, "tobiel", 0, 0.0), (path, "someone", 0, 0.0), (os.path.join(self.root, "none"), "tobiel", 0, 0.0),
                 (path, "tobiel", 1, 100.0 * 2 / 6)]
        for report, tester, answer, coverage in cases:
            with self.subTest(report=os.path.basename(report), tester=tester):
                self.assertEqual(t.SetTestResport(report, tester), answer)
                self.assertAlmostEqual(t.GetCoverage("Quest.py"), coverage)

    def test_the_test_report_covers_the_tracked_lines_since_the_last_one(self):
        t = self.track
        self.assertIn("No tracked line ran.", t.GetTestResport())
        t.TrackInfo("[Quest.py, #7](Reward) call ")
        t.TrackInfo("[Quest.py, #8](Reward) line ")
        t.TrackInfo("not a trace line")
        report = t.GetTestResport()
        self.assertIn("File: sub/Quest.py", report)
        self.assertIn("Covered: 2/6 lines (33.33%)", report)
        self.assertIn("No tracked line ran.", t.GetTestResport())


if __name__ == "__main__":
    unittest.main(verbosity=2)
