/*
 * Turns SDL's list of preferred locales into tags, keeping its order: "en-GB" with a country,
 * plain "en" without one.
 */
#include "backends/sdl/sdl_locales.h"

#include <SDL.h>

namespace backends::sdl {

std::vector<std::string> SdlLocales::PreferredLanguages() const {
  std::vector<std::string> tags;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return tags;
  for (const SDL_Locale* l = locales; l->language; ++l)
    tags.push_back(l->country ? std::string(l->language) + "-" + l->country : l->language);
  SDL_free(locales);
  return tags;
}

}  // namespace backends::sdl
