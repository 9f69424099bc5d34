"""scripts/check-includes.py over a small tree of its own: includes down the floors and within a
folder pass; one up a floor, one across to a folder of the same floor, and a file in a folder on no
floor fail with the file and line named. The real tree passes."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ["MAPSERVER_SOURCE_DIR"]
CHECK = os.path.join(SOURCE, "scripts", "check-includes.py")


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class IncludeCheck(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp(prefix="mapserver-includes-")
        self.addCleanup(shutil.rmtree, root)
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        return root

    def test_down_and_within_a_folder_pass(self):
        root = self.tree({
            "GameLogic/GameWorld/Player/Player.cpp":
                '#include "GameLogic/GameWorld/Player/Player.h"\n'
                '#include "GameLogic/ScriptBase/ScriptAnchor.h"\n'
                '#include "Platform/ServerLog.h"\n#include <vector>\n',
            "GameLogic/Script/Swig/IPY_Foo.i": '%include "GameLogic/GameWorld/Player/Player.h"\n',
        })
        result = run(root)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_up_across_and_unplaced_fail(self):
        cases = [
            ("GameLogic/GameWorld/Player/Player.cpp", '\n#include "GameLogic/Script/Views/IPY_Player.h"\n',
             "GameLogic/GameWorld/Player/Player.cpp:2:"),
            ("Platform/ZoneNetCore/Link.cpp", '#include "ShareDefine/TextHelpers.h"\n',
             "Platform/ZoneNetCore/Link.cpp:1:"),
            ("Platform/Quillog/Log.cpp", '#include "Platform/Tickwell/Timer.h"\n', "Platform/Quillog/Log.cpp:1:"),
            ("GameLogic/Elsewhere/Thing.cpp", '#include "Platform/Clock.h"\n', "GameLogic/Elsewhere/Thing.cpp:"),
        ]
        for path, text, named in cases:
            with self.subTest(path=path):
                result = run(self.tree({path: text}))
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(named, result.stdout)

    def test_the_tree_passes(self):
        result = run(SOURCE)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == "__main__":
    unittest.main()
