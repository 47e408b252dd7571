#!/usr/bin/env python3
"""Plays one match of the coach program against the simulated server and
judges what the coach did against the server's ground truth.

What the coach concluded is read from its event log (tools/coach_events.py);
its standard output is only compared with that log.

The end-to-end tests import it; run as a program it plays a short match and
prints a report (the demo does this):

    python3 tests/e2e/coach_match.py --coach build/release/dorvel_coach \
        --server tools/simserver/simserver.py

Exit status 0 when every check passed, 1 otherwise.  Standard library only.
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
sys.path.insert(0, os.path.join(SOURCE_DIR, 'tools'))
sys.path.insert(0, os.path.join(SOURCE_DIR, 'tools', 'realmatch'))

import coach_events  # noqa: E402
import condition_figures  # noqa: E402
import gamelog  # noqa: E402
import runner  # noqa: E402
import truth as real_truth  # noqa: E402

TEAM = runner.OWN_TEAM
HOST = '127.0.0.1'
# A few hundred cycles in synchronous mode: about a second of wall time.
SHORT_MATCH = ['--half-time', '15']
BUILT_IN_TILES = 92  # the built-in logo is 184 x 32 pixels in 8 x 8 tiles
COACH_TIMEOUT = 60.0  # seconds; a hard stop so that nothing can hang CI
REGISTER_TIMEOUT = 10.0  # the server gives up on a coach that never comes
SERVER_TIMEOUT = 20.0

# When an opponent's motion must give its type away: a type whose player decay
# stands apart from every other candidate's by this fraction shows in the
# velocity after the opponent's turns (cycles without a dash), and this many
# turns leave no doubt.  Types nearer to each other may never be told apart.
DECAY_GAP = 0.03
TURNS_NEEDED = 25
# Substitutions the server allows a team after kick-off (subs_max).
SUBS_MAX = 3

DETERMINED = re.compile(r'^\[(\d+), (\d+)\] (\S+) Coach: determined opponent '
                        r'(\d+) type = (-?\d+)$', re.M)
ANNOUNCEMENT = re.compile(r'^\(say \(freeform "(\(player_types ((?:\(\d+ -?\d+\))'
                          r'{11})\))"\)\)$')
# Draws the event log as a picture (it runs on the system's interpreter,
# which has Debian's matplotlib).
REPORT = os.path.join(SOURCE_DIR, 'scripts', 'report')
REPORT_TIMEOUT = 600.0  # a whole match's picture takes a minute when busy
TILE_OK = re.compile(r'\(ok team_graphic (\d+) (\d+)\)')


class MatchError(Exception):
    """A run that could not be completed (a process hung or never started)."""


read_text = runner.read_text


def wait_for_port(server, out_path, deadline):
    """The port from the server's first line "simserver: listening on port N"."""
    while time.monotonic() < deadline:
        first = read_text(out_path).split('\n', 1)
        if len(first) == 2:
            found = re.match(r'simserver: listening on port (\d+)$', first[0])
            if not found:
                raise MatchError('unexpected server banner: ' + first[0])
            return int(found.group(1))
        if server.poll() is not None:
            raise MatchError('the server stopped at start, status %d'
                             % server.returncode)
        time.sleep(0.02)
    raise MatchError('the server did not report its port')


def stop(process):
    """Kills a child left running after a failure."""
    if process.poll() is None:
        process.kill()
        process.wait()


class Run:
    """What every match leaves in its scratch directory: the coach's output
    and logs, read the same way whichever server it played."""

    workdir = None
    coach = server = None
    seconds = None  # the run's wall time

    def path(self, name):
        return os.path.join(self.workdir, name)

    @property
    def coach_ocl(self):
        return coach_events.log_path(self.workdir, TEAM, '.ocl')

    @property
    def event_log(self):
        return coach_events.log_path(self.workdir, TEAM, '.jsonl')

    @property
    def events(self):
        """The coach's event log; [] when it is missing or not a log."""
        try:
            return coach_events.read(self.event_log)
        except (OSError, coach_events.EventLogError):
            return []

    @property
    def out(self):
        return read_text(self.path('coach.out'))

    @property
    def err(self):
        return read_text(self.path('coach.err'))

    def diagnosis(self):
        """The end of the coach's output, for failure messages."""
        def status(process):
            return None if process is None else process.returncode
        return ('\n--- coach exit status %s, server exit status %s\n'
                '--- coach stdout (end):\n%s\n--- coach stderr (end):\n%s'
                % (status(self.coach), status(self.server),
                   self.out[-2000:], self.err[-2000:]))


