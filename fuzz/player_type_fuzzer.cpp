// The player type message: the input, as one NUL-terminated message, is read
// in the named form (protocol 13) and the positional form (protocol 7)
// against the real server's parameters, and every figure derived from the
// type is computed once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"
#include "vemo/geom/angle_deg.h"
#include "vemo/geom/vector_2d.h"
#include "vemo/rcg/types.h"

namespace {

// The results are dropped: the calls are made for the arithmetic they run on whatever figures the
// message gave the type.
void useType(const vemo::PlayerType& type) {
  const vemo::ServerParam& param = vemo::ServerParam::i();
  for (double power : {-100.0, 0.0, 30.0, 100.0}) {
    type.cyclesToReachMaxSpeed(power);
  }
  for (double dist : {-1.0, 0.0, 0.5, 10.0, 60.0, 1.0e9}) {
    type.cyclesToReachDistance(dist);
  }
  type.getDashPowerToKeepMaxSpeed(param);
  type.getOneStepStaminaComsumption(param);

  // These three go in by address, so the second dash starts from whatever the first left in them,
  // and the wait from whatever both left.
  double stamina = param.staminaMax();
  double effort = type.effortMax();
  double recovery = param.recoverInit();
  type.predictStaminaAfterOneDash(param, 100.0, &stamina, &effort, &recovery);
  type.predictStaminaAfterOneDash(param, -100.0, &stamina, &effort, &recovery);
  type.predictStaminaAfterWait(param, 5, &stamina, &effort, recovery);

  type.dashRate(type.effortMax(), 90.0);
  type.kickRate(param, 0.5, 45.0);
  vemo::Vector2D accel(1.0, 0.5);
  type.normalizeAccel(vemo::Vector2D(0.8, -0.3), &accel);
  double accel_mag = 1.0;
  type.normalizeAccel(vemo::Vector2D(0.8, -0.3), vemo::AngleDeg(30.0), &accel_mag);

  // A round trip through the game-log record: a second type is built from the record's figures
  // instead of the message, and is queried too.
  vemo::rcg::player_type_t record;
  type.convertTo(record);
  const vemo::PlayerType restored(param, record);
  restored.realSpeedMax();

  type.toStr();
  type.print(vemo_fuzz::nullStream());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vemo_fuzz::startWithRealServerParams(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string msg = vemo_fuzz::toString(data, size);
  for (double version : {13.0, 7.0}) {
    // A new type for each form, so that nothing read at 13 is still there at 7; the shared server
    // parameters are only an input here, so no restore follows.
    const vemo::PlayerType type(vemo::ServerParam::i(), msg.c_str(), version);
    useType(type);
  }
  return 0;
}
