#pragma once
// The player's preferred languages from SDL (the desktop's LANGUAGE / LC_ALL / LANG, a phone's
// system settings).
#include "platform/locales.h"

namespace backends::sdl {

class SdlLocales : public platform::Locales {
 public:
  std::vector<std::string> PreferredLanguages() const override;
};

}  // namespace backends::sdl
