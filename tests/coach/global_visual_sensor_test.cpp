/*
 * Checks the parser for the coach's view of the whole field: a message text goes in with a
 * protocol version and a time, and time, team names, ball and players come out. Most tests build a
 * message from a fixed head, the ball and some player entries, parse it and look at the sensor or
 * at its reports. The number reader is compared with the C library's scanning. Two tests look at
 * how the text is read: not beyond its end, and not again and again, the latter with memory whose
 * page accesses are counted.
 */
#include "vemo/coach/global_visual_sensor.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/capture.h"

namespace {

using vemo::GameTime;
using vemo::GlobalPlayerObject;
using vemo::GlobalVisualSensor;
using vemo::LEFT;
using vemo::RIGHT;
using vemo::Vector2D;

// A view the real server sent to the coach of the left team at cycle 305.
std::string realView() {
  // The view is a single line, so one getline() takes all of it. A file that cannot be read gives
  // an empty text, and the checks on the player count then fail.
  std::ifstream in(vemo_test::testDataPath("coach/see-global-real.txt"));
  std::string line;
  std::getline(in, line);
  return line;
}

// The reports with their source line numbers blotted out.
std::string reports(const std::string& err) {
  // Without this, any edit that moves a reporting line in the sensor's source would break the
  // expected texts.
  return std::regex_replace(err, std::regex("global_visual_sensor \\d+"), "global_visual_sensor #");
}

TEST(GlobalVisualSensor, ReadsTheRealServersView) {
  GlobalVisualSensor sensor;
  sensor.parse(realView().c_str(), 13.0, GameTime(305, 0));

  EXPECT_EQ(sensor.time(), GameTime(305, 0));
  EXPECT_EQ(sensor.teamNameLeft(), "TeamA");
  EXPECT_EQ(sensor.teamNameRight(), "TeamB");
  EXPECT_EQ(sensor.ball().pos().x, 0.0);
  EXPECT_EQ(sensor.ball().vel().y, 0.0);
  // Fatal on failure, since the loop and the table below index up to 21.
  ASSERT_EQ(sensor.players().size(), 22u);
  for (std::size_t i = 0; i < 22; ++i) {
    const GlobalPlayerObject& p = sensor.players()[i];
    // The view lists the left team first, each team by rising number. Index 14 is therefore on the
    // right, and 14 % 11 + 1 gives number 4. The goalies are the entries with number 1, at indexes
    // 0 and 11.
    EXPECT_EQ(p.side(), i < 11 ? LEFT : RIGHT) << i;
    EXPECT_EQ(p.unum(), static_cast<int>(i % 11) + 1) << i;
    EXPECT_EQ(p.goalie(), i % 11 == 0) << i;
    EXPECT_EQ(p.kicked(), i == 6 || i == 14) << i;  // "TeamA" 7 and "TeamB" 4
    EXPECT_FALSE(p.isPointing()) << i;
    EXPECT_FALSE(p.isTackling()) << i;
  }

  struct Expected {
    std::size_t index;
    Vector2D pos;
    Vector2D vel;
    double body;
  };
  const Expected expected[] = {
      {0, {-9.3929, -2.08609}, {-2.00365e-06, 9.01483e-07}, -26},  // exponent form
      {1, {-9.33193, -1.4892}, {0, 0}, 30},                        // "-0"
      {17, {42.3558, -20.7639}, {-0.208888, -0.174732}, -137},
  };
  for (const Expected& e : expected) {
    const GlobalPlayerObject& p = sensor.players()[e.index];
    EXPECT_DOUBLE_EQ(p.pos().x, e.pos.x) << e.index;
    EXPECT_DOUBLE_EQ(p.pos().y, e.pos.y) << e.index;
    EXPECT_DOUBLE_EQ(p.vel().x, e.vel.x) << e.index;
    EXPECT_DOUBLE_EQ(p.vel().y, e.vel.y) << e.index;
    EXPECT_DOUBLE_EQ(p.body().degree(), e.body) << e.index;
    // Face equals body for the players in the table because their neck angle is 0.
    EXPECT_DOUBLE_EQ(p.face().degree(), e.body) << e.index;
  }
}

// The same double, bit for bit; any not-a-number of the same sign.
bool sameDouble(double a, double b) {
  // A not-a-number never equals itself and its payload bits may differ between two conversions, so
  // just the sign is compared.
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  }
  // Comparing the bytes tells -0 from 0, which the == operator treats as equal.
  return std::memcmp(&a, &b, sizeof(a)) == 0;
}

