#include "backends/web/url/web_url_opener.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/log.h"

namespace backends::web {
namespace {

// clang-format off
// The browser's own URL parser decides: http or https, with a host.
EM_JS(int, web_is_web_url, (const char* urlText), {
  try {
    var url = new URL(UTF8ToString(urlText));
    return (url.protocol === "http:" || url.protocol === "https:") && url.hostname ? 1 : 0;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, web_open_url, (const char* urlText), {
  var page = window.open(UTF8ToString(urlText), "_blank");
  if (!page) return 0;
  page.opener = null;
  return 1;
});
EM_JS(int, web_is_apple_device, (), {
  return /iPhone|iPad|iPod/.test(navigator.userAgent) ||
         (navigator.platform === "MacIntel" && navigator.maxTouchPoints > 1) ? 1 : 0;
});
// clang-format on

}  // namespace

bool WebUrlOpener::OpenUrl(const std::string& url) {
  // No space or control character: the parser would drop some of them silently.
  bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
  if (!clean || !web_is_web_url(url.c_str())) {
    platform::Log::Error("URL refused, only http and https links are opened: " + url);
    return false;
  }
  if (!web_open_url(url.c_str())) {
    platform::Log::Error("The browser blocked the new tab for the URL: " + url);
    return false;
  }
  platform::Log::Info("Opening URL: " + url);
  return true;
}

platform::AppStore WebUrlOpener::Store() const {
  return web_is_apple_device() ? platform::AppStore::Apple : platform::AppStore::Play;
}

}  // namespace backends::web
