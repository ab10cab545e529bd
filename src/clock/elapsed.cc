// Elapsed time between two times of day, field by field with borrows.
#include "clock/elapsed.h"

namespace corvan {
namespace {

constexpr size_t kTimeLength = 8;

// The two-digit field at position (0-based) of a time; not validated.
int Field(const std::string& time, size_t position) {
  return 10 * (static_cast<unsigned char>(time[position]) - 48) +
         (static_cast<unsigned char>(time[position + 1]) - 48);
}

// Writes value as two decimal digits at position of text. Only times with
// characters other than digits give values outside 0-99; their last two
// digits are written, so the result stays eight digits and colons.
void PutTwoDigits(std::string& text, size_t position, int value) {
  value = (value % 100 + 100) % 100;
  text[position] = static_cast<char>('0' + value / 10 % 10);
  text[position + 1] = static_cast<char>('0' + value % 10);
}

}  // namespace

// Eight spaces, then the elapsed time written into them.
void ELAPSED(const std::string& start, const std::string& now, std::string& result) {
  result.assign(kTimeLength, ' ');
  ElapsedCore(start, now, result);
}

// Subtracts start from now field by field, borrowing, and writes HH:MM:SS.
void ElapsedCore(const std::string& start, const std::string& now, std::string& result) {
  if (result.size() < kTimeLength || start.size() < kTimeLength || now.size() < kTimeLength) {
    if (result.size() >= 5) result.replace(0, 5, "ERROR");
    return;
  }
  int seconds = Field(now, 6) - Field(start, 6);
  int minutes = Field(now, 3) - Field(start, 3);
  int hours = Field(now, 0) - Field(start, 0);
  if (seconds < 0) {
    seconds += 60;
    --minutes;
  }
  if (minutes < 0) {
    minutes += 60;
    --hours;
  }
  if (hours < 0) hours += 24;
  PutTwoDigits(result, 0, hours);
  result[2] = ':';
  PutTwoDigits(result, 3, minutes);
  result[5] = ':';
  PutTwoDigits(result, 6, seconds);
}

}  // namespace corvan
