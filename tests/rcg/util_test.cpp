/*
 * Pins the number forms and record layouts of the rcg types. Reals are stored as scaled integers
 * in network byte order, times 65536 in 32 bits or times 16 in 16 bits, while integers and
 * booleans go unscaled into 16 bits. Stored values are turned back to host order before they are
 * compared, so the expected numbers do not depend on the machine's byte order. Round trips then
 * check the reading functions, and sizes and offsets check the structs.
 */
#include "vemo/rcg/util.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "vemo/rcg/types.h"

namespace {

using namespace vemo::rcg;

// The host value of a field in network byte order.
std::int32_t host32(Int32 net) {
  // Goes through unsigned because ntohl works on unsigned values; the sign returns with the bit
  // pattern, so the stored form of -100.0 reads as -6553600.
  return static_cast<std::int32_t>(ntohl(static_cast<std::uint32_t>(net)));
}
std::int16_t host16(Int16 net) {
  return static_cast<std::int16_t>(ntohs(static_cast<std::uint16_t>(net)));
}
// The reverse of host16, for building raw stored values that hbtons does not produce, such as 2 or
// -1.
Int16 net16(std::int16_t host) {
  return static_cast<Int16>(htons(static_cast<std::uint16_t>(host)));
}

TEST(RcgUtil, FixedPointForms) {
  const struct {
    double value;
    std::int32_t f32;  // value x 65536, rounded
    std::int16_t s16;  // value x 16, rounded
  } cases[] = {
      {1.0, 65536, 16},
      {0.006, 393, 0},
      {-100.0, -6553600, -1600},
      {14.02, 918815, 224},
      {0.5 / 65536, 0, 0},  // ties go to even
      {1.5 / 65536, 2, 0},
      {2.5 / 16, 10240, 2},
      {-2.5 / 16, -10240, -2},
      {1.0e10, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int16_t>::max()},
      {-1.0e10, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int16_t>::min()},
      {std::nan(""), 0, 0},  // saturated instead of an undefined conversion
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host32(hdtonl(c.value)), c.f32) << c.value;
    EXPECT_EQ(host16(hdtons(c.value)), c.s16) << c.value;
    // A NaN fails this comparison, so it skips the float check just as the two huge values do.
    if (std::fabs(c.value) < 1.0e5) {
      EXPECT_EQ(host32(hftonl(static_cast<float>(c.value))), c.f32) << c.value;
    }
  }

  EXPECT_DOUBLE_EQ(nltohd(hdtonl(1.0)), 1.0);
  EXPECT_DOUBLE_EQ(nltohd(hdtonl(0.006)), 393.0 / 65536);
  EXPECT_DOUBLE_EQ(nltohd(hdtonl(-100.0)), -100.0);
  EXPECT_FLOAT_EQ(nltohf(hdtonl(-0.25)), -0.25f);
  EXPECT_DOUBLE_EQ(nstohd(hdtons(-100.0)), -100.0);
  EXPECT_DOUBLE_EQ(nstohd(hdtons(0.3)), 5.0 / 16);
  EXPECT_FLOAT_EQ(nstohf(hftons(2.75f)), 2.75f);

  // Between the two fixed forms.
  EXPECT_EQ(host16(nltons(hdtonl(-100.0))), -1600);
  EXPECT_EQ(host32(nstonl(hdtons(-100.0))), -6553600);
  // Widening multiplies by 4096 and cannot bring back what 16 bits lost: 0.3 stored directly in 32
  // bits would be 19661.
  EXPECT_EQ(host32(nstonl(hdtons(0.3))), 20480);  // 5 / 16 x 65536
}

TEST(RcgUtil, IntegerAndBooleanForms) {
  // Both ends of the 16-bit range are included, and the negatives show that the sign survives the
  // way back: -1 does not become 65535.
  for (const int value : {0, 1, -1, 300, -32768, 32767}) {
    EXPECT_EQ(host16(hitons(value)), value) << value;
    EXPECT_EQ(nstohi(hitons(value)), value) << value;
  }
  EXPECT_EQ(host16(hbtons(true)), 1);
  EXPECT_EQ(host16(hbtons(false)), 0);
  EXPECT_TRUE(nstohb(hbtons(true)));
  EXPECT_FALSE(nstohb(hbtons(false)));
  // Any non-zero value reads as true.
  for (const std::int16_t raw : {2, -1, 256}) EXPECT_TRUE(nstohb(net16(raw))) << raw;
}

// An inserted, removed or resized field can shift what follows it, so the offsets are spread
// through each struct to show where a change begins. point_to_duration at 394 leaves two bytes up
// to the size of 396.
TEST(RcgUtil, RecordLayouts) {
  EXPECT_EQ(sizeof(server_params_t), 396u);
  EXPECT_EQ(sizeof(player_type_t), 48u);

  const struct {
    std::size_t offset;
    std::size_t expected;
    const char* field;
  } cases[] = {
      {offsetof(server_params_t, kick_rand), 80, "kick_rand"},
      {offsetof(server_params_t, team_actuator_noise), 84, "team_actuator_noise"},
      {offsetof(server_params_t, prand_factor_l), 88, "prand_factor_l"},
      {offsetof(server_params_t, catch_probability), 216, "catch_probability"},
      {offsetof(server_params_t, goalie_max_moves), 220, "goalie_max_moves"},
      {offsetof(server_params_t, ckick_margin), 224, "ckick_margin"},
      {offsetof(server_params_t, wind_none), 232, "wind_none"},
      {offsetof(server_params_t, say_coach_cnt_max), 236, "say_coach_cnt_max"},
      {offsetof(server_params_t, slow_down_factor), 276, "slow_down_factor"},
      {offsetof(server_params_t, use_offside), 278, "use_offside"},
      {offsetof(server_params_t, offside_kick_margin), 284, "offside_kick_margin"},
      {offsetof(server_params_t, dir_quantize_step_r), 324, "dir_quantize_step_r"},
      {offsetof(server_params_t, coach), 328, "coach"},
      {offsetof(server_params_t, send_vi_step), 334, "send_vi_step"},
      {offsetof(server_params_t, slowness_on_top_for_left_team), 336, "slowness_left"},
      {offsetof(server_params_t, tackle_width), 372, "tackle_width"},
      {offsetof(server_params_t, start_goal_l), 376, "start_goal_l"},
      {offsetof(server_params_t, fullstate_l), 380, "fullstate_l"},
      {offsetof(server_params_t, drop_ball_time), 384, "drop_ball_time"},
      {offsetof(server_params_t, synch_mode), 386, "synch_mode"},
      {offsetof(server_params_t, synch_offset), 388, "synch_offset"},
      {offsetof(server_params_t, point_to_duration), 394, "point_to_duration"},
      {offsetof(player_params_t, pt_max), 4, "pt_max"},
      {offsetof(player_params_t, player_speed_max_delta_min), 8, "player_speed_max_delta_min"},
      {offsetof(player_params_t, effort_min_delta_factor), 68, "effort_min_delta_factor"},
      {offsetof(player_params_t, random_seed), 72, "random_seed"},
      {offsetof(player_params_t, new_stamina_inc_max_delta_factor), 84, "new_stamina_inc_max"},
      {offsetof(player_params_t, allow_mult_default_type), 112, "allow_mult_default_type"},
      {offsetof(player_type_t, player_speed_max), 4, "player_speed_max"},
      {offsetof(player_type_t, effort_min), 44, "effort_min"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.offset, c.expected) << c.field;
}

}  // namespace
