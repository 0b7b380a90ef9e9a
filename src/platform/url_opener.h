#pragma once
// Opening an outside page (a store page, the studio's pages) with the system's handler: the
// browser, or the matching app. The caller never waits for the page.
#include <string>

namespace platform {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands `url` to the system. Only well-formed http and https URLs are opened; anything else is
  // refused with an error line. False when refused or when the handler could not be started.
  virtual bool OpenUrl(const std::string& url) = 0;
};

}  // namespace platform
