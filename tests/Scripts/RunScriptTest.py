"""scripts/run.sh as a newcomer runs it, on the build at hand and in a folder of its own: the sample
world starts beside the test GameServer, a test player logs in and enters the world, a second run
is refused without touching the running server's files, and Ctrl-C (SIGTERM here) closes it all.
Every wait is on a line of the run's output, with a deadline generous enough for a loaded machine."""
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest

SOURCE = os.environ["MAPSERVER_SOURCE_DIR"]
BUILD = os.environ["MAPSERVER_BUILD_DIR"]
DEADLINE = 180.0


class Run:
    """One scripts/run.sh in its own session, its output in a file."""

    def __init__(self, folder, out_name="run.out"):
        self.out_path = os.path.join(os.path.dirname(folder), out_name)
        self.out = open(self.out_path, "wb")
        self.proc = subprocess.Popen(
            [os.path.join(SOURCE, "scripts", "run.sh"), "--no-build", "--build-dir", BUILD, "--run-dir", folder],
            stdout=self.out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, start_new_session=True)

    def output(self):
        with open(self.out_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_for(self, text, deadline=DEADLINE):
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            if text in self.output():
                return True
            if self.proc.poll() is not None:
                return text in self.output()
            time.sleep(0.2)
        return False

    def stop(self, deadline=DEADLINE):
        """SIGTERM to run.sh, as Ctrl-C would; its exit code, or None when it did not end in time."""
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        try:
            return self.proc.wait(deadline)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        # Whatever the test left running, with everything the script started.
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()
        self.out.close()

    def session_alive(self):
        try:
            os.killpg(self.proc.pid, 0)
            return True
        except ProcessLookupError:
            return False


class RunScript(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="mapserver-run-")
        self.folder = os.path.join(self.tmp, "run")
        self.runs = []
        # What an earlier run left: its log lines, and the socket of a server that died.
        os.makedirs(os.path.join(self.folder, "ServerLog"))
        os.makedirs(os.path.join(self.folder, "run"))
        with open(os.path.join(self.folder, "ServerLog", "SampleMap_1.txt"), "w") as f:
            f.write("a line of an earlier run\n")
        stale = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        stale.bind(os.path.join(self.folder, "run", "SampleMap_1.sock"))
        stale.close()

    def tearDown(self):
        for run in self.runs:
            run.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start(self, out_name="run.out"):
        run = Run(self.folder, out_name)
        self.runs.append(run)
        return run

    def test_a_test_player_enters_the_world_and_a_second_run_leaves_the_first_alone(self):
        run = self.start()
        # The stale socket is gone before Start is sent: the start reaches the new server.
        self.assertTrue(run.wait_for("MAP SERVER START OK!"), run.output())
        self.assertTrue(run.wait_for("Script: Map 1001 is ready: logins are taken"), run.output())
        self.assertNotIn("a line of an earlier run", run.output())

        # A second run refuses in one line and lays nothing over the running server's files.
        server = os.path.join(self.folder, "MapServer")
        library = os.path.join(self.folder, "libZoneNetCore.so")
        before = (os.stat(server).st_ino, os.stat(library).st_ino)
        second = subprocess.run(
            [os.path.join(SOURCE, "scripts", "run.sh"), "--no-build", "--build-dir", BUILD, "--run-dir", self.folder],
            capture_output=True, text=True, timeout=DEADLINE)
        self.assertEqual(second.returncode, 1, second.stdout + second.stderr)
        self.assertEqual(second.stdout, "")
        self.assertEqual(len(second.stderr.splitlines()), 1, second.stderr)
        self.assertIn("SampleMap_1 already runs in " + self.folder, second.stderr)
        self.assertEqual((os.stat(server).st_ino, os.stat(library).st_ino), before)

        # A test player on request: the login scripts finish it, the client's map load shows it.
        login = subprocess.run([os.path.join(SOURCE, "scripts", "control.py"), "--root", self.folder, "login", "Ann"],
                               capture_output=True, text=True, timeout=60)
        self.assertEqual(login.returncode, 0, login.stderr)
        self.assertTrue(run.wait_for("Script: Player Ann (id 7001) logged in at (10,12)"), run.output())
        self.assertTrue(run.wait_for("Script: Player Ann (id 7001) entered the world"), run.output())
        self.assertTrue(run.wait_for("Ann's client has loaded map 1001"), run.output())

        # SIGTERM closes the server by its close road, the player saved; nothing of the run is left.
        self.assertEqual(run.stop(), 143, run.output())
        output = run.output()
        self.assertIn("Server Closed!", output)
        # Neither a script error nor, in the sanitizer build, a sanitizer's report.
        for fault in ("Traceback", "Sanitizer", "runtime error:"):
            self.assertNotIn(fault, output)
        end = time.monotonic() + 30
        while run.session_alive() and time.monotonic() < end:
            time.sleep(0.2)
        self.assertFalse(run.session_alive(), "a process of the run outlived it")
        self.assertFalse(os.path.exists(os.path.join(self.folder, "run", "test_gameserver.in")))

        # The next run lays fresh files by rename (new inodes) and shows only its own lines.
        again = self.start("again.out")
        self.assertTrue(again.wait_for("MAP SERVER START OK!"), again.output())
        self.assertNotEqual(os.stat(server).st_ino, before[0])
        self.assertNotIn("Player Ann", again.output())
        self.assertEqual(again.stop(), 143, again.output())


if __name__ == "__main__":
    unittest.main(verbosity=2)