class Match(Run):
    """One run: the simulated server and the coach program as child
    processes in a scratch directory, with their output and the truth."""

    real = False

    def __init__(self, coach, server, workdir, server_args=(), coach_args=()):
        self.coach_path = coach
        self.server_path = server
        self.workdir = workdir
        self.server_args = (['--host', HOST, '--port', '0',
                             '--register-timeout', str(REGISTER_TIMEOUT),
                             '--truth-json', self.path('truth.json'),
                             '--ocl', self.path('server.ocl')] +
                            SHORT_MATCH + list(server_args))
        self.coach_args = ['-t', TEAM, '-h', HOST, '--log_dir', workdir,
                           '--offline_logging', '--event_logging',
                           '--use_team_graphic', 'true']
        self.coach_args += list(coach_args)
        self.outputs = []
        self.port = None
        self.truth = None

    def start(self):
        """Starts the server and then the coach against it."""
        self.server_command = ([sys.executable, self.server_path] +
                               self.server_args)
        self.server = subprocess.Popen(
            self.server_command,
            stdout=self.output('server.out'), stderr=self.output('server.err'))
        try:
            self.port = wait_for_port(self.server, self.path('server.out'),
                                      time.monotonic() + SERVER_TIMEOUT)
        except MatchError:
            stop(self.server)
            raise
        self.coach_command = ([self.coach_path] + self.coach_args +
                              ['-p', str(self.port)])
        self.coach = subprocess.Popen(
            self.coach_command, stdout=self.output('coach.out'),
            stderr=self.output('coach.err'))

    def output(self, name):
        self.outputs.append(open(self.path(name), 'w'))
        return self.outputs[-1]

    def close(self):
        """Kills what still runs and closes the output files."""
        for process in (self.coach, self.server):
            if process is not None:
                stop(process)
        for f in self.outputs:
            f.close()

    def finish(self):
        """Waits for both processes and reads the truth; kills what hangs."""
        try:
            self.coach.wait(COACH_TIMEOUT)
            self.server.wait(SERVER_TIMEOUT)
        except subprocess.TimeoutExpired:
            stop(self.coach)
            stop(self.server)
            raise MatchError('a process did not end in time; coach status '
                             '%s, server status %s' % (self.coach.returncode,
                                                       self.server.returncode))
        try:
            with open(self.path('truth.json')) as f:
                self.truth = json.load(f)
        except (OSError, ValueError) as e:
            raise MatchError('no ground truth from the server: %s' % e)
        return self

    def play(self):
        began = time.monotonic()
        self.start()
        self.finish()
        self.seconds = time.monotonic() - began
        return self


class RealServerMatch(Run):
    """One match on the real soccer server (tools/realmatch: scripted teams
    or WrightEagle BASE, the opponent's coach substituting), with the truth
    read from the server's own logs."""

    real = True

    def __init__(self, coach, server, workdir, **options):
        """options: those of runner.RealMatch."""
        self.workdir = workdir
        self.run = runner.RealMatch(server, coach, workdir, **options)
        self.truth = None

    def play(self):
        """Plays the match; MatchError when it could not be completed or
        left no logs to judge it by."""
        try:
            self.run.play()
        except runner.RealMatchError as e:
            raise MatchError(str(e)) from None
        finally:
            self.seconds = self.run.seconds
            self.coach, self.server = self.run.coach, self.run.server
            self.server_command = self.run.server_command
            self.coach_command = self.run.coach_command
        if self.run.coach_first and self.run.players_after is None:
            return self
        return self.judge()

    def judge(self):
        """Reads the truth from the server's logs in the folder."""
        try:
            game = gamelog.read_game_log(self.run.game_log)
            text = gamelog.read_text_log(self.run.text_log)
        except (OSError, gamelog.GameLogError) as e:
            raise MatchError('no ground truth from the server: %s' % e)
        self.truth = real_truth.build(
            game, text, real_truth.read_received(self.coach_ocl), TEAM,
            runner.OPPONENT_TEAM, self.run.seed, self.run.sync)
        said = read_text(self.path('server.out')).split('\n')
        left = 'An online coach disconnected : (%s)' % TEAM
        self.truth['left_before_end'] = (
            left in said and 'Game Over. Exiting...' in said and
            said.index(left) < said.index('Game Over. Exiting...'))
        return self

    def close(self):
        """Nothing runs after play(): the runner ends what it started."""


# ----------------------------------------------------------------------
# What the coach printed and sent


def printed_determinations(stdout):
    """The coach's "determined opponent" lines as dicts, in order."""
    return [{'cycle': int(c), 'stopped': int(s), 'team': team,
             'unum': int(u), 'type': int(t)}
            for c, s, team, u, t in DETERMINED.findall(stdout)]


def determinations(events):
    """The determinations of the event log as dicts, in order."""
    return [{k: d[k] for k in ('cycle', 'stopped', 'unum', 'type')}
            for d in coach_events.named(events, 'determined')]


