#pragma once
// Readable names for parameterised cases, made from the text a case is about.
#include <cctype>
#include <string>
#include <string_view>

namespace test {

// Letters and digits kept, every other run of characters one '_' (gtest allows no others in a
// name); "empty" for a text with neither.
inline std::string CaseName(std::string_view text) {
  std::string name;
  for (unsigned char c : text) {
    if (std::isalnum(c))
      name += static_cast<char>(c);
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "empty" : name;
}

}  // namespace test
