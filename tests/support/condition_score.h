#ifndef VEMO_TESTS_SUPPORT_CONDITION_SCORE_H
#define VEMO_TESTS_SUPPORT_CONDITION_SCORE_H

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vemo_test {

// A player's condition, estimated or true.
struct ConditionValues {
  double stamina = 0.0;
  double effort = 0.0;
  double recovery = 0.0;
  double capacity = 0.0;
};

// The truth of a captured match by (cycle, unum), read from a gzip file
// under tests/data of lines "cycle unum stamina effort recovery capacity".
std::map<std::pair<long, int>, ConditionValues> readConditionTruth(const std::string& name);

// An estimate's figures against the truth over the player-cycles added.
class ConditionScore {
 public:
  struct Figures {
    int count = 0;
    double within1 = 0.0;       // % with stamina within 1% of stamina_max
    double within5 = 0.0;       // % within 5%
    double effort = 0.0;        // % with effort within 0.001
    double recovery = 0.0;      // % with recovery within 0.001
    double capacity_p90 = 0.0;  // p90 of |capacity error|, % of the initial capacity
    double covered = 0.0;       // % with stamina and capacity within the bounds
  };

  // One player-cycle: the estimate, its bounds of stamina and capacity, and
  // the truth. The truth shows the stamina to a hundredth and the capacity
  // to a unit: within that of the bounds counts as inside.
  void add(const ConditionValues& estimate, double stamina_low, double stamina_high,
           double capacity_low, double capacity_high, const ConditionValues& truth);

  // With the match's stamina_max and initial capacity.
  Figures figures(double stamina_max, double capacity) const;

 private:
  int M_effort = 0;
  int M_recovery = 0;
  int M_covered = 0;
  std::vector<double> M_stamina_errors;
  std::vector<double> M_capacity_errors;
};

}  // namespace vemo_test

#endif
