// std::from_chars for floating-point numbers, which Emscripten 3.1.6's libc++ lacks (it has the
// integer forms). Given to every file of the browser build (-include): the same contract as the
// standard's general format, parsed by strtod in the "C" locale the page runs in.
#pragma once
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  // strtod also takes leading spaces, a '+' and hexadecimal, which from_chars does not.
  if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+' ||
      (last - first > 1 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) ||
      (last - first > 2 && first[0] == '-' && first[1] == '0' &&
       (first[2] == 'x' || first[2] == 'X')))
    return {first, errc::invalid_argument};
  string text(first, last);
  char* end = nullptr;
  errno = 0;
  double parsed = strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = parsed;
  return {stop, errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  double wide = 0;
  from_chars_result result = from_chars(first, last, wide);
  if (result.ec == errc()) value = static_cast<float>(wide);
  return result;
}

}  // namespace std
