// The elapsed time between two times of day (HH:MM:SS, 24-hour clock): the
// time from start forward to the next moment the clock shows now, always
// 00:00:00 to 23:59:59. Times shorter than eight characters give "ERROR".
#pragma once

#include <string>

namespace corvan {

// Sets result to eight characters: the elapsed time, or "ERROR" and three
// spaces.
void ELAPSED(const std::string& start, const std::string& now, std::string& result);

// Writes the elapsed time into the first eight characters of result, in
// place and without changing its length; with a text too short, writes
// "ERROR" over the first five characters of a result that has five.
void ElapsedCore(const std::string& start, const std::string& now, std::string& result);

}  // namespace corvan
