/*
 * Turns numbers into display text without using the locale for digit grouping. The whole-number
 * and clock forms are built on the fixed and padded ones, so a change to either of those shows up
 * in them too.
 */
#include "engine/Format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine::format {

std::string fixed(double value, int decimals) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  decimals = std::max(0, std::min(decimals, 12));
  double scale = std::pow(10.0, decimals);
  // Round half away from zero on the decimal value a player sees; printf
  // alone rounds 2.675 down because of its binary form.
  double x = value * scale;
  // The tiny nudge, in the direction of the sign, makes up for binary error: 1.005 with 2 decimals
  // gives 100.49999999999999, which is lifted past 100.5, rounds to 101 and yields 1.01.
  double r = std::round(x + std::copysign(std::abs(x) * 1e-12, x)) / scale;
  if (r == 0) r = 0;  // no "-0.00"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  return buf;
}

std::string padded(int64_t value, int width) {
  // Negating as unsigned also works for the smallest int64_t, whose magnitude does not fit in the
  // signed type.
  uint64_t mag = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  std::string digits = std::to_string(mag);
  // The width counts digits only and the sign goes in front: -5 with width 3 becomes "-005".
  if (int(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

std::string whole(double value) { return fixed(value, 0); }

std::string grouped(int64_t value, char separator) {
  uint64_t mag = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
  std::string digits = std::to_string(mag), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes where a multiple of three digits remains: 1234567 gets one with 6 left and
    // one with 3 left, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

std::string clock(int totalSeconds, const std::string& separator, int width) {
  // Minutes do not roll over into hours: with ":" and width 2, 3725 seconds gives "62:05".
  int minutes = totalSeconds / 60, seconds = totalSeconds % 60;
  return padded(minutes, width) + separator + padded(seconds, width);
}

std::string printf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  // The measuring pass uses up its argument list, so it gets a copy and the second pass reads the
  // original.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    std::vector<char> buf(size_t(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, args);
    out.assign(buf.data(), size_t(n));
  }
  va_end(args);
  return out;
}

}  // namespace engine::format
