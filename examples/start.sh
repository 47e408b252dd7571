#!/bin/sh
# An example of a team's start script with dorvel_coach as its online coach:
#
#     start.sh HOST DIR [COACH OPTION...]
#
# HOST is the soccer server's host, DIR the team's folder. Copy this file into
# your team's folder and edit the lines between the marks. The script starts
# the team's players first, from DIR, then the coach, which registers again
# every half second while the server does not know the team yet
# (--wait_for_team), so players that are still connecting do not get the
# coach refused. The coach reads DIR/dorvel_coach.conf when there is one;
# options after DIR go to the coach and win over that file.
#
# The script ends when the coach ends, with the coach's exit status; the
# players go on by themselves. The statuses:
#   0  a whole match: the referee's time_over, or silence after the last cycle
#   1  the coach could not start (never registered, refused, a bad option or
#      log), or it was killed
#   2  the server went silent or was killed before the match's end
#      (the coach's unfinished_match_status)
#  64  this script was called without HOST and DIR
# Each marked setting may also come from the environment.
set -eu

if [ $# -lt 2 ]; then
  echo "usage: start.sh HOST DIR [COACH OPTION...]" >&2
  exit 64
fi
HOST=$1
DIR=$2
shift 2

# ---- Edit for your team ---------------------------------------------------
# The team's name, the same for its players and its coach.
TEAM=${TEAM:-MYTEAM}
# The command that starts the eleven players: a shell command run in DIR,
# with $HOST and $TEAM set. It must return once the players are started
# (start them in the background, e.g. "./player -h $HOST -t $TEAM &").
PLAYERS=${PLAYERS:-'./start_players.sh "$HOST" "$TEAM"'}
# The coach program, and the server's online-coach port (server::olcoach_port).
COACH=${COACH:-dorvel_coach}
COACH_PORT=${COACH_PORT:-6002}
# Seconds the coach goes on registering while the team is unknown.
WAIT_FOR_TEAM=${WAIT_FOR_TEAM:-30}
# ---------------------------------------------------------------------------

cd "$DIR"
eval "$PLAYERS"
if [ -f dorvel_coach.conf ]; then
  set -- --coach-config dorvel_coach.conf "$@"
fi
exec "$COACH" -t "$TEAM" -h "$HOST" -p "$COACH_PORT" --wait_for_team "$WAIT_FOR_TEAM" "$@"