TEST(GlobalVisualSensor, ReadsEveryNumberAsTheScanFormatReadsIt) {
  // Plain decimals take a faster conversion than the rest: both must give
  // what the scan formats give, taking and refusing the same texts.
  const std::string long_digits = "0." + std::string(790, '3') + "7";
  // Besides plain decimals these are the awkward ones: missing digits or exponents, a leading
  // plus, hexadecimal, infinities and not-a-number. 1e999 lies beyond the range of a double.
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and the long text starting with
  // 1.0000 is 1 + 2^-53, again exactly halfway, so they show whether rounding is right. The last
  // entry points into long_digits, which has to live as long as this array.
  const char* const texts[] = {"0",
                               "-0",
                               "7",
                               "-9.3929",
                               "52.5",
                               "-2.00365e-06",
                               "9.01483E-07",
                               "1e5",
                               "-0.0",
                               "1E+05",
                               "2e-0",
                               ".5e1",
                               "5.e2",
                               "-.e1",
                               "00x5",
                               "1.5e+5x",
                               ".5",
                               "-.5",
                               "5.",
                               "00000000.5",
                               "+1.5",
                               "+.5",
                               "1e",
                               "1e+",
                               "1E-",
                               "2e+x",
                               ".",
                               "-",
                               "+",
                               "-e5",
                               "1e999",
                               "-1e999",
                               "1e-400",
                               "4.9e-324",
                               "2.2250738585072011e-308",
                               "2.4703282292062327e-324",
                               "9007199254740993",
                               "1.00000000000000011102230246251565404236316680908203125",
                               "123456789012345678901234567890e-20",
                               "1e0000000000000000000000005",
                               "0.0000000000000000000000000000000000000000001e40",
                               "0x1p3",
                               "0X1.8P1",
                               "0x",
                               "-0x.8",
                               "0x1p",
                               "inf",
                               "-INFINITY",
                               "Infinity",
                               "infin",
                               "nan",
                               "-NaN",
                               "nan(12)",
                               "nanx",
                               "1,5",
                               long_digits.c_str()};
  for (const char* text : texts) {
    // The same text is used as the x of the ball and as the x of a player, so that both places in
    // the message are tested.
    const std::string ball = std::string("((b) ") + text + " 2 3 4)";
    const std::string numbers = std::string(text) + " 1 2 3 4 5)";
    const std::string view =
        "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) " + ball + " ((p \"A\" 5) " + numbers + ")";
    double scanned[6] = {};
    int used = 0;
    // The scan result is the expectation; no value is written down by hand. %n does not count in
    // the return value, so 4 means that four numbers were read. Junk directly after the first
    // number, as in "1,5", makes the second conversion fail and the count stays at 1.
    const bool ball_scanned = std::sscanf(ball.c_str(), " ((b) %lf %lf %lf %lf) %n", &scanned[0],
                                          &scanned[1], &scanned[2], &scanned[3], &used) == 4;
    // Kept aside because the scan of the player's numbers overwrites the array.
    const double ball_x = scanned[0];

    GlobalVisualSensor sensor;
    vemo_test::CaptureStderr err;
    sensor.parse(view.c_str(), 13.0, GameTime(1, 0));
    // The sensor has to report message (2) exactly when the scan did not get all four numbers.
    EXPECT_EQ(err.str().find("invalide message(2)") == std::string::npos, ball_scanned) << text;
    // A refused ball ends the parsing before any player is read, so there is nothing more to
    // compare.
    if (!ball_scanned) {
      continue;
    }
    EXPECT_TRUE(sameDouble(sensor.ball().pos().x, ball_x)) << text;

    const bool player_scanned =
        std::sscanf(numbers.c_str(), " %lf %lf %lf %lf %lf %lf %n", &scanned[0], &scanned[1],
                    &scanned[2], &scanned[3], &scanned[4], &scanned[5], &used) == 6;
    // Fatal, because the player is accessed next. A text that the scan refuses must leave no
    // half-read player behind.
    ASSERT_EQ(sensor.players().size(), player_scanned ? 1u : 0u) << text;
    if (player_scanned) {
      EXPECT_TRUE(sameDouble(sensor.players()[0].pos().x, scanned[0])) << text;
    }
  }
}

