// The floor of an offline replay: reads a log file line by line the way the
// client's offline mode does (std::getline into one reused string) and does
// nothing with the lines. Prints the line count so the work cannot vanish.

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: replay_baseline FILE\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in.is_open()) {
    std::fprintf(stderr, "replay_baseline: cannot open %s\n", argv[1]);
    return 1;
  }
  std::string line;
  unsigned long lines = 0;
  while (std::getline(in, line)) {
    if (!line.empty()) {
      ++lines;
    }
  }
  std::printf("%lu\n", lines);
  return 0;
}
