#pragma once
// Opening a URL on the desktop: the system's handler (xdg-open) started directly, without a
// shell, with the URL as its one argument, and not waited for. Only well-formed http and https
// URLs are handed over, so a link from outside can neither pass an option to the handler nor
// open a local file or another kind of link.
#include <string>
#include <string_view>

#include "platform/url_opener.h"

namespace backends::desktop {

class DesktopUrlOpener : public platform::UrlOpener {
 public:
  // `handler`: the program that opens the URL, looked up on PATH unless it holds a '/'.
  explicit DesktopUrlOpener(std::string handler = "xdg-open") : handler_(std::move(handler)) {}

  bool OpenUrl(const std::string& url) override;

  // "http://" or "https://" (any case), a host, and no space or control character anywhere.
  static bool IsWebUrl(std::string_view url);

 private:
  std::string handler_;
};

}  // namespace backends::desktop