TEST(GlobalVisualSensor, ReadsMarksAfterTheNumbers) {
  struct Case {
    // A player entry alone; the loop puts it behind a fixed head and ball.
    const char* entry;
    bool goalie;
    int pointing;  // the pointing count
    double pointto;
    bool kicked;
    bool tackling;
    double face;
    bool foul = false;  // held after its foul
  };
  // After the six numbers, a further number is the direction of the arm and counts as pointing. An
  // unknown mark such as x also counts as pointing, with direction 0, which is why f, y and r need
  // handling of their own. Extra blanks around a mark do not matter. Both "g" and "goalie" name
  // the goalie, "keeper" does not. The face is body plus neck: 30 + 10 = 40, and 170 + 30 = 200
  // becomes -160.
  const Case cases[] = {
      {"((p \"A\" 3) 1 2 0.1 0.2 30 10 45 k t)", false, 1, 45, true, true, 40},
      // From protocol 14: f, a foul's hold; y and r, the cards, which
      // point nowhere.
      {"((p \"A\" 3) 1 2 0.1 0.2 30 10 f y)", false, 0, 0, false, false, 40, true},
      {"((p \"A\" 3) 1 2 0.1 0.2 30 10 t r)", false, 0, 0, false, true, 40},
      {"((p \"A\" 3) 1 2 0.1 0.2 30 10 t)", false, 0, 0, false, true, 40},
      {"((p \"A\" 3) 1 2 0.1 0.2 30 10 k)", false, 0, 0, true, false, 40},
      {"((p \"A\" 3) 1 2 0.1 0.2 30 10 -12.5)", false, 1, -12.5, false, false, 40},
      {"((p \"A\" 3) 1 2 0.1 0.2 30 10 x)", false, 1, 0, false, false, 40},
      {"((p \"A\" 3) 1 2 0.1 0.2 30 10   k   )", false, 0, 0, true, false, 40},
      {"((p \"A\" 3 g) 1 2 0.1 0.2 170 30)", true, 0, 0, false, false, -160},
      {"((p \"A\" 3 goalie) 1 2 0.1 0.2 30 10)", true, 0, 0, false, false, 40},
      {"((p \"A\" 3 keeper) 1 2 0.1 0.2 30 10)", false, 0, 0, false, false, 40},
  };
  for (const Case& c : cases) {
    GlobalVisualSensor sensor;
    const std::string msg =
        std::string("(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) ") + c.entry + ")";
    sensor.parse(msg.c_str(), 13.0, GameTime(1, 0));
    ASSERT_EQ(sensor.players().size(), 1u) << c.entry;
    const GlobalPlayerObject& p = sensor.players().front();
    EXPECT_EQ(p.unum(), 3) << c.entry;
    EXPECT_EQ(p.goalie(), c.goalie) << c.entry;
    EXPECT_EQ(p.pointtoCycle(), c.pointing) << c.entry;
    EXPECT_DOUBLE_EQ(p.pointtoAngle().degree(), c.pointto) << c.entry;
    EXPECT_EQ(p.kicked(), c.kicked) << c.entry;
    EXPECT_EQ(p.isTackling(), c.tackling) << c.entry;
    EXPECT_EQ(p.foulCharged(), c.foul) << c.entry;
    EXPECT_DOUBLE_EQ(p.face().degree(), c.face) << c.entry;
  }

  // The version-6 form reads nothing after the six numbers.
  GlobalVisualSensor sensor;
  // The version argument picks the form of the message. With 6.0 the markers are spelled out as
  // goal, ball and player, and team names stand without quotes. The last entry ends in k and still
  // does not count as a kick.
  sensor.parse(
      "(see_global 1 ((goal l) -52.5 0) ((goal r) 52.5 0) ((ball) 1 2 0.5 0) "
      "((player alpha 1 goalie) -50 0 0 0 0 0) ((player beta 3) 1 2 0 0 0 0 k))",
      6.0, GameTime(1, 0));
  ASSERT_EQ(sensor.players().size(), 2u);
  EXPECT_TRUE(sensor.players()[0].goalie());
  EXPECT_FALSE(sensor.players()[1].kicked());
  EXPECT_EQ(sensor.ball().pos().x, 1.0);
  EXPECT_EQ(sensor.ball().vel().x, 0.5);
}

