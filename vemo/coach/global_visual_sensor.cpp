#include "vemo/coach/global_visual_sensor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace vemo {

namespace {

// Moves past the next c; nullptr when the text ends before one.
const char* skipPast(const char* p, char c) {
  const char* found = std::strchr(p, c);
  return found ? found + 1 : nullptr;
}

// Moves to the next character of stops, or to the end of the text.
const char* moveTo(const char* p, const char* stops) { return p + std::strcspn(p, stops); }

void reportError(int line, const char* text, const char* rest) {
  std::cerr << "global_visual_sensor " << line << text << rest << "]" << std::endl;
}

}  // namespace

GlobalVisualSensor::GlobalVisualSensor() : M_time(-1, 0) { M_players.reserve(22); }

void GlobalVisualSensor::parse(const char* message, const double& version, const GameTime& now) {
  M_time = now;
  M_players.clear();

  const bool v7 = version >= 7.0;
  const char* const ball_format =
      v7 ? " ((b) %lf %lf %lf %lf) %n " : " ((ball) %lf %lf %lf %lf) %n ";
  const char* const player_format = v7 ? " ((p %31[^ ] %d %n " : " ((player %31[^ ] %d %n ";

  // Skip the head, then the cycle number and both goal entries. A message
  // cut short before the ball is reported like a bad ball entry.
  const char* p = skipPast(message, ' ');
  for (int i = 0; p && i < 4; ++i) {
    const char* next = skipPast(p, ')');
    if (!next) {
      reportError(__LINE__, "***ERROR*** invalide message(2) ", p);
      return;
    }
    p = next;
  }
  if (!p) {
    reportError(__LINE__, "***ERROR*** invalide message(2) ", message);
    return;
  }

  double bx = 0.0, by = 0.0, bvx = 0.0, bvy = 0.0;
  int n_read = 0;
  // A ball entry without its closing parenthesis is incomplete too.
  if (std::sscanf(p, ball_format, &bx, &by, &bvx, &bvy, &n_read) != 4 || n_read == 0) {
    reportError(__LINE__, "***ERROR*** invalide message(2) ", p);
    return;
  }
  M_ball.setPos(bx, by);
  M_ball.setVel(bvx, bvy);
  p += n_read;

  std::string first_name;
  std::string second_name;
  while (*p != '\0') {
    p = std::strchr(p, '(');
    if (!p) {
      break;
    }

    GlobalPlayerObject player;
    char name[32] = {};
    int unum = -1;
    n_read = 0;
    if (std::sscanf(p, player_format, name, &unum, &n_read) != 2 || n_read == 0) {
      reportError(__LINE__, "***ERROR*** invalide message(3) [", p);
      break;
    }

    SideID side = NEUTRAL;
    if (first_name == name) {
      side = LEFT;
    } else if (second_name == name) {
      side = RIGHT;
    } else if (first_name.empty()) {
      first_name = name;
      side = LEFT;
    } else if (second_name.empty()) {
      second_name = name;
      side = RIGHT;
    } else {
      reportError(__LINE__, "***ERROR*** invalide message(4) [", p);
      break;
    }

    p += n_read;
    player.setTeam(side, unum, *p == 'g');

    const char* numbers = skipPast(p, ')');
    if (!numbers) {
      // The identifier is not closed: nothing of the player's numbers follows.
      reportError(__LINE__, "***ERROR*** invalide message(5) [", p);
      break;
    }
    p = numbers;

    double x = 0.0, y = 0.0, vx = 0.0, vy = 0.0, body = 0.0, neck = 0.0;
    n_read = 0;
    if (std::sscanf(p, " %lf %lf %lf %lf %lf %lf %n ", &x, &y, &vx, &vy, &body, &neck, &n_read) !=
        6) {
      reportError(__LINE__, "***ERROR*** invalide message(5) [", p);
      break;
    }
    player.setPos(x, y);
    player.setVel(vx, vy);
    player.setAngle(body, neck);
    p += n_read;

    if (v7) {
      while (*p != '\0' && *p != ')') {
        while (*p == ' ') {
          ++p;
        }
        if (*p == '\0' || *p == ')') {
          break;
        }
        if (*p == 'k') {
          player.setKick(true);
        } else if (*p == 't') {
          player.setTackle();
        } else {
          player.setArm(std::strtod(p, nullptr));
        }
        p = moveTo(p, " )");
      }
    }

    M_players.push_back(player);

    p = moveTo(p, ")");
    while (*p == ')') {
      ++p;
    }
  }

  if (v7) {
    // Quoted names; once a side is named it keeps its name.
    if (M_team_name_left.empty() && first_name.length() > 2) {
      M_team_name_left = first_name.substr(1, first_name.length() - 2);
    }
    if (M_team_name_right.empty() && second_name.length() > 2) {
      M_team_name_right = second_name.substr(1, second_name.length() - 2);
    }
  } else {
    if (!first_name.empty()) {
      M_team_name_left = first_name;
    }
    if (!second_name.empty()) {
      M_team_name_right = second_name;
    }
  }
}

std::ostream& GlobalVisualSensor::print(std::ostream& os) const {
  os << "Coach Visual " << M_time << " ball: " << M_ball.pos() << M_ball.vel() << '\n';
  for (const GlobalPlayerObject& player : M_players) {
    player.print(os) << '\n';
  }
  return os << std::flush;
}

}  // namespace vemo
