"""Reads the event log that dorvel_coach writes with --event_logging
(<log_dir>/<team_name>-coach.jsonl, after the date and time of the run,
YYYYMMDDhhmmss-, unless --log_dated false): one JSON object per line, each with its
"event" name and the server time ("cycle", "stopped").

    sys.path.insert(0, 'tools')
    import coach_events
    events = coach_events.read('/tmp/MYTEAM-coach.jsonl')
    for d in coach_events.named(events, 'determined'):
        print(d['cycle'], d['unum'], d['type'])

Standard library only.
"""

import json
import os
import re

ITEM = re.compile(r'\((\d+) (-?\d+)\)')
DATED = re.compile(r'\d{14}-')


def log_path(folder, team, ext):
    """The coach's log of team in folder with the extension ext ('.jsonl',
    '.ocl', '.log'): the newest dated one (YYYYMMDDhhmmss-<team>-coach<ext>,
    as the coach names its logs by default), else the one without a date."""
    name = team + '-coach' + ext
    try:
        dated = sorted(f for f in os.listdir(folder)
                       if f.endswith(name) and len(f) == 15 + len(name)
                       and DATED.match(f))
    except OSError:
        dated = []
    return os.path.join(folder, dated[-1] if dated else name)


class EventLogError(ValueError):
    """A line that is not an event; the message names the file and line."""


def read(path):
    """Every event of the log, in order.  Raises EventLogError on a line
    that is not a JSON object with an event name and a time, and OSError
    when the file cannot be read."""
    events = []
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            where = '%s:%d' % (path, number)
            try:
                event = json.loads(line)
            except ValueError as e:
                raise EventLogError('%s: not JSON: %s' % (where, e)) from None
            if not (isinstance(event, dict) and
                    isinstance(event.get('event'), str) and
                    isinstance(event.get('cycle'), int) and
                    isinstance(event.get('stopped'), int)):
                raise EventLogError('%s: not an event: %s'
                                    % (where, line.strip()))
            events.append(event)
    return events


def named(events, *names):
    """The events with one of the names, in order."""
    return [e for e in events if e['event'] in names]


def end(events):
    """The end event when it closes the log (the log is complete), else
    None."""
    if events and events[-1]['event'] == 'end':
        return events[-1]
    return None


def announced_types(text):
    """{uniform number: type id} of a "(player_types (1 T)...(11 T))"
    announcement text."""
    return {int(u): int(t) for u, t in ITEM.findall(text)}
