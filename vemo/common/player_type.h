#ifndef VEMO_COMMON_PLAYER_TYPE_H
#define VEMO_COMMON_PLAYER_TYPE_H

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace vemo {

class ServerParam;
class Vector2D;
class AngleDeg;

namespace rcg {
struct player_type_t;
}

// One heterogeneous player type: the eleven figures the server announces and
// the values derived from them and the server parameters (real top speed,
// dashes needed to reach it, kickable area, dash distances).
class PlayerType {
 public:
  // Dashes covered by the dash distance table.
  static constexpr int DASH_DISTANCE_TABLE_SIZE = 50;

 private:
  int M_id;

  double M_player_speed_max;
  double M_stamina_inc_max;
  double M_player_decay;
  double M_inertia_moment;
  double M_dash_power_rate;
  double M_player_size;
  double M_kickable_margin;
  double M_kick_rand;
  double M_extra_stamina;
  double M_effort_max;
  double M_effort_min;

  // Each of the eleven figures, in the server's order.
  struct Figure;
  static const Figure S_figures[];

  // Derived values.
  double M_kickable_area;
  double M_real_speed_max;
  double M_player_speed_max2;
  int M_cycles_to_reach_max_speed;            // -1 when never reached within the table
  std::vector<double> M_dash_distance_table;  // [k-1]: distance after k dashes

 public:
  // The default type (id 0), figures taken from the server parameters.
  explicit PlayerType(const ServerParam& param);

  // Reads a "(player_type ...)" message: named form for version 8 or more,
  // positional form below. A figure the message does not deliver keeps the
  // default type's value; a named message whose id cannot be read gives id -1,
  // which the type set refuses. Failures are reported on standard error.
  PlayerType(const ServerParam& param, const char* msg, const double& version);

  // A type from its id and eleven figures. An id outside -1 to
  // player_types - 1 is reported on standard error but kept.
  PlayerType(const ServerParam& param, int id, const double& player_speed_max,
             const double& stamina_inc_max, const double& player_decay,
             const double& inertia_moment, const double& dash_power_rate, const double& player_size,
             const double& kickable_margin, const double& kick_rand, const double& extra_stamina,
             const double& effort_max, const double& effort_min);

  // A type read from a game-log record.
  PlayerType(const ServerParam& param, const rcg::player_type_t& from);

  // Writes the id and the eleven figures into a game-log record.
  void convertTo(rcg::player_type_t& to) const;

  int id() const { return M_id; }
  const double& playerSpeedMax() const { return M_player_speed_max; }
  const double& staminaIncMax() const { return M_stamina_inc_max; }
  const double& playerDecay() const { return M_player_decay; }
  const double& inertiaMoment() const { return M_inertia_moment; }
  const double& dashPowerRate() const { return M_dash_power_rate; }
  const double& playerSize() const { return M_player_size; }
  const double& kickableMargin() const { return M_kickable_margin; }
  const double& kickRand() const { return M_kick_rand; }
  const double& extraStamina() const { return M_extra_stamina; }
  const double& effortMax() const { return M_effort_max; }
  const double& effortMin() const { return M_effort_min; }

  const double& kickableArea() const { return M_kickable_area; }
  const double& realSpeedMax() const { return M_real_speed_max; }
  const double& playerSpeedMax2() const { return M_player_speed_max2; }
  int cyclesToReachMaxSpeed() const { return M_cycles_to_reach_max_speed; }
  // Distance covered from rest by 1, 2, ... full dashes (at most 50 entries).
  const std::vector<double>& dashDistanceTable() const { return M_dash_distance_table; }

  // Dash power that keeps the top speed at the given effort, at most the
  // server's max dash power.
  double getDashPowerToKeepMaxSpeed(const ServerParam& param, const double& effort) const;
  double getDashPowerToKeepMaxSpeed(const ServerParam& param) const {
    return getDashPowerToKeepMaxSpeed(param, effortMax());
  }
  // Stamina lost per cycle when running at top speed.
  double getOneStepStaminaComsumption(const ServerParam& param) const;

  // Advances stamina, effort and recovery by one dash of dash_power.
  void predictStaminaAfterOneDash(const ServerParam& param, const double& dash_power,
                                  double* stamina, double* effort, double* recovery) const;
  // Advances stamina and effort by wait_cycles cycles without dashing.
  void predictStaminaAfterWait(const ServerParam& param, const int wait_cycles, double* stamina,
                               double* effort, const double& recovery) const;

  // Speed gained per unit of dash power at the given effort.
  double dashRate(const double& effort) const { return effort * dashPowerRate(); }
  // The same for a dash in direction dir (degrees), using the server's
  // direction rates.
  double dashRate(const double& effort, const double& dir) const;

  // Kick power rate for a ball at dist (metres from the centre) and dir_diff
  // (degrees from the body direction).
  double kickRate(const ServerParam& param, const double& dist, const double& dir_diff) const;

  // Shortens accel so that vel + accel does not exceed the top speed;
  // true when it was shortened.
  bool normalizeAccel(const Vector2D& vel, Vector2D* accel) const;
  // The same with the acceleration given as direction and magnitude.
  bool normalizeAccel(const Vector2D& vel, const AngleDeg& accel_angle, double* accel_mag) const;

  // Dashes of dash_power needed to reach the top speed. A figure that
  // cannot be computed (the speed is never reached) gives the largest int.
  int cyclesToReachMaxSpeed(const double& dash_power) const;
  // Full dashes from rest needed to cover dist metres; the largest int when
  // the distance cannot be covered.
  int cyclesToReachDistance(const double& dist) const;

  // The type in the named message form.
  std::string toStr() const;
  // The type as a readable block of lines.
  std::ostream& print(std::ostream& os) const;

 private:
  void setDefaultFigures(const ServerParam& param);
  void parseNamed(const char* msg);
  void parseV7(const char* msg);
  void initAdditionalParams(const ServerParam& param);
};

// The process-wide table of the offered player types by id, plus the dummy
// type assumed for a player whose type is not known.
class PlayerTypeSet {
 public:
  typedef std::map<int, PlayerType> PlayerTypeMap;

 private:
  PlayerTypeMap M_player_type_map;
  PlayerType M_dummy_type;
  unsigned long M_clears = 0;

  PlayerTypeSet();

 public:
  PlayerTypeSet(const PlayerTypeSet&) = delete;
  PlayerTypeSet& operator=(const PlayerTypeSet&) = delete;

  // The single set, created on first use holding the default type built from
  // the current server parameters.
  static PlayerTypeSet& instance();
  static const PlayerTypeSet& i() { return instance(); }

  // Forgets every stored type and makes the dummy the default type built
  // from param, as before the first server parameters: the next
  // resetDefaultType stores the default type built from them.
  void clear(const ServerParam& param);

  // Builds the default type from param, stores it as id 0 unless id 0 is
  // already stored, and makes the dummy type a copy of the new default type.
  void resetDefaultType(const ServerParam& param);

  // Builds every stored type again from its announced figures with param
  // (id 0 as the default type of param), as if the types had been read after
  // these server parameters: clears the set first, so pointers get gave are
  // no longer valid.
  void rebuild(const ServerParam& param);

  // Stores a copy of type under its id. Refused with a report when the set is
  // full; a type whose id is already stored, or is negative, is dropped.
  // When the set becomes full the dummy type becomes the fastest type.
  void insert(const PlayerType& type);

  // The dummy type for -1, the stored type for a stored id; otherwise reports
  // on standard error and returns null. The set keeps ownership.
  const PlayerType* get(int id) const;

  const PlayerTypeMap& playerTypeMap() const { return M_player_type_map; }

  // How many times the set was cleared: a pointer get gave for a stored id
  // stays valid while this does not change (stored types are never
  // replaced).
  unsigned long clears() const { return M_clears; }

  // Every stored type as readable lines, ascending id.
  std::ostream& print(std::ostream& os) const;

 private:
  void updateDummyType();
};

}  // namespace vemo

#endif