def commands(truth, head):
    """The coach's commands to the server beginning with "(head"."""
    return [c for c in truth['commands']
            if c.get('text') and re.match(r'\(%s[ )]' % head, c['text'])]


def announcements(truth):
    """(command, {unum: type}) for every (player_types ...) freeform say;
    None for a say that is not such an announcement."""
    out = []
    for command in commands(truth, 'say'):
        found = ANNOUNCEMENT.match(command['text'])
        items = (coach_events.announced_types(found.group(2))
                 if found else None)
        out.append((command, items))
    return out


# ----------------------------------------------------------------------
# The ground truth


def kick_off_step(truth):
    return next(m['step'] for m in truth['play_modes']
                if m['mode'].startswith('kick_off'))


def opponent_side(truth):
    return 'r' if truth['coach_side'] == 'l' else 'l'


def type_periods(truth):
    """Every stretch of an opponent player's true type: (unum, entry, end
    cycle or None); entry holds the type, when it began and the player's
    actions while it lasted."""
    periods = []
    history = truth['type_history'][opponent_side(truth)]
    for unum in range(1, 12):
        entries = history[str(unum)]
        for i, entry in enumerate(entries):
            end = entries[i + 1]['cycle'] if i + 1 < len(entries) else None
            periods.append((unum, entry, end))
    return periods


def type_before_cycle(truth, unum, cycle):
    """The opponent's true type in the motion that led to the view of
    cycle: the last change made before that cycle."""
    found = None
    for entry in truth['type_history'][opponent_side(truth)][str(unum)]:
        if entry['cycle'] < cycle or found is None:
            found = entry
    return found['type']


def type_at_step(truth, unum, step, concurrent=True):
    """The opponent's true type as a coach speaking at step could know it:
    the last change made up to that step (concurrent) or before it."""
    return [e for e in changes_until_step(truth, unum, step)
            if concurrent or e['step'] < step][-1]['type']


def changes_until_step(truth, unum, step):
    """The opponent's type changes made up to and including step."""
    return [e for e in truth['type_history'][opponent_side(truth)][str(unum)]
            if e['step'] <= step]


def candidate_types(truth):
    """The types an opponent field player may have: the default type is
    ruled out by the server's rules when only one player may use it."""
    params = truth['player_param']
    default_ruled_out = (not params['allow_mult_default_type'] and
                         params['pt_max'] == 1)
    return [t for t in truth['player_types']
            if not (default_ruled_out and t['id'] == 0)]


def decay_gap(truth, type_id):
    """The smallest relative difference in player decay between the type and
    any other candidate type."""
    own = truth['player_types'][type_id]['player_decay']
    others = [abs(t['player_decay'] / own - 1.0)
              for t in candidate_types(truth) if t['id'] != type_id]
    return min(others) if others else float('inf')


def motion_tells(truth, entry, end=None):
    """Whether the opponent's motion while it had the type (until end)
    must let an observer single the type out."""
    return (entry['by'] != 'initial' and entry['turn'] >= TURNS_NEEDED and
            decay_gap(truth, entry['type']) >= DECAY_GAP)


# ----------------------------------------------------------------------
# Checks: each answers the list of what went wrong (empty when fine)


def check_exit(match):
    problems = []
    if match.coach.returncode != 0:
        problems.append('coach exit status %d' % match.coach.returncode)
    if match.server.returncode != 0:
        problems.append('server exit status %d' % match.server.returncode)
    finished = match.out.split('\n').count('%s coach: finished.' % TEAM)
    if finished != 1:
        problems.append('%d finish lines from the coach, not one' % finished)
    return problems


def check_registration(match):
    truth = match.truth
    first = truth['commands'][0] if truth['commands'] else {}
    problems = []
    if first.get('text') != '(init %s (version 13))' % TEAM or \
            first.get('replies') != ['(init %s ok)' % truth['coach_side']]:
        problems.append('registration: %s' % first)
    # The real server's log names no port; there, a command to its
    # well-known port would be answered as a registration, and refused.
    strays = [c['text'] for c in truth['commands'][1:]
              if c.get('port', 'coach') != 'coach']
    if strays:
        problems.append('commands sent to the well-known port after '
                        'registration: %s' % strays[:3])
    return problems


def check_eye(match):
    eyes = commands(match.truth, 'eye')
    start = kick_off_step(match.truth)
    if not match.truth['eye'] or not eyes or \
            eyes[0]['replies'] != ['(ok eye on)'] or \
            eyes[0]['step'] >= start:
        return ['global view not asked for before kick-off: %s' % eyes]
    return []


def type_change(command):
    """(unum, type) of a "(change_player_type U T)" command."""
    unum, type_id = (int(x) for x in command['text'][1:-1].split()[1:])
    return unum, type_id


