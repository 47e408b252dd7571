/*
 * Checks how a player seen by the coach carries its action counts from one view to the next, and
 * how it is printed. A helper builds single views; update() merges a new view into the player kept
 * so far, adding to a count while the action goes on and clearing it when it stops.
 */
#include "vemo/coach/global_object.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using vemo::GlobalPlayerObject;

// Body 170 plus neck 30 makes 200 degrees, which is normalised to a face direction of -160. The
// arm and tackle are set only if asked for.
GlobalPlayerObject seen(bool pointing, bool tackling, bool kicked) {
  GlobalPlayerObject p;
  p.setTeam(vemo::RIGHT, 4, false);
  p.setPos(1.0, 2.0);
  p.setVel(0.1, -0.2);
  p.setAngle(170.0, 30.0);
  if (pointing) {
    p.setArm(-45.0);
  }
  if (tackling) {
    p.setTackle();
  }
  p.setKick(kicked);
  return p;
}

TEST(GlobalPlayerObject, CountsConsecutiveViewsOfPointingAndTackling) {
  struct Step {
    bool pointing;
    bool tackling;
    int pointing_count;
    int tackle_count;
  };
  const Step steps[] = {
      {true, false, 2, 0},
      {true, true, 3, 1},
      {false, true, 0, 2},
      {true, false, 1, 0},
  };
  // The first view already counts as one cycle of pointing, so the first step brings the count to
  // 2.
  GlobalPlayerObject player = seen(true, false, false);
  int i = 0;
  for (const Step& s : steps) {
    // Pointing goes 2, 3, 0, 1: a view without it resets the count, and the next starts again at
    // 1. The kick is not counted, just taken from the newest view.
    player.update(seen(s.pointing, s.tackling, i % 2 == 0));
    EXPECT_EQ(player.pointtoCycle(), s.pointing_count) << "step " << i;
    EXPECT_EQ(player.tackleCycle(), s.tackle_count) << "step " << i;
    EXPECT_EQ(player.kicked(), i % 2 == 0) << "step " << i;
    ++i;
  }
  EXPECT_EQ(player.pointtoAngle().degree(), -45.0);
  EXPECT_EQ(player.side(), vemo::RIGHT);
  EXPECT_EQ(player.unum(), 4);
  EXPECT_EQ(player.vel().y, -0.2);
  EXPECT_EQ(player.body().degree(), 170.0);
  EXPECT_EQ(player.face().degree(), -160.0);
}

TEST(GlobalPlayerObject, PrintsIdentityMotionAndActions) {
  // Without a team it prints as "r -1", so the letter alone does not prove a side. The unset
  // position shows as the largest double.
  GlobalPlayerObject unseen;
  GlobalPlayerObject goalie;
  goalie.setTeam(vemo::LEFT, 1, true);
  goalie.setPos(-50.0, 0.0);
  const struct {
    GlobalPlayerObject player;
    const char* text;
  } cases[] = {
      {unseen, "Player (r -1) (1.79769e+308, 1.79769e+308) (0, 0) 0 0"},
      {goalie, "Player (l 1 g) (-50, 0) (0, 0) 0 0"},
      {seen(false, false, false), "Player (r 4) (1, 2) (0.1, -0.2) 170 -160"},
      {seen(true, true, true),
       "Player (r 4) (1, 2) (0.1, -0.2) 170 -160 arm:cycle=1dir=-45 kicked tackle=1"},
  };
  for (const auto& c : cases) {
    std::ostringstream os;
    c.player.print(os);
    EXPECT_EQ(os.str(), c.text);
  }
}

}  // namespace
