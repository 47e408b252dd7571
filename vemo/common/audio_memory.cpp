/*
 * Stores what players were heard to say, one list of records per kind of message. Each setter logs
 * its arguments and passes a record to store, which keeps a kind's records for a single time and
 * stamps both that kind's time and the shared M_time. A kind belongs to the latest news when its
 * own time equals M_time. Lists of kinds not heard again are left as they are, so a reader must
 * compare the times before using the records, as printDebug does.
 */
#include "vemo/common/audio_memory.h"

#include "vemo/common/logger.h"

namespace vemo {

namespace {

// Replace-or-append: records of a kind are kept only for the latest time at
// which that kind was heard.
template <typename Record>
void store(std::vector<Record>& records, GameTime& kind_time, GameTime& memory_time,
           const Record& record, const GameTime& current) {
  // The comparison must come before kind_time is overwritten below. Two balls heard at one time
  // are both kept, while the first one at another time empties the list. Any difference counts,
  // not just a later time, so a step back in time clears the list too.
  if (kind_time != current) {
    records.clear();
  }
  // Nothing is merged: two messages of one kind from the same sender at the same time give two
  // records, in the order they were heard.
  records.push_back(record);
  kind_time = current;
  memory_time = current;
}

// Writes one "(sender "name")" entry per record when the kind is fresh.
template <typename Record>
void printEntries(std::ostream& os, const std::vector<Record>& records, const GameTime& kind_time,
                  const GameTime& memory_time, const char* name) {
  // With a ball heard at one time and a pass at the next, M_time has moved on with the pass, so
  // the ball's records are still stored but no longer written.
  if (kind_time != memory_time) {
    return;
  }
  for (const Record& record : records) {
    os << '(' << record.sender << " \"" << name << "\")";
  }
}

}  // namespace

// M_ball is empty until the first setBall, so printDebug writes no ball even if this starting time
// should equal M_time.
AudioMemory::AudioMemory() : M_ball_time(-1, 0) {}

void AudioMemory::setBall(int sender, const Vector2D& pos, const Vector2D& vel,
                          const GameTime& current) {
  dlog.addText(Logger::WORLD,
               "audio_memory: set heard ball: sender=%d pos=(%.3f, %.3f) vel=(%.2f, %.2f)", sender,
               pos.x, pos.y, vel.x, vel.y);
  store(M_ball, M_ball_time, M_time, Ball{sender, pos, vel}, current);
}

void AudioMemory::setPass(int sender, int receiver, const Vector2D& pos, const GameTime& current) {
  dlog.addText(Logger::WORLD,
               "audio_memory: set heard pass: sender=%d receiver=%d, pos=(%.2f, %.2f)", sender,
               receiver, pos.x, pos.y);
  store(M_pass, M_pass_time, M_time, Pass{sender, receiver, pos}, current);
}

void AudioMemory::setIntercept(int sender, int unum, int cycle, const GameTime& current) {
  // Heard one cycle after it was said.
  const int cycles = cycle - 1 < 0 ? 0 : cycle - 1;
  // Numbers above 11 mean opponents: 14 is stored as opponent 3 in a list and under a time of its
  // own. Everything else goes to the teammates' list unchanged, with no test for numbers below 1.
  // The log shows unum and cycle as heard, not as stored: a heard cycle of 5 is kept as 4, and
  // both 1 and 0 are kept as 0.
  if (unum > 11) {
    dlog.addText(Logger::WORLD,
                 "audio_memory: set heard opponent intercept: sender=%d unum=%d cycle=%d", sender,
                 unum, cycle);
    store(M_opp_intercept, M_opp_intercept_time, M_time, OppIntercept{sender, unum - 11, cycles},
          current);
  } else {
    dlog.addText(Logger::WORLD,
                 "audio_memory: set heard teammate intercept: sender=%d unum=%d cycle=%d", sender,
                 unum, cycle);
    store(M_our_intercept, M_our_intercept_time, M_time, OurIntercept{sender, unum, cycles},
          current);
  }
}

void AudioMemory::setOpponentGoalie(int sender, const Vector2D& pos, const AngleDeg& body,
                                    const GameTime& current) {
  dlog.addText(Logger::WORLD,
               "audio_memory: set heard goalie: sender=%d pos=(%.2f, %.2f) body=%.1f", sender,
               pos.x, pos.y, body.degree());
  store(M_goalie, M_goalie_time, M_time, Goalie{sender, pos, body}, current);
}

void AudioMemory::setPlayer(int sender, int unum, const Vector2D& pos, const GameTime& current) {
  dlog.addText(Logger::WORLD,
               "audio_memory: set heard player. sender=%d unum=%d pos=(%.2f, %.2f) no body", sender,
               unum, pos.x, pos.y);
  // This message carries neither body nor stamina, so -360.0 and -1.0 fill their places; code that
  // reads the record must check for them before using either figure.
  store(M_player, M_player_time, M_time, Player{sender, unum, pos, -360.0, -1.0}, current);
}

void AudioMemory::setPlayer(int sender, int unum, const Vector2D& pos, const double& body,
                            const double& stamina, const GameTime& current) {
  dlog.addText(Logger::WORLD,
               "audio_memory: set heard player. sender=%d unum=%d pos=(%.2f, %.2f) body=%.1f",
               sender, unum, pos.x, pos.y, body);
  // Shares the list and time with the shorter overload, so records with and without a body can
  // stand side by side. Unlike in setIntercept, unum keeps its combined numbering, with opponents
  // above 11. The log line leaves out the stamina.
  store(M_player, M_player_time, M_time, Player{sender, unum, pos, body, stamina}, current);
}

void AudioMemory::setOffsideLine(int sender, const double& x, const GameTime& current) {
  dlog.addText(Logger::WORLD, "audio_memory: set heard offside line. sender=%d x=%.1f", sender, x);
  store(M_offside_line, M_offside_line_time, M_time, OffsideLine{sender, x}, current);
}

void AudioMemory::setDefenseLine(int sender, const double& x, const GameTime& current) {
  dlog.addText(Logger::WORLD, "audio_memory: set heard defense line. sender=%d x=%.1f", sender, x);
  store(M_defense_line, M_defense_line_time, M_time, DefenseLine{sender, x}, current);
}

void AudioMemory::setWaitRequest(int sender, const GameTime& current) {
  dlog.addText(Logger::WORLD, "audio_memory: set heard wait request. sender=%d", sender);
  store(M_wait_request, M_wait_request_time, M_time, WaitRequest{sender}, current);
}

void AudioMemory::setPassRequest(int sender, const Vector2D& pos, const GameTime& current) {
  dlog.addText(Logger::WORLD, "audio_memory: set heard pass request. sender=%d pos=(%.1f %.1f)",
               sender, pos.x, pos.y);
  store(M_pass_request, M_pass_request_time, M_time, PassRequest{sender, pos}, current);
}

// The sender and the player asked to run are separate numbers; printDebug shows the sender alone.
void AudioMemory::setRunRequest(int sender, int runner, const Vector2D& pos,
                                const GameTime& current) {
  dlog.addText(Logger::WORLD,
               "audio_memory: set heard run request. sender=%d runner=%d pos=(%.1f %.1f)", sender,
               runner, pos.x, pos.y);
  store(M_run_request, M_run_request_time, M_time, RunRequest{sender, runner, pos}, current);
}

void AudioMemory::setStamina(int sender, const double& rate, const GameTime& current) {
  dlog.addText(Logger::WORLD, "audio_memory: set heard stamina. sender=%d rate=%.3f", sender, rate);
  store(M_stamina, M_stamina_time, M_time, Stamina{sender, rate}, current);
}

void AudioMemory::setRecovery(int sender, const double& rate, const GameTime& current) {
  dlog.addText(Logger::WORLD, "audio_memory: set heard recovery. sender=%d rate=%.3f", sender,
               rate);
  store(M_recovery, M_recovery_time, M_time, Recovery{sender, rate}, current);
}

void AudioMemory::setDribbleTarget(int sender, const Vector2D& target, int queue_count,
                                   const GameTime& current) {
  dlog.addText(Logger::WORLD,
               "audio_memory: set heard dribble target. sender=%d target=(%.1f %.1f) count=%d",
               sender, target.x, target.y, queue_count);
  store(M_dribble, M_dribble_time, M_time, Dribble{sender, target, queue_count}, current);
}

void AudioMemory::setFreeMessage(int sender, const std::string& message, const GameTime& current) {
  // The cast is needed because %d reads an int from the variable arguments, while length() gives a
  // wider unsigned type on common platforms.
  dlog.addText(Logger::SENSOR, "FreeMessageParser::parse() success! length=%d",
               static_cast<int>(message.length()));
  dlog.addText(Logger::WORLD, "audio_memory: set heard free message. sender=%d message=[%s]",
               sender, message.c_str());
  store(M_free_message, M_free_message_time, M_time, FreeMessage{sender, message}, current);
}

// Writes the kinds in a fixed order on one line, without separators or a line end, and skips each
// kind whose time differs from M_time.
std::ostream& AudioMemory::printDebug(std::ostream& os) const {
  printEntries(os, M_ball, M_ball_time, M_time, "Ball");
  printEntries(os, M_pass, M_pass_time, M_time, "Pass");
  // The intercept and player entries include a number from the record, which printEntries cannot
  // add, so these kinds repeat its time test by hand.
  if (M_our_intercept_time == M_time) {
    for (const OurIntercept& record : M_our_intercept) {
      os << '(' << record.sender << " \"OurIntercept:" << record.interceptor << "\")";
    }
  }
  if (M_opp_intercept_time == M_time) {
    for (const OppIntercept& record : M_opp_intercept) {
      os << '(' << record.sender << " \"OppIntercept:" << record.interceptor << "\")";
    }
  }
  printEntries(os, M_goalie, M_goalie_time, M_time, "Goalie");
  if (M_player_time == M_time) {
    for (const Player& record : M_player) {
      // Undoes the combined numbering: 5 is written as "T_5" and 14 as "O_3".
      if (record.unum <= 11) {
        os << '(' << record.sender << " \"T_" << record.unum << "\")";
      } else {
        os << '(' << record.sender << " \"O_" << record.unum - 11 << "\")";
      }
    }
  }
  printEntries(os, M_offside_line, M_offside_line_time, M_time, "OffsideLine");
  printEntries(os, M_defense_line, M_defense_line_time, M_time, "DefenseLine");
  printEntries(os, M_wait_request, M_wait_request_time, M_time, "Wait");
  printEntries(os, M_pass_request, M_pass_request_time, M_time, "PassRequest");
  printEntries(os, M_run_request, M_run_request_time, M_time, "RunRequest");
  printEntries(os, M_stamina, M_stamina_time, M_time, "Stamina");
  printEntries(os, M_recovery, M_recovery_time, M_time, "Recovery");
  printEntries(os, M_dribble, M_dribble_time, M_time, "Dribble");
  printEntries(os, M_free_message, M_free_message_time, M_time, "FreeMessage");
  return os;
}

}  // namespace vemo
