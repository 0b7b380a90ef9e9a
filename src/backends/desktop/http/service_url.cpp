/*
 * Parses a URL with libcurl and accepts https to any host and http to a loopback host; a URL that
 * does not parse is refused.
 */
#include "backends/desktop/http/service_url.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <memory>

namespace backends::desktop {

namespace {
std::string Part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  // An absent part becomes an empty string, which matches neither scheme.
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  std::string result = text;
  curl_free(text);
  return result;
}

// Loopback by address, or the name that always means this machine.
bool IsLoopback(const std::string& host) {
  if (host == "localhost" || host == "[::1]") return true;
  in_addr address{};
  return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}
}  // namespace

bool IsSecureServiceUrl(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return false;
  }
  std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
  if (scheme == "https") return true;
  return scheme == "http" && IsLoopback(Part(parsed.get(), CURLUPART_HOST));
}

}  // namespace backends::desktop
