"""scripts/status.py shows a status block only while the process it names is the server of the run
folder asked about (the one holding its lock), and says why not otherwise; scripts/control.py says in
one line when nobody takes its message."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ["MAPSERVER_SOURCE_DIR"]
STATUS = os.path.join(SOURCE, "scripts", "status.py")
CONTROL = os.path.join(SOURCE, "scripts", "control.py")
BLOCK_SIZE = 2200

# A child that takes the lock file given (or not, with "-"), says so and waits for its stdin to close.
HOLDER = """
import fcntl, sys
if sys.argv[1] != "-":
    f = open(sys.argv[1], "a")
    fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
print("ready", flush=True)
sys.stdin.read()
"""


class StatusTool(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="mapserver-status-")
        os.makedirs(os.path.join(self.root, "run"))
        # A block name of this test's own, so parallel runs and real servers keep theirs.
        self.process = "StatusTool%d_1" % os.getpid()
        self.map_id = 4242
        self.block = "/dev/shm/StatusTool%d_%d_Config" % (os.getpid(), self.map_id)
        self.lock = os.path.join(self.root, "run", self.process + ".lock")
        self.children = []

    def tearDown(self):
        for child in self.children:
            child.stdin.close()
            child.wait()
            child.stdout.close()
        if os.path.exists(self.block):
            os.unlink(self.block)
        shutil.rmtree(self.root, ignore_errors=True)

    def write_block(self, pid, error_text=b""):
        block = bytearray(BLOCK_SIZE)
        struct.pack_into("<I", block, 24, 3)
        struct.pack_into("<I", block, 40, pid)
        block[1104:1104 + len(error_text)] = error_text
        with open(self.block, "wb") as f:
            f.write(block)

    def child(self, lock):
        proc = subprocess.Popen([sys.executable, "-c", HOLDER, lock], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                text=True)
        self.children.append(proc)
        self.assertEqual(proc.stdout.readline().strip(), "ready")
        return proc

    def status(self):
        return subprocess.run([sys.executable, STATUS, "--root", self.root, "--process", self.process, "--map-id",
                               str(self.map_id)], capture_output=True, text=True, timeout=60)

    def test_the_block_is_shown_only_for_this_folders_live_server(self):
        gone = subprocess.Popen([sys.executable, "-c", "pass"])
        gone.wait()
        server = self.child(self.lock)
        stranger = self.child("-")
        # (pid in the block, exit code, what the tool says)
        cases = [
            (0, 1, "No server has written the status block " + self.block + " yet."),
            (gone.pid, 1, "The server that wrote the status block %s (process %d) is gone." % (self.block, gone.pid)),
            (stranger.pid, 1, "belongs to process %d, which is not the server of %s" % (stranger.pid, self.root)),
            (server.pid, 0, "ErrorText            the server's own text"),
        ]
        for pid, code, said in cases:
            with self.subTest(pid=pid):
                self.write_block(pid, b"the server's own text")
                result = self.status()
                self.assertEqual(result.returncode, code, result.stdout + result.stderr)
                self.assertIn(said, result.stdout + result.stderr)
                if code != 0:
                    # Nothing of a block that is not this folder's server's, its error text least.
                    self.assertEqual(result.stdout, "")
                    self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                else:
                    self.assertIn("ProcessID            %d" % server.pid, result.stdout)
                    self.assertIn("ServerState          3 (initialised)", result.stdout)

    def test_a_missing_block_is_said(self):
        result = self.status()
        self.assertEqual(result.returncode, 1)
        self.assertIn("No status block " + self.block, result.stderr)


class ControlTool(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="mapserver-control-")
        os.makedirs(os.path.join(self.root, "run"))

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def control(self, *args):
        return subprocess.run([sys.executable, CONTROL, "--root", self.root] + list(args), capture_output=True,
                              text=True, timeout=60)

    def test_nobody_listening_is_one_line(self):
        pipe = os.path.join(self.root, "run", "test_gameserver.in")
        cases = [
            (["start"], "No map server SampleMap_1 is listening on"),
            (["--wait", "0.5", "stop"], "No map server SampleMap_1 is listening on"),
            (["login", "Ann"], "No test GameServer of scripts/run.sh takes commands at " + pipe),
        ]
        for args, said in cases:
            with self.subTest(args=args):
                result = self.control(*args)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertIn(said, result.stderr)
        # A pipe nobody reads: refused at once instead of waiting for a reader.
        os.mkfifo(pipe, 0o600)
        result = self.control("login", "Ann")
        self.assertEqual(result.returncode, 1)
        self.assertIn("nobody reads it", result.stderr)

    def test_a_login_reaches_the_test_gameservers_pipe(self):
        pipe = os.path.join(self.root, "run", "test_gameserver.in")
        os.mkfifo(pipe, 0o600)
        reader = os.open(pipe, os.O_RDONLY | os.O_NONBLOCK)
        try:
            self.assertEqual(self.control("login", "Ann").returncode, 0)
            self.assertEqual(self.control("login").returncode, 0)
            self.assertEqual(self.control("login", "Two words").returncode, 2)
            self.assertEqual(os.read(reader, 100), b"login Ann\nlogin\n")
        finally:
            os.close(reader)


if __name__ == "__main__":
    unittest.main(verbosity=2)