TEST(GlobalVisualSensor, NamesSidesByFirstAppearance) {
  const char* head = "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) ";
  GlobalVisualSensor sensor;
  // A is met first and becomes the left side, B the right. The third entry belongs to A again and
  // must go back to the left.
  sensor.parse((std::string(head) +
                "((p \"A\" 1) 0 0 0 0 0 0) ((p \"B\" 1) 0 0 0 0 0 0) ((p \"A\" 2) 0 0 0 0 0 0))")
                   .c_str(),
               13.0, GameTime(1, 0));
  EXPECT_EQ(sensor.teamNameLeft(), "A");
  EXPECT_EQ(sensor.teamNameRight(), "B");
  ASSERT_EQ(sensor.players().size(), 3u);
  EXPECT_EQ(sensor.players()[1].side(), RIGHT);
  EXPECT_EQ(sensor.players()[2].side(), LEFT);

  // Within a message the first name listed is the left side; the names once
  // stored stay.
  sensor.parse((std::string(head) + "((p \"B\" 1) 0 0 0 0 0 0) ((p \"A\" 1) 0 0 0 0 0 0))").c_str(),
               13.0, GameTime(2, 0));
  EXPECT_EQ(sensor.teamNameLeft(), "A");
  EXPECT_EQ(sensor.teamNameRight(), "B");
  // This player is from B, yet it is on the left, since B is listed first this time. Side and
  // stored name are decided separately.
  EXPECT_EQ(sensor.players()[0].side(), LEFT);
  EXPECT_EQ(sensor.players()[1].side(), RIGHT);

  // A quoted name of two characters or fewer is never stored.
  GlobalVisualSensor unnamed;
  // The quotes count: "" has two characters and is not stored, "B" with its quotes has three and
  // is. The unnamed team still takes the left side, so B becomes the right.
  unnamed.parse((std::string(head) + "((p \"\" 1) 0 0 0 0 0 0) ((p \"B\" 1) 0 0 0 0 0 0))").c_str(),
                13.0, GameTime(1, 0));
  EXPECT_EQ(unnamed.teamNameLeft(), "");
  EXPECT_EQ(unnamed.teamNameRight(), "B");

  // The version-6 form renames from every message, but only the sides seen.
  GlobalVisualSensor old;
  const char* head6 = "(see_global 1 ((goal l) -52.5 0) ((goal r) 52.5 0) ((ball) 0 0 0 0) ";
  old.parse((std::string(head6) + "((player alpha 1) 0 0 0 0 0 0) ((player beta 1) 0 0 0 0 0 0))")
                .c_str(),
            6.0, GameTime(1, 0));
  // Names one team only. It replaces alpha on the left, while beta stays on the right because this
  // message says nothing about that side.
  old.parse((std::string(head6) + "((player gamma 1) 0 0 0 0 0 0))").c_str(), 6.0, GameTime(2, 0));
  EXPECT_EQ(old.teamNameLeft(), "gamma");
  EXPECT_EQ(old.teamNameRight(), "beta");
}