def is_accepted(command):
    return '(ok change_player_type %d %d)' % type_change(command) in \
        command['replies']


def check_substitution(match):
    """Ten field players changed before kick-off, each change accepted, and
    the coach's own account of every change agrees."""
    start = kick_off_step(match.truth)
    changes = commands(match.truth, 'change_player_type')
    problems = []
    pairs = [type_change(c) for c in changes]
    before = [c for c in changes if c['step'] < start]
    for c in before:
        if not is_accepted(c):
            problems.append('change not accepted before kick-off: %s' % c)
    if sorted(type_change(c)[0] for c in before) != list(range(2, 12)):
        problems.append('changed players %s, not the ten field players'
                        % [type_change(c)[0] for c in before])
    logged = [(e['unum'], e['type'])
              for e in coach_events.named(match.events, 'substitution')
              if e['sent']]
    if logged != pairs:
        problems.append('coach logged %s but sent %s' % (logged, pairs))
    accepted = [(e['unum'], e['type'])
                for e in coach_events.named(match.events, 'substitution_ok')]
    races = substitution_races(match.truth)
    made = [type_change(c) for c in changes if c not in races]
    if accepted != made:
        problems.append('coach logged %s accepted, but made %s'
                        % (accepted, made))
    return problems


def substitution_races(truth):
    """The substitutions refused in a race no coach can avoid, as the
    server's logs prove it: the server read the command in the very step in
    which the referee announced play_on, after it, and the coach sent the
    same command once more, as its next substitution, at the next
    stoppage."""
    changes = commands(truth, 'change_player_type')
    races = []
    for i, c in enumerate(changes):
        if c['replies'] != ['(warning cannot_sub_while_playon)'] or \
                c['mode'] != 'play_on' or i + 1 == len(changes) or \
                not any(m['mode'] == 'play_on' and m['step'] == c['step']
                        for m in truth['play_modes']):
            continue
        again = changes[i + 1]
        resumed = [m for m in truth['play_modes'] if m['mode'] == 'play_on'
                   and c['step'] < m['step'] < again['step']]
        if again['text'] == c['text'] and again['mode'] != 'play_on' and \
                not resumed:
            races.append(c)
    return races


def check_refreshes(match):
    """The changes after kick-off: each one a refresh the coach logged with
    its reason, outside play on, of a field player, to a type the team held
    neither at kick-off nor since, accepted, and no more than the
    substitutions the server allows."""
    start = kick_off_step(match.truth)
    changes = commands(match.truth, 'change_player_type')
    held = {type_change(c)[1] for c in changes if c['step'] < start}
    if not match.truth['player_param']['allow_mult_default_type']:
        held.add(0)  # the goalie's
    refreshes = [(e['unum'], e['type'])
                 for e in coach_events.named(match.events, 'refresh')
                 if e['sent']]
    problems = []
    after = [c for c in changes if c['step'] >= start]
    races = substitution_races(match.truth)
    made = [c for c in after if c not in races]
    for c in made:
        unum, type_id = type_change(c)
        if c['mode'] == 'play_on' or not is_accepted(c) or unum == 1 or \
                type_id in held:
            problems.append('refresh refused or not allowed: %s' % c)
        if is_accepted(c):
            held.add(type_id)
    if [type_change(c) for c in after] != refreshes:
        problems.append('coach logged the refreshes %s but sent %s'
                        % (refreshes, [type_change(c) for c in after]))
    if len(made) > SUBS_MAX:
        problems.append('%d substitutions after kick-off' % len(made))
    return problems


# A refresh is owed once the game log shows a player worn this many cycles
# at a stoppage (the bounds of the estimate take a while to prove it) with
# this many cycles of its half still to play.
OWED_AFTER = 100
OWED_ROOM = 100


def owed_refreshes(run_dir, after=OWED_AFTER, room=OWED_ROOM):
    """The refreshes a real match's game log shows owed and never made:
    (unum, worn since, stoppage) for each of our field players that had
    played worn (capacity used up or recovery fallen, the server's own
    figures) for after cycles at the start of a stoppage (where a coach
    decides: later in it, play may resume as the command leaves) with room
    cycles of its half left, and stayed worn to the half's end.  None once
    every substitution after kick-off was made."""
    run = condition_figures.load(run_dir)
    if len(condition_figures.refresh_summary(run_dir)['accepted']) >= SUBS_MAX:
        return []
    owed = []
    for half in (1, 2):
        _, last = run.half(half)
        stopped = condition_figures.stoppages(run, half)
        starts = [t for i, t in enumerate(stopped)
                  if i == 0 or stopped[i - 1] != t - 1]
        for unum, (shown, worn) in sorted(
                condition_figures.wear(run, half).items()):
            # The worn stretch that lasts to the half's end.
            i, j = len(shown) - 1, len(worn) - 1
            while j >= 0 and worn[j] == shown[i]:
                i, j = i - 1, j - 1
            if j == len(worn) - 1:
                continue
            since = shown[i + 1]
            chance = [t for t in starts if since + after <= t <= last - room]
            if chance:
                owed.append((unum, since, chance[0]))
    return owed


