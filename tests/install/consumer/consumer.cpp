// Reads one global view with the installed vemo library and prints the ball
// and how many players of each team it shows.
#include <fstream>
#include <iostream>
#include <string>

#include "vemo/coach/global_visual_sensor.h"
#include "vemo/common/game_time.h"
#include "vemo/common/side_id.h"

int main(int argc, char** argv) {
  // The exit status is 2 for wrong usage and 1 for a file that yields no line.
  if (argc != 2) {
    std::cerr << "usage: consumer FILE (one global view on its first line)\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::string view;
  // This one check covers both a file that did not open and an empty one, since getline fails on
  // either. A blank first line passes.
  if (!std::getline(in, view)) {
    std::cerr << "cannot read a line from " << argv[1] << '\n';
    return 1;
  }

  vemo::GlobalVisualSensor sensor;
  sensor.parse(view.c_str(), 13.0, vemo::GameTime(0, 0));

  // A player whose side is neither LEFT nor RIGHT enters neither count, so the printed total can
  // exceed left + right.
  int left = 0;
  int right = 0;
  for (const vemo::GlobalPlayerObject& player : sensor.players()) {
    if (player.side() == vemo::LEFT) {
      ++left;
    } else if (player.side() == vemo::RIGHT) {
      ++right;
    }
  }
  const vemo::GlobalBallObject& ball = sensor.ball();
  std::cout << "ball " << ball.pos().x << ' ' << ball.pos().y << " moving " << ball.vel().x
            << ' ' << ball.vel().y << '\n'
            << "players " << sensor.players().size() << ": " << left << ' '
            << sensor.teamNameLeft() << ", " << right << ' ' << sensor.teamNameRight() << '\n';
  return 0;
}
