#pragma once
// The languages the player prefers, as the system reports them.
#include <string>
#include <vector>

namespace platform {

class Locales {
 public:
  virtual ~Locales() = default;
  // Language tags, best first: "de", "pt-BR", "en-US". Empty when the system says nothing.
  virtual std::vector<std::string> PreferredLanguages() const = 0;
};

}  // namespace platform
