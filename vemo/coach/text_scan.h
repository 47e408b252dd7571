#ifndef VEMO_COACH_TEXT_SCAN_H
#define VEMO_COACH_TEXT_SCAN_H

#include <cstddef>
#include <string>
#include <string_view>

namespace vemo {

// Readers of message heads that accept exactly what sscanf accepts for the
// same pattern but look no further than they read: a global view may be
// megabytes long, and sscanf measures all of it first. Each scan advances p
// past what it read and answers false where sscanf would stop.

bool isBlank(char ch);

// White space of a pattern: any number of blanks, none included.
const char* skipBlanks(const char* p);

// Ordinary pattern characters: text must stand at p as it is.
bool scanLiteral(const char*& p, const char* text);

// "%Ns": blanks, then 1 to max_length non-blank characters, seen as token.
bool scanToken(const char*& p, std::size_t max_length, std::string_view& token);

// "%ld": blanks, an optional sign and decimal digits; a number out of range
// gives the nearest end of the range, as sscanf does.
bool scanLong(const char*& p, long& value);

// The word of an "(error WORD)" or "(warning WORD)" answer: what follows
// the head up to the closing parenthesis, without blanks.
std::string refusalWord(const char* msg);

}  // namespace vemo

#endif