def check_refreshes_owed(match):
    """Where the game log shows a worn player left so while substitutions
    remain, the coach refreshed at least once.  It refreshes on what its
    bounds prove, which may come later than the truth or never (a fall of
    recovery the motion does not show), so one match cannot hold it to
    every such player; a coach that never refreshes fails here."""
    if coach_events.named(match.events, 'refresh'):
        return []
    return ['player %d worn from cycle %d on (the game log) and not '
            'refreshed at the stoppage at %d nor later, with substitutions '
            'left' % owed for owed in owed_refreshes(match.workdir)]


def check_tiles(match):
    start = kick_off_step(match.truth)
    acknowledged = set()
    for c in commands(match.truth, 'team_graphic'):
        if c['step'] < start:
            acknowledged.update(TILE_OK.findall(' '.join(c['replies'])))
        else:
            return ['tile sent after kick-off: %s' % c['text'][:40]]
    if len(acknowledged) != BUILT_IN_TILES:
        return ['%d tiles acknowledged before kick-off, not %d'
                % (len(acknowledged), BUILT_IN_TILES)]
    return []


def check_think_done(match):
    t = match.truth
    if t['thinks'] == 0 or t['dones'] != t['thinks'] or t['extra_dones'] or \
            t['missed_dones']:
        return ['(think) %d, (done) %d, extra (done) %d, missed %d'
                % (t['thinks'], t['dones'], t['extra_dones'],
                   t['missed_dones'])]
    return []


def check_left_at_time_over(match):
    """On the real server: the coach left when the game ended, and sent
    nothing after.  Its (bye) shows in the server's text log unless the
    server, still sending to the coach that had just gone, met the refused
    port first and dropped the goodbye queued behind it; the server's
    output tells that the coach left either way."""
    problems = []
    sent = match.truth['commands']
    late = [c['text'] for c in sent
            if c['mode'] == 'time_over' and c['text'] != '(bye)']
    if late:
        problems.append('sent at time over: %s' % late)
    if not match.truth['left_before_end']:
        problems.append('the server did not see the coach leave')
    return problems


def check_think_done_real(match):
    """In synchronous mode, one (done) for every (think) received; in
    real time none (the offline client log then holds the coach's own
    (think) marks, one per decision, for its replay).  The server's log may
    miss the last (done): like the (bye) after it, the server can drop what
    a coach sent just before it left (see check_left_at_time_over)."""
    thinks = match.truth['received'].count('(think)')
    dones = len(commands(match.truth, 'done'))
    if not match.truth['sync']:
        thinks = 0
    elif thinks == 0:
        return ['no (think) in a synchronous match']
    if dones != thinks and not (dones == thinks - 1 and thinks > 1):
        return ['(think) %d, (done) %d' % (thinks, dones)]
    return []


# An announcement refused because play resumed (a set play taken at once)
# in the very cycle it left, after the view the coach decided on: no coach
# can avoid it.
SAY_RACE = '(error cannot_say_freeform_while_playon)'


def play_on_race(truth, cycle, text):
    return text == SAY_RACE and any(
        m['mode'] == 'play_on' and m['cycle'] == cycle
        for m in truth['play_modes'])


def check_no_refusal(match):
    """No error or warning from the server, but for a race in which play
    resumed as the command arrived."""
    refused = [m for m in match.truth['received']
               if m.startswith('(error') or m.startswith('(warning')]
    races = [e['text'] for e in coach_events.named(match.events, 'refusal')
             if play_on_race(match.truth, e['cycle'], e['text'])]
    races += [c['replies'][0] for c in substitution_races(match.truth)]
    for text in races:
        refused.remove(text)
    if refused:
        return ['the server refused: %s' % refused[:5]]
    return []


def check_bye(match):
    byes = commands(match.truth, 'bye')
    if not match.truth['bye'] or match.truth['end'] != 'bye' or not byes or \
            any(c['mode'] != 'time_over' for c in byes):
        return ['(bye) not at time over: end %s, %s'
                % (match.truth['end'], byes)]
    sent = match.truth['commands']
    after = sent[sent.index(byes[0]) + 1:]
    if after:
        return ['sent after (bye): %s' % [c['text'] for c in after]]
    return []


