/*
 * Scores estimates of players' condition against the true values. The truth is read into a map by
 * cycle and player, add() compares one player-cycle at a time, and figures() turns what was
 * gathered into percentages. Effort, recovery and the bounds are tallied at once, while the
 * stamina and capacity errors are kept one by one, because their scale is only given to figures().
 */
#include "tests/support/condition_score.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tests/support/capture.h"

namespace vemo_test {

std::map<std::pair<long, int>, ConditionValues> readConditionTruth(const std::string& name) {
  std::map<std::pair<long, int>, ConditionValues> truth;
  for (const std::string& line : splitLines(readGzipFile(testDataPath(name)))) {
    long cycle = 0;
    int unum = 0;
    ConditionValues t;
    // A line that does not yield all six numbers is skipped; if a cycle and player come twice, the
    // later line stands.
    if (std::sscanf(line.c_str(), "%ld %d %lf %lf %lf %lf", &cycle, &unum, &t.stamina, &t.effort,
                    &t.recovery, &t.capacity) == 6) {
      truth[{cycle, unum}] = t;
    }
  }
  return truth;
}

void ConditionScore::add(const ConditionValues& estimate, double stamina_low, double stamina_high,
                         double capacity_low, double capacity_high, const ConditionValues& truth) {
  // Each comparison adds 1 when it holds and 0 otherwise.
  M_effort += std::fabs(estimate.effort - truth.effort) <= 0.001;
  M_recovery += std::fabs(estimate.recovery - truth.recovery) <= 0.001;
  M_covered += stamina_low - 0.01 <= truth.stamina && truth.stamina <= stamina_high + 0.01 &&
               capacity_low - 0.5 <= truth.capacity && truth.capacity <= capacity_high + 0.5;
  M_stamina_errors.push_back(std::fabs(estimate.stamina - truth.stamina));
  M_capacity_errors.push_back(std::fabs(estimate.capacity - truth.capacity));
}

ConditionScore::Figures ConditionScore::figures(double stamina_max, double capacity) const {
  Figures f;
  f.count = static_cast<int>(M_stamina_errors.size());
  // With nothing added, the shares would divide by zero and the percentile would index an empty
  // vector.
  if (f.count == 0) {
    return f;
  }
  const auto share = [&f](double n) { return 100.0 * n / f.count; };
  f.within1 = share(std::count_if(M_stamina_errors.begin(), M_stamina_errors.end(),
                                  [&](double e) { return e <= 0.01 * stamina_max; }));
  f.within5 = share(std::count_if(M_stamina_errors.begin(), M_stamina_errors.end(),
                                  [&](double e) { return e <= 0.05 * stamina_max; }));
  f.effort = share(M_effort);
  f.recovery = share(M_recovery);
  f.covered = share(M_covered);
  // Sorts a copy, so the gathered errors stay as they are and more can be added afterwards.
  std::vector<double> errors = M_capacity_errors;
  std::sort(errors.begin(), errors.end());
  // Integer division picks the index: of 10 errors index 9, the largest; of 100 index 90. For a
  // filled vector it stays below the size.
  f.capacity_p90 = 100.0 * errors[errors.size() * 9 / 10] / capacity;
  return f;
}

}  // namespace vemo_test
