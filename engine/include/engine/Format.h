#pragma once
// Numbers as players read them: clocks, counters, prices, frame rates. The
// compiler here has no <format>, and streams are slow and locale-bound.
#include <cstdint>
#include <string>

namespace engine::format {

// `value` with exactly `decimals` digits after the point ("12.35"); rounds
// half away from zero; never "-0.00".
std::string fixed(double value, int decimals);
// A whole number padded with zeros to at least `width` digits, the minus sign
// in front of them ("05", "-05", "123").
std::string padded(int64_t value, int width);
// Rounded to the nearest whole number, halves away from zero ("3", "-3").
std::string whole(double value);
// Digits grouped by thousands ("50,000", "-1,234,567").
std::string grouped(int64_t value, char separator = ',');
// "m : ss" style clock from whole seconds: minutes and seconds each padded to
// `width` digits, joined by `separator` ("02 : 05"); negative seconds keep
// their sign on the seconds ("00 : -05").
std::string clock(int totalSeconds, const std::string& separator = " : ", int width = 2);
// printf-style, for anything else.
std::string printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine::format