TEST(GlobalVisualSensor, ReportsBrokenViewsAndKeepsWhatCameBefore) {
  // The cases below are put together from these pieces. The ball has x = 1 here, different from
  // the 5 of the earlier view, which shows whether it was read.
  const std::string head = "(see_global 9 ((g r) 52.5 0) ((g l) -52.5 0) ";
  const std::string ball = "((b) 1 2 3 4) ";
  const std::string a1 = "((p \"A\" 1) 0 0 0 0 0 0) ";
  const std::string b1 = "((p \"B\" 1) 0 0 0 0 0 0) ";
  // Too long for the name in a player entry, so that entry is refused with message (3).
  const std::string long_name(40, 'n');
  struct Case {
    std::string message;
    std::string report;  // source line numbers shown as #
    std::size_t players;
    double ball_x;  // 5 is the value of the earlier view: the ball was kept
  };
  // The number in the report tells where reading stopped. (2) is anything up to the ball: the
  // players are cleared and the old ball stays. (3) is a player's name or number, (4) a third team
  // name, (5) the six numbers. From (3) on the new ball is already stored and the players read
  // before the broken entry are kept, but valid entries after it are not read: the first case with
  // (5) has a good player of B behind the bad one and still ends with 1.
  const Case cases[] = {
      {head + "((b) 1 2 3) " + a1 + ")",
       "global_visual_sensor #***ERROR*** invalide message(2)  ((b) 1 2 3) " + a1 + ")]\n", 0, 5},
      {head + "((b) 1 2 3 4 " + a1 + ")",
       "global_visual_sensor #***ERROR*** invalide message(2)  ((b) 1 2 3 4 " + a1 + ")]\n", 0, 5},
      {"(see_global", "global_visual_sensor #***ERROR*** invalide message(2) (see_global]\n", 0, 5},
      {"(see_global 9 ((g r) 52.5 0) ((g l) -52.5",
       "global_visual_sensor #***ERROR*** invalide message(2)  -52.5]\n", 0, 5},
      {head + ball + a1 + "((p \"A\" 2) 0 0 0 0 0) " + b1 + ")",
       "global_visual_sensor #***ERROR*** invalide message(5) [ 0 0 0 0 0) " + b1 + ")]\n", 1, 1},
      {head + ball + a1 + b1 + "((p \"C\" 1) 0 0 0 0 0 0) " + a1 + ")",
       "global_visual_sensor #***ERROR*** invalide message(4) [((p \"C\" 1) 0 0 0 0 0 0) " + a1 +
           ")]\n",
       2, 1},
      {head + ball + a1 + "((p \"A\" x) 0 0 0 0 0 0))",
       "global_visual_sensor #***ERROR*** invalide message(3) [((p \"A\" x) 0 0 0 0 0 0))]\n", 1,
       1},
      {head + ball + "((p \"" + long_name + "\" 1) 0 0 0 0 0 0))",
       "global_visual_sensor #***ERROR*** invalide message(3) [((p \"" + long_name +
           "\" 1) 0 0 0 0 0 0))]\n",
       0, 1},
      {head + ball + a1 + "((p \"A\" 2 0 0 0 0 0 0",
       "global_visual_sensor #***ERROR*** invalide message(5) [0 0 0 0 0 0]\n", 1, 1},
  };
  for (const Case& c : cases) {
    GlobalVisualSensor sensor;
    // An intact view first, so that whatever the broken one leaves untouched can be recognised:
    // ball x 5, team name X and one player.
    sensor.parse(
        "(see_global 8 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 5 0 0 0) ((p \"X\" 1) 0 0 0 0 0 0))",
        13.0, GameTime(8, 0));
    // Starts after the intact view, so it holds the reports of the broken one alone.
    vemo_test::CaptureStderr err;
    sensor.parse(c.message.c_str(), 13.0, GameTime(9, 0));
    EXPECT_EQ(reports(err.str()), c.report) << c.message;
    EXPECT_EQ(sensor.players().size(), c.players) << c.message;
    EXPECT_EQ(sensor.ball().pos().x, c.ball_x) << c.message;
    // The time is taken over even if the message breaks off. The name X also stays, because in
    // this form a stored name is not replaced, not even by the A that some of these messages list
    // first.
    EXPECT_EQ(sensor.time(), GameTime(9, 0)) << c.message;
    EXPECT_EQ(sensor.teamNameLeft(), "X") << c.message;
  }
}

