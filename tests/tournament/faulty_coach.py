#!/usr/bin/python3
"""Stands in for the coach in the tournament's tests: runs the real one
(the environment's REAL_COACH) with the options it is given, but with
--fault crash it kills that coach once the match is under way and dies of
SIGSEGV itself, and with --fault hang it stops the coach (SIGSTOP) then and
waits for ever.  Each run leaves a file named after its process id in the
folder FAULT_PIDS, holding its own id and the real coach's."""

import os
import resource
import signal
import subprocess
import sys
import time

UNDER_WAY = 0.5  # seconds after the start: the match is being played


def main(argv):
    fault = None
    if '--fault' in argv:
        i = argv.index('--fault')
        fault = argv[i + 1]
        del argv[i:i + 2]
    coach = subprocess.Popen([os.environ['REAL_COACH']] + argv)
    with open(os.path.join(os.environ['FAULT_PIDS'], str(os.getpid())),
              'w') as f:
        f.write('%d %d\n' % (os.getpid(), coach.pid))
    if fault is None:
        return coach.wait()
    time.sleep(UNDER_WAY)
    if fault == 'hang':
        coach.send_signal(signal.SIGSTOP)
        while True:
            time.sleep(3600)
    coach.kill()
    coach.wait()
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    signal.signal(signal.SIGSEGV, signal.SIG_DFL)
    os.kill(os.getpid(), signal.SIGSEGV)
    return 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
