/*
 * Turns a Retry-After value into a wait between zero and one day. The trimmed value is read as
 * seconds when it is all digits; otherwise three date layouts are tried in turn, each from the
 * start of the text and each failing unless it consumes all of it. The layout functions take
 * pieces off the front through DateReader and leave the calendar checks to Moment. The current
 * time is an argument, so the result depends on nothing else.
 */
#include "services/remote_config/retry_after.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

namespace services {

namespace {

using std::chrono::sys_seconds;

// The order matters: the index is compared with the C encoding of a weekday, in which Sunday is 0.
constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
// The index counts from 0, so Moment adds one to get the calendar month.
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads an HTTP date from its front, piece by piece; each read fails without a match.
struct DateReader {
  // The text not yet read. A failed Take, Number or Name leaves it unchanged, which lets a caller
  // try an alternative at the same place.
  std::string_view rest;

  bool Take(std::string_view literal) {
    if (!rest.starts_with(literal)) return false;
    rest.remove_prefix(literal.size());
    return true;
  }
  // Exactly `count` digits.
  std::optional<int> Number(size_t count) {
    // The length is checked first so that the range stays inside the text. Checking the digits
    // also refuses "-5", which from_chars would accept as a number.
    if (rest.size() < count || !std::all_of(rest.begin(), rest.begin() + long(count),
                                            [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    int value = 0;
    std::from_chars(rest.data(), rest.data() + count, value);
    rest.remove_prefix(count);
    return value;
  }
  // The index of the name the text starts with.
  template <size_t N>
  std::optional<int> Name(const std::array<std::string_view, N>& names) {
    for (size_t i = 0; i < N; ++i) {
      // Matches a prefix only: with the short names, "Sunday" matches "Sun" and leaves "day", so
      // the separator expected next fails and the layout is rejected.
      if (Take(names[i])) return int(i);
    }
    return std::nullopt;
  }
  // "HH:MM:SS", a leap second allowed.
  std::optional<std::chrono::seconds> TimeOfDay() {
    auto hour = Number(2);
    auto minute = Take(":") ? Number(2) : std::nullopt;
    auto second = Take(":") ? Number(2) : std::nullopt;
    if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 60) {
      return std::nullopt;
    }
    // A leap second simply carries over: 23:59:60 gives 86400 s, which is midnight of the
    // following day once added to the date.
    return std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
           std::chrono::seconds(*second);
  }
};

// The moment of a date whose fields were read; nothing when the day does not exist or the day
// of the week is not its own.
std::optional<sys_seconds> Moment(int weekday, int year, int month, int day,
                                  std::chrono::seconds time) {
  std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month + 1)),
                                   std::chrono::day(unsigned(day))};
  // Refuses dates such as 30 February, whose fields are each in range but which do not exist.
  if (!date.ok()) return std::nullopt;
  std::chrono::sys_days days(date);
  if (std::chrono::weekday(days).c_encoding() != unsigned(weekday)) return std::nullopt;
  return days + time;
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
std::optional<sys_seconds> ReadImfFixdate(std::string_view text) {
  DateReader in{text};
  auto weekday = in.Name(kDays);
  // Each step runs only if the one before it succeeded, so a failure anywhere leaves the later
  // fields empty and testing the last one covers them all.
  auto day = weekday && in.Take(", ") ? in.Number(2) : std::nullopt;
  auto month = day && in.Take(" ") ? in.Name(kMonths) : std::nullopt;
  auto year = month && in.Take(" ") ? in.Number(4) : std::nullopt;
  auto time = year && in.Take(" ") ? in.TimeOfDay() : std::nullopt;
  if (!time || !in.Take(" GMT") || !in.rest.empty()) return std::nullopt;
  return Moment(*weekday, *year, *month, *day, *time);
}

// "Sunday, 06-Nov-94 08:49:37 GMT": a two-digit year more than 50 years ahead of `now` is the
// latest past year with those digits.
std::optional<sys_seconds> ReadRfc850Date(std::string_view text, sys_seconds now) {
  DateReader in{text};
  auto weekday = in.Name(kLongDays);
  auto day = weekday && in.Take(", ") ? in.Number(2) : std::nullopt;
  auto month = day && in.Take("-") ? in.Name(kMonths) : std::nullopt;
  auto shortYear = month && in.Take("-") ? in.Number(2) : std::nullopt;
  auto time = shortYear && in.Take(" ") ? in.TimeOfDay() : std::nullopt;
  if (!time || !in.Take(" GMT") || !in.rest.empty()) return std::nullopt;
  int thisYear =
      int(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now)).year());
  // With 2025 as the current year, "94" first becomes 2094, which is beyond 2075 and so turns into
  // 1994, while "30" stays 2030.
  int year = thisYear - thisYear % 100 + *shortYear;
  if (year > thisYear + 50) year -= 100;
  return Moment(*weekday, year, *month, *day, *time);
}

// "Sun Nov  6 08:49:37 1994"
std::optional<sys_seconds> ReadAsctimeDate(std::string_view text) {
  DateReader in{text};
  auto weekday = in.Name(kDays);
  auto month = weekday && in.Take(" ") ? in.Name(kMonths) : std::nullopt;
  // A second space marks a day padded to two columns, so "Nov  6" reads one digit and "Nov 16"
  // reads two.
  auto day = month && in.Take(" ") ? (in.Take(" ") ? in.Number(1) : in.Number(2)) : std::nullopt;
  auto time = day && in.Take(" ") ? in.TimeOfDay() : std::nullopt;
  auto year = time && in.Take(" ") ? in.Number(4) : std::nullopt;
  if (!year || !in.rest.empty()) return std::nullopt;
  return Moment(*weekday, *year, *month, *day, *time);
}

}  // namespace

std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value,
                                                    std::chrono::system_clock::time_point now) {
  constexpr std::chrono::seconds kMaxWait = std::chrono::hours(24);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  // Must come before the digit test, since all_of is true for an empty range.
  if (value.empty()) return std::nullopt;

  if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    uint64_t seconds = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // A number too large for 64 bits is still a readable request for a very long wait, so it gets
    // the cap instead of being treated as unreadable.
    if (error == std::errc::result_out_of_range) return kMaxWait;
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    // The cap is applied while the value is still unsigned; a huge count converted first could
    // turn negative.
    return std::chrono::seconds(std::min<uint64_t>(seconds, kMaxWait.count()));
  }

  auto nowSeconds = std::chrono::floor<std::chrono::seconds>(now);
  auto when = ReadImfFixdate(value);
  if (!when) when = ReadRfc850Date(value, nowSeconds);
  if (!when) when = ReadAsctimeDate(value);
  if (!when) return std::nullopt;
  // Rounds up so the wait does not end before the stated moment: 9.6 s becomes 10 s. A past date
  // gives a negative wait, which the clamp raises to zero.
  auto wait = std::chrono::ceil<std::chrono::seconds>(*when - now);
  return std::clamp<std::chrono::seconds>(wait, std::chrono::seconds(0), kMaxWait);
}

}  // namespace services