def true_type_of(truth, found, i):
    """The type determination found[i] must name. Before kick-off every
    change is made at cycle 0, so the motion before no view tells it: the
    last determination of an opponent at cycle 0 must name the type it
    kicks off with, and one a later determination at cycle 0 replaced, one
    of the types it held at cycle 0."""
    d = found[i]
    if d['cycle'] != 0:
        return type_before_cycle(truth, d['unum'], d['cycle'])
    held = [e['type'] for e in
            truth['type_history'][opponent_side(truth)][str(d['unum'])]
            if e['cycle'] <= 0]
    replaced = any(later['unum'] == d['unum'] and later['cycle'] == 0
                   for later in found[i + 1:])
    return d['type'] if replaced and d['type'] in held else held[-1]


def wrong_determinations(truth, found):
    return ['opponent %d determined as type %d at cycle %d, but it is type %d'
            % (d['unum'], d['type'], d['cycle'], true_type_of(truth, found, i))
            for i, d in enumerate(found)
            if d['type'] != true_type_of(truth, found, i)]


def missed_determinations(truth, found, telling):
    problems = []
    for unum, entry, end in type_periods(truth):
        if not telling(truth, entry, end):
            continue
        hit = [d for d in found if d['unum'] == unum and
               d['type'] == entry['type'] and d['cycle'] > entry['cycle'] and
               (end is None or d['cycle'] < end)]
        if hit:
            continue
        if 'telling' in entry:
            problems.append('opponent %d of type %d from cycle %d never '
                            'determined, though %d of its %d clean pairs of '
                            'views told its type (the first at cycle %d)'
                            % (unum, entry['type'], entry['cycle'],
                               entry['telling'], entry['clean'],
                               entry['first_telling']))
        else:
            problems.append('opponent %d of type %d from cycle %d (%d turns, '
                            'decay %.1f%% apart) never determined'
                            % (unum, entry['type'], entry['cycle'],
                               entry['turn'],
                               100 * decay_gap(truth, entry['type'])))
    return problems


def check_determinations(match):
    found = determinations(match.events)
    problems = wrong_determinations(match.truth, found)
    problems += missed_determinations(match.truth, found, motion_tells)
    return problems


def play_on_cycles(truth, start, end):
    """The cycles of play on from start to end (None: the match's end)."""
    end = truth['last_cycle'] if end is None else end
    total = 0
    modes = truth['play_modes']
    for i, m in enumerate(modes):
        if m['mode'] != 'play_on':
            continue
        stop = modes[i + 1]['cycle'] if i + 1 < len(modes) else end
        total += max(0, min(stop, end) - max(m['cycle'], start))
    return total


def views_tell(truth, entry, end):
    """Whether an opponent substituted in a match on the real server showed
    its type in its views: a clean pair of views that only its type
    explains (tools/realmatch/motion.py)."""
    return entry['by'] != 'initial' and entry['telling'] > 0


def check_every_determination(match):
    """On the real server: every substituted opponent whose views told its
    type determined, none wrongly."""
    found = determinations(match.events)
    problems = wrong_determinations(match.truth, found)
    problems += missed_determinations(match.truth, found, views_tell)
    return problems


def expected_announcement(truth, found, command, concurrent=True):
    """What the coach knows of each opponent's type when it speaks: 0 for
    one never substituted, else its last determination since the last
    substitution, or -1.  concurrent: whether a substitution in the very
    step the coach spoke is known (both may happen on the real server: the
    other coach's change and this one's words cross)."""
    expected = {}
    for unum in range(1, 12):
        changes = [e for e in changes_until_step(truth, unum, command['step'])
                   if concurrent or e['step'] < command['step']]
        if len(changes) == 1:
            expected[unum] = 0
            continue
        since = [d['type'] for d in found
                 if d['unum'] == unum and
                 changes[-1]['cycle'] < d['cycle'] <= command['cycle']]
        expected[unum] = since[-1] if since else -1
    return expected


def check_announcements(match):
    """Every (player_types ...) message accepted by the server, holding what
    the coach had determined, and said only when something changed."""
    found = determinations(match.events)
    problems = []
    previous = None
    for command, items in announcements(match.truth):
        if items is None:
            problems.append('not a type announcement: %s' % command['text'])
            continue
        if command['replies'] != ['(ok say)']:
            if not play_on_race(match.truth, command['cycle'],
                                '(error cannot_say_freeform_while_playon)'):
                problems.append('announcement refused: %s -> %s'
                                % (command['text'], command['replies']))
            continue  # said again at the next chance
        expected = expected_announcement(match.truth, found, command)
        before = expected_announcement(match.truth, found, command, False)
        if any(items.get(u) not in (expected[u], before[u]) for u in expected):
            problems.append('announced %s at cycle %d, expected %s'
                            % (items, command['cycle'], expected))
        if items == previous:
            problems.append('announcement repeated at cycle %d'
                            % command['cycle'])
        previous = items
    sent = [c['text'] for c, _ in announcements(match.truth)]
    logged = ['(say (freeform "%s"))' % e['text']
              for e in coach_events.named(match.events, 'announcement')
              if e['sent']]
    if sent != logged:
        problems.append('coach logged %s but sent %s' % (logged, sent))
    return problems