TEST(GlobalVisualSensor, NeverReadsPastTheEndOfACutView) {
  const std::string view = realView();
  GlobalVisualSensor sensor;
  std::size_t last_count = 0;
  // Almost every cut is a broken view and gets reported; the capture keeps those reports out of
  // the test output.
  vemo_test::CaptureStderr err;
  // The upper limit is included, so the last round parses the whole view.
  for (std::size_t length = 0; length <= view.size(); ++length) {
    // Exactly sized, so that a read past the end is caught.
    std::unique_ptr<char[]> cut(new char[length + 1]);
    // Copies the bytes before the cut; the terminator goes into the one extra byte, which is the
    // last that may be read.
    std::memcpy(cut.get(), view.data(), length);
    cut[length] = '\0';
    sensor.parse(cut.get(), 13.0, GameTime(305, 0));
    // As the cut moves right the count may grow but never fall: entries complete before the cut
    // must be kept, whatever follows them.
    ASSERT_GE(sensor.players().size(), last_count) << length;
    last_count = sensor.players().size();
  }
  EXPECT_EQ(last_count, 22u);
}

// A text in memory of which only the two pages read last are readable; the
// first touch of any other page is counted, so the count tells how often a
// reader went over the text. One at a time.
class WatchedText {
 public:
  // Expects that no other object of this class is alive, because the state is static. After
  // construction no page is readable, so the first read already counts.
  explicit WatchedText(const std::string& text) {
    S_page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages and leaves room for the terminator. With pages of 4096 bytes, a
    // text of 4095 takes one page, and a text of exactly 4096 takes two.
    S_size = (text.size() / S_page + 1) * S_page;
    void* base = mmap(nullptr, S_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(base, MAP_FAILED);
    S_base = static_cast<char*>(base);
    // The copy has to be made while the pages are still writable, before they are closed below.
    std::memcpy(S_base, text.c_str(), text.size() + 1);
    S_open[0] = S_open[1] = nullptr;
    S_faults = 0;
    struct sigaction action = {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO;
    // Installed before the pages are closed, since any touch after that raises the signal. The
    // earlier action is saved for the destructor and for faults outside this memory.
    sigaction(SIGSEGV, &action, &S_old_action);
    mprotect(S_base, S_size, PROT_NONE);
  }
  ~WatchedText() {
    // Puts the earlier handler back before the memory is given up.
    sigaction(SIGSEGV, &S_old_action, nullptr);
    munmap(S_base, S_size);
  }
  WatchedText(const WatchedText&) = delete;
  WatchedText& operator=(const WatchedText&) = delete;

  const char* c_str() const { return S_base; }
  long pages() const { return static_cast<long>(S_size / S_page); }
  long faults() const { return S_faults; }

 private:
  // Static, since a signal handler is a plain function without an object; this is why all the
  // state it needs is static too. When it returns, the interrupted instruction runs again and now
  // finds its page readable.
  static void onFault(int, siginfo_t* info, void*) {
    char* const at = static_cast<char*>(info->si_addr);
    if (at < S_base || at >= S_base + S_size) {
      // Not ours: the fault comes again, to the handler from before.
      sigaction(SIGSEGV, &S_old_action, nullptr);
      return;
    }
    // Integer division rounds down to the start of the page: with pages of 4096 bytes, offset 5000
    // gives 5000 / 4096 * 4096 = 4096.
    char* const page = S_base + (at - S_base) / S_page * S_page;
    // S_open[0] is the older of the two readable pages and is closed to make room. Two stay open
    // because one read may cross a page border and need both at once; with a single one, the two
    // halves would go on closing each other and the instruction would never finish.
    if (S_open[0]) {
      mprotect(S_open[0], S_page, PROT_NONE);
    }
    S_open[0] = S_open[1];
    S_open[1] = page;
    mprotect(page, S_page, PROT_READ);
    ++S_faults;
  }

  static inline char* S_base = nullptr;
  static inline std::size_t S_size = 0;
  static inline std::size_t S_page = 0;
  static inline char* S_open[2] = {};
  // The handler changes this in the middle of ordinary code, so it must be of the type meant for
  // that and be read from memory each time.
  static inline volatile sig_atomic_t S_faults = 0;
  static inline struct sigaction S_old_action = {};
};

TEST(GlobalVisualSensor, ReadsALongViewInOnePass) {
  // Views of 16 pages, as an inflated datagram may hold them: the reader must
  // go over the text once, not once per entry or marker.
  const std::size_t length = 16 * 4096;
  const std::string real = realView();
  const std::size_t first = real.find("((p ");
  // Everything before the first player: the header, the goals and the ball.
  const std::string head = real.substr(0, first);
  // Leaves out the last character, the parenthesis that closes the whole message, and adds a
  // blank, so that the block can be repeated. The parenthesis is put back once when the view is
  // complete.
  const std::string players = real.substr(first, real.size() - 1 - first) + " ";
  std::string repeated = head;
  while (repeated.size() < length) {
    repeated += players;
  }
  // An entry left open after its six numbers and one extra 0. The run of tabs and blanks follows,
  // then "45))" closes the entry and the message.
  std::string blanks = head + "((p \"TeamA\" 1) 0 0 0 0 0 0 0";
  while (blanks.size() < length) {
    blanks += "\t ";
  }
  struct Case {
    const char* what;
    std::string view;
    std::size_t players;
  };
  // The expected count of the first view is the number of repeated blocks times 22, obtained from
  // the lengths because the loop stops only after a whole block.
  const Case cases[] = {
      {"the real view's players over and over", repeated + ")",
       (repeated.size() - head.size()) / players.size() * 22},
      {"one player with a long run of blank markers", blanks + "45))", 1},
  };
  for (const Case& c : cases) {
    WatchedText text(c.view);
    GlobalVisualSensor sensor;
    sensor.parse(text.c_str(), 13.0, GameTime(305, 0));
    // One pass touches each page about once. Twice that leaves room for short steps back, while a
    // reader going to the end of the text for each entry would fault far more often.
    EXPECT_LE(text.faults(), 2 * text.pages()) << c.what;
    ASSERT_EQ(sensor.players().size(), c.players) << c.what;
    // A block ends with number 11 of the right team, so this shows that reading got to the very
    // end.
    EXPECT_EQ(sensor.players().back().unum(), c.players == 1 ? 1 : 11) << c.what;
  }
}

TEST(GlobalVisualSensor, PrintsTimeBallAndPlayers) {
  GlobalVisualSensor sensor;
  // The second player has 30 and k behind its six numbers, which gives an arm direction and a kick
  // in the print. The first has neither, and its line ends after the two angles.
  sensor.parse(
      "(see_global 7 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1 2 0.5 0) "
      "((p \"A\" 1 goalie) -50 0 0 0 0 0) ((p \"B\" 9) 5 5 0 0 -90 0 30 k))",
      13.0, GameTime(7, 0));
  std::ostringstream os;
  sensor.print(os);
  // The sensor ends each player's line itself; the text printed by a player alone carries no
  // newline.
  EXPECT_EQ(os.str(),
            "Coach Visual [7, 0] ball: (1, 2)(0.5, 0)\n"
            "Player (l 1 g) (-50, 0) (0, 0) 0 0\n"
            "Player (r 9) (5, 5) (0, 0) -90 -90 arm:cycle=1dir=30 kicked\n");
}

}  // namespace
