#include "services/http/service_url.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <memory>

namespace services {

namespace {
std::string Part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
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

using Url = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;
}  // namespace

bool IsSecureServiceUrl(const std::string& url) {
  Url parsed(curl_url(), curl_url_cleanup);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return false;
  }
  std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
  if (scheme == "https") return true;
  return scheme == "http" && IsLoopback(Part(parsed.get(), CURLUPART_HOST));
}

bool IsPlainHttpElsewhere(const std::string& url) {
  Url parsed(curl_url(), curl_url_cleanup);
  // As curl reads a URL it is given: without a scheme, it guesses one (http for most names).
  const unsigned flags = CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME;
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), flags) != CURLUE_OK)
    return false;
  return Part(parsed.get(), CURLUPART_SCHEME) == "http" &&
         !IsLoopback(Part(parsed.get(), CURLUPART_HOST));
}

std::string RedirectTarget(const std::string& from, const std::string& location) {
  Url url(curl_url(), curl_url_cleanup);
  // The same flags curl follows a redirect with, plus other schemes, so that they can be judged.
  const unsigned flags = CURLU_URLENCODE | CURLU_ALLOW_SPACE | CURLU_NON_SUPPORT_SCHEME;
  if (!url || curl_url_set(url.get(), CURLUPART_URL, from.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, location.c_str(), flags) != CURLUE_OK)
    return {};
  return Part(url.get(), CURLUPART_URL);
}

}  // namespace services