def check_event_log(match):
    """Every line an event, the end last, registration and determinations
    as the coach printed them."""
    try:
        events = coach_events.read(match.event_log)
    except (OSError, coach_events.EventLogError) as e:
        return ['event log: %s' % e]
    problems = []
    registered = coach_events.named(events, 'registered')
    if [(e['team'], e['side']) for e in registered] != \
            [(TEAM, match.truth['coach_side'])]:
        problems.append('registration logged as %s' % registered)
    printed = printed_determinations(match.out)
    problems += ['determination printed under team %s' % d['team']
                 for d in printed if d['team'] != TEAM]
    printed = [{k: d[k] for k in ('cycle', 'stopped', 'unum', 'type')}
               for d in printed]
    if determinations(events) != printed:
        problems.append('determinations logged %s but printed %s'
                        % (determinations(events), printed))
    end = coach_events.end(events)
    if end is None or (end['reason'], end['status']) != ('game_over', 0):
        problems.append('event log ends with %s' % events[-1:])
    return problems


CHECKS = [
    ('exit', check_exit),
    ('registration', check_registration),
    ('eye', check_eye),
    ('substitution', check_substitution),
    ('refreshes', check_refreshes),
    ('tiles', check_tiles),
    ('think and done', check_think_done),
    ('bye', check_bye),
    ('determinations', check_determinations),
    ('announcements', check_announcements),
    ('event log', check_event_log),
]

# On the real server: the same checks, with what the real server's logs can
# tell for (think) and (done), the goodbye and the determinations, and no
# refusal.
REAL_VARIANTS = {
    'think and done': check_think_done_real,
    'bye': check_left_at_time_over,
    'determinations': check_every_determination,
}
REAL_CHECKS = ([(name, REAL_VARIANTS.get(name, check))
                for name, check in CHECKS] +
               [('refusals', check_no_refusal)])


# ----------------------------------------------------------------------
# The report the demo prints


def report(match, out):
    truth = match.truth
    w = out.write
    if 'play_modes' not in truth:
        w('No match: the server ended with "%s".%s\n'
          % (truth['end'], match.diagnosis()))
        return False
    w('Match: seed %d, %d cycles, %s; coach %s on the %s side against %s.\n'
      % (truth['seed'], truth['last_cycle'],
         'synchronous' if truth['sync'] else 'real time', TEAM,
         'left' if truth['coach_side'] == 'l' else 'right',
         truth['team_names'][opponent_side(truth)]))
    w('Server: %s\n' % ' '.join(match.server_command))
    w('Coach:  %s\n' % ' '.join(match.coach_command))

    events = match.events
    w('\nPlayer types offered, as the coach rated them:\n')
    w('  %2s %6s %4s %6s %6s %5s %6s\n'
      % ('id', 'speed', 'step', 'stam', 'decay', 'karea', 'effmax'))
    for offer in coach_events.named(events, 'player_types'):
        for t in offer['types']:
            w('  %2d %6.3f %4d %6.1f %6.3f %5.3f %6.3f\n'
              % (t['id'], t['speed'], t['step'], t['stam'], t['decay'],
                 t['karea'], t['effmax']))
    w('\nThe coach\'s substitutions (before kick-off, then the refreshes):\n')
    for c in commands(truth, 'change_player_type'):
        w('  %-28s -> %s\n' % (c['text'], ', '.join(c['replies'])))

    w('\nOpponent types the coach determined, against the truth:\n')
    found = determinations(events)
    for i, d in enumerate(found):
        real = true_type_of(truth, found, i)
        w('  [%d, %d] opponent %2d: type %2d   true type %2d   %s\n'
          % (d['cycle'], d['stopped'], d['unum'], d['type'], real,
             'right' if real == d['type'] else 'WRONG'))
    for unum, entry, end in type_periods(truth):
        if entry['by'] == 'initial' or any(
                d['unum'] == unum and d['type'] == entry['type'] and
                d['cycle'] > entry['cycle'] and
                (end is None or d['cycle'] < end) for d in found):
            continue
        if 'clean' in entry:
            w('  opponent %2d of type %2d from cycle %d not determined '
              '(%d clean pairs of views, %d telling its type)\n'
              % (unum, entry['type'], entry['cycle'], entry['clean'],
                 entry['telling']))
        else:
            w('  opponent %2d of type %2d from cycle %d not determined '
              '(%d turns, decay %.1f%% from the nearest other type)\n'
              % (unum, entry['type'], entry['cycle'], entry['turn'],
                 100 * decay_gap(truth, entry['type'])))

    w('\n%s\n' % summary(match))

    w('\nAnnouncements to the coach\'s players:\n')
    for command, _ in announcements(truth):
        w('  [%d] %s -> %s\n' % (command['cycle'], command['text'],
                                 ', '.join(command['replies'])))
    if not announcements(truth):
        w('  none\n')

    checks = REAL_CHECKS if match.real else CHECKS
    problems = [(name, p) for name, check in checks for p in check(match)]
    w('\nChecks: %s\n' % ('all passed' if not problems else
                          '%d failed' % len(problems)))
    for name, problem in problems:
        w('  %s: %s\n' % (name, problem))
    return not problems


