"""What the tournament's process tests share: running scripts/tournament,
reading what it leaves, and finding processes it may have left behind."""

import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.abspath(os.path.join(HERE, '..', '..'))
TOURNAMENT = os.path.join(SOURCE_DIR, 'scripts', 'tournament')
sys.path.insert(0, os.path.join(SOURCE_DIR, 'tools', 'realmatch'))
SKIPPED = 77  # ctest's exit status of a skipped test


def coach_from_argv():
    """The --coach PATH of the command line, taken out of sys.argv."""
    args = sys.argv[1:]
    if '--coach' not in args or args.index('--coach') + 1 >= len(args):
        sys.exit('usage: %s --coach PATH [TestClass ...]' % sys.argv[0])
    i = args.index('--coach')
    coach = os.path.abspath(args[i + 1])
    del sys.argv[i + 1:i + 3]
    return coach


def run(args, env=None, timeout=900):
    """scripts/tournament with the arguments: (exit status, output)."""
    done = subprocess.run([TOURNAMENT] + args, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, env=env,
                          timeout=timeout)
    return done.returncode, done.stdout


def matches(out):
    with open(os.path.join(out, 'matches.jsonl')) as f:
        return [json.loads(line) for line in f]


def summary(out):
    with open(os.path.join(out, 'summary.json')) as f:
        return json.load(f)


def processes_naming(text):
    """The ids of running processes whose command line holds text (every
    process of a match names its folder: the coach's log folder, the
    server's log folder, the players' log folders)."""
    found = []
    for pid in os.listdir('/proc'):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open('/proc/%s/cmdline' % pid, 'rb') as f:
                line = f.read().replace(b'\0', b' ').decode('latin-1')
            with open('/proc/%s/stat' % pid) as f:
                state = f.read().rsplit(')', 1)[1].split()[0]
        except OSError:
            continue
        if text in line and state != 'Z':
            found.append(int(pid))
    return found


def gone(pids, wait=10.0):
    """The pids still running (not zombies) after up to wait seconds."""
    deadline = time.monotonic() + wait
    while True:
        left = []
        for pid in pids:
            try:
                with open('/proc/%d/stat' % pid) as f:
                    if f.read().rsplit(')', 1)[1].split()[0] != 'Z':
                        left.append(pid)
            except OSError:
                pass
        if not left or time.monotonic() > deadline:
            return left
        time.sleep(0.2)