def summary(match):
    """One line of figures: substituted opponents determined and wrongly
    determined, the play-on cycles each took, the run's wall time."""
    truth = match.truth
    found = determinations(match.events)
    periods = [(u, e, end) for u, e, end in type_periods(truth)
               if e['by'] != 'initial']
    waits = []
    for unum, entry, end in periods:
        hit = [d for d in found if d['unum'] == unum and
               d['cycle'] > entry['cycle'] and
               (end is None or d['cycle'] < end)]
        if hit:
            waits.append(play_on_cycles(truth, entry['cycle'],
                                        hit[0]['cycle']))
    waits.sort()
    median = (waits[len(waits) // 2] if len(waits) % 2 else
              (waits[len(waits) // 2 - 1] + waits[len(waits) // 2]) / 2
              if waits else None)
    return ('Determined %d of %d substituted opponents, %d wrongly; play-on '
            'cycles to determination: median %s, max %s; %.1f s.'
            % (len(waits), len(periods),
               len(wrong_determinations(truth, found)),
               median if waits else '-', waits[-1] if waits else '-',
               match.seconds or 0.0))


def draw(match, png):
    """The picture of the match from its event log, and from the real
    server's game log when the match has one; None when it was drawn, else
    what went wrong."""
    game_log = ['--game-log', match.run.game_log] if match.real else []
    run = subprocess.run([REPORT, match.event_log, '-o', png] + game_log,
                         capture_output=True, text=True, errors='replace',
                         timeout=REPORT_TIMEOUT)
    if run.returncode != 0:
        return 'report exit status %d: %s' % (run.returncode,
                                              run.stderr[-2000:])
    return None


def report_and_picture(match, png=None):
    """Prints the report of a played match and draws its picture into png
    (None: no picture); whether every check passed and the picture was
    drawn."""
    ok = report(match, sys.stdout)
    if png:
        failure = draw(match, png)
        if failure:
            print('no picture: %s' % failure, file=sys.stderr)
            return False
        print('Picture of the match: %s' % png)
    return ok


def main(argv):
    ap = argparse.ArgumentParser(
        description='Play one short match of the coach against the simulated '
        'server, or the real one, and report what it did.')
    ap.add_argument('--coach', required=True, help='the dorvel_coach program')
    server = ap.add_mutually_exclusive_group(required=True)
    server.add_argument('--server', help='simserver.py')
    server.add_argument('--real-server', metavar='RCSSSERVER',
                        help='the real soccer server\'s binary: scripted '
                        'teams play a synchronous match on it')
    ap.add_argument('--seed', type=int, default=13,
                    help='the match and its player types (default 13)')
    ap.add_argument('--keep', metavar='DIR',
                    help='keep the logs and the truth in DIR')
    ap.add_argument('--picture', action='store_true',
                    help='draw the match into match.png beside the kept logs')
    args = ap.parse_args(argv)
    if args.picture and not args.keep:
        ap.error('--picture needs --keep DIR')
    workdir = args.keep or tempfile.mkdtemp(prefix='coach_match.')
    os.makedirs(workdir, exist_ok=True)
    if args.real_server:
        match = RealServerMatch(os.path.abspath(args.coach),
                                os.path.abspath(args.real_server),
                                os.path.abspath(workdir), seed=args.seed)
    else:
        match = Match(os.path.abspath(args.coach),
                      os.path.abspath(args.server), os.path.abspath(workdir),
                      ['--seed', str(args.seed)])
    # Stopping the demo stops both children.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    try:
        match.play()
        ok = report_and_picture(match, os.path.join(
            os.path.abspath(workdir), 'match.png') if args.picture else None)
    except MatchError as e:
        print('match failed: %s' % e, file=sys.stderr)
        ok = False
    except KeyboardInterrupt:
        ok = False
    finally:
        match.close()
        if args.keep:
            print('Logs and ground truth kept in %s' % workdir)
        else:
            shutil.rmtree(workdir, ignore_errors=True)
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
