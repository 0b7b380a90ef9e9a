#include "services/http/service_url.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace services {

namespace {

// A URL or relative reference split into its parts (RFC 3986 §3). `scheme` is lower case, and
// empty for a relative reference.
struct UrlParts {
  std::string scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The value of at most five digits already checked.
unsigned Number(std::string_view digits, int base) {
  unsigned value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  return value;
}

// Bytes that URL readers treat differently: a browser reads '\' as '/' and drops tabs and line
// breaks, curl refuses spaces and stops at a NUL. A URL holding one is not read at all.
bool HasAmbiguousBytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f || c == '\\';
  });
}

std::optional<UrlParts> Split(std::string_view text) {
  if (HasAmbiguousBytes(text)) return std::nullopt;
  UrlParts parts;
  size_t colon = text.find(':');
  if (colon != std::string_view::npos && colon < text.find_first_of("/?#")) {
    // A ':' in the first segment: a scheme, or a path that readers take for one.
    std::string_view scheme = text.substr(0, colon);
    bool valid = !scheme.empty() && IsAlpha(scheme.front()) &&
                 std::all_of(scheme.begin(), scheme.end(), [](char c) {
                   return IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.';
                 });
    std::transform(scheme.begin(), scheme.end(), std::back_inserter(parts.scheme), Lower);
    text.remove_prefix(colon + 1);
    // Readers differ on how many slashes may follow the scheme ("http:host", "http:///host").
    if (!valid || !text.starts_with("//") || (text.starts_with("///") && parts.scheme != "file")) {
      return std::nullopt;
    }
  }
  if (text.starts_with("//")) {
    text.remove_prefix(2);
    size_t end = std::min(text.find_first_of("/?#"), text.size());
    parts.authority = std::string(text.substr(0, end));
    text.remove_prefix(end);
  }
  if (size_t hash = text.find('#'); hash != std::string_view::npos) {
    parts.fragment = std::string(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  if (size_t question = text.find('?'); question != std::string_view::npos) {
    parts.query = std::string(text.substr(question + 1));
    text = text.substr(0, question);
  }
  parts.path = text;
  return parts;
}

// A dotted quad of decimal numbers without leading zeros: the one IPv4 form every reader agrees
// on (curl and browsers also read "127.1", "0x7f.0.0.1" and "2130706433" as addresses).
std::optional<uint32_t> Ipv4Address(std::string_view text) {
  uint32_t address = 0;
  for (int part = 0; part < 4; ++part) {
    size_t end = part < 3 ? text.find('.') : text.size();
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view digits = text.substr(0, end);
    if (digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits.front() == '0') ||
        !std::all_of(digits.begin(), digits.end(), IsDigit)) {
      return std::nullopt;
    }
    unsigned value = Number(digits, 10);
    if (value > 255) return std::nullopt;
    address = address << 8 | uint32_t(value);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return address;
}

// Appends the 16-bit groups of one side of an IPv6 address's "::"; the last may be an IPv4
// address when `ipv4Tail`.
bool ReadGroups(std::string_view text, bool ipv4Tail, std::vector<uint16_t>& groups) {
  while (!text.empty()) {
    size_t colon = text.find(':');
    std::string_view group = text.substr(0, colon);
    if (colon == std::string_view::npos && ipv4Tail && group.find('.') != std::string_view::npos) {
      auto ipv4 = Ipv4Address(group);
      if (!ipv4) return false;
      groups.push_back(uint16_t(*ipv4 >> 16));
      groups.push_back(uint16_t(*ipv4 & 0xffff));
      return true;
    }
    if (group.empty() || group.size() > 4 || !std::all_of(group.begin(), group.end(), IsHex)) {
      return false;
    }
    groups.push_back(uint16_t(Number(group, 16)));
    if (colon == std::string_view::npos) return true;
    text.remove_prefix(colon + 1);
    if (text.empty()) return false;  // a trailing ':'
  }
  return true;
}

// The eight groups of an IPv6 address in text (RFC 4291 §2.2), without a zone.
std::optional<std::array<uint16_t, 8>> Ipv6Address(std::string_view text) {
  std::vector<uint16_t> head, tail;
  size_t gap = text.find("::");
  if (gap == std::string_view::npos) {
    if (!ReadGroups(text, true, head) || head.size() != 8) return std::nullopt;
  } else if (text.find("::", gap + 1) != std::string_view::npos ||
             !ReadGroups(text.substr(0, gap), false, head) ||
             !ReadGroups(text.substr(gap + 2), true, tail) || head.size() + tail.size() > 7) {
    return std::nullopt;
  }
  std::array<uint16_t, 8> groups{};
  std::copy(head.begin(), head.end(), groups.begin());
  std::copy(tail.begin(), tail.end(), groups.end() - long(tail.size()));
  return groups;
}

bool IsPercentEncoded(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2])) return false;
  }
  return true;
}

// The host of an authority "[userinfo@]host[:port]", where the host is a name of letters, digits
// and "-._~", a dotted-quad IPv4 address or a bracketed IPv6 one; nothing when the authority is
// anything else. Percent-encoding and non-ASCII letters in the host are refused: readers decode
// them differently, so "%6c%6fcalhost" could reach a machine this check did not see.
std::optional<std::string_view> HostOf(std::string_view authority) {
  if (size_t at = authority.find('@'); at != std::string_view::npos) {
    std::string_view userinfo = authority.substr(0, at);
    bool valid = std::all_of(userinfo.begin(), userinfo.end(), [](char c) {
      return IsAlpha(c) || IsDigit(c) ||
             std::string_view("-._~%!$&'()*+,;=:").find(c) != std::string_view::npos;
    });
    if (!valid || !IsPercentEncoded(userinfo)) return std::nullopt;
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority.substr(0, authority.find(':'));
  if (authority.starts_with('[')) {
    size_t close = authority.find(']');
    if (close == std::string_view::npos || !Ipv6Address(authority.substr(1, close - 1))) {
      return std::nullopt;
    }
    host = authority.substr(0, close + 1);
  } else if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) {
               return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
             })) {
    return std::nullopt;
  }
  std::string_view port = authority.substr(host.size());
  if (port.empty()) return host;
  port.remove_prefix(1);  // the ':'
  if (authority[host.size()] != ':' || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), IsDigit) ||
      (!port.empty() && Number(port, 10) > 65535)) {
    return std::nullopt;
  }
  return host;
}

// Loopback by address, or the name that always means this machine.
bool IsLoopback(std::string_view host) {
  if (host == "localhost") return true;
  if (auto ipv4 = Ipv4Address(host)) return *ipv4 >> 24 == 127;
  if (!host.starts_with('[')) return false;
  auto ipv6 = Ipv6Address(host.substr(1, host.size() - 2));
  return ipv6 && *ipv6 == std::array<uint16_t, 8>{0, 0, 0, 0, 0, 0, 0, 1};
}

// RFC 3986 §5.2.4: "/a/./b/../c" is "/a/c".
std::string RemoveDotSegments(std::string_view in) {
  std::string out;
  auto dropLastSegment = [&out] { out.erase(std::min(out.rfind('/'), out.size())); };
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./") || in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../")) {
      in.remove_prefix(3);
      dropLastSegment();
    } else if (in == "/..") {
      in = "/";
      dropLastSegment();
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      size_t end = std::min(in.find('/', 1), in.size());
      out.append(in.substr(0, end));
      in.remove_prefix(end);
    }
  }
  return out;
}

// RFC 3986 §5.2.2, strict: a reference with a scheme replaces the base.
UrlParts Resolve(const UrlParts& base, const UrlParts& reference) {
  UrlParts target = reference;
  if (!reference.scheme.empty()) {
    target.path = RemoveDotSegments(reference.path);
    return target;
  }
  target.scheme = base.scheme;
  if (reference.authority) {
    target.path = RemoveDotSegments(reference.path);
    return target;
  }
  target.authority = base.authority;
  if (reference.path.empty()) {
    target.path = base.path;
    if (!reference.query) target.query = base.query;
  } else if (reference.path.starts_with('/')) {
    target.path = RemoveDotSegments(reference.path);
  } else {
    std::string merged =
        base.authority && base.path.empty() ? "/" : base.path.substr(0, base.path.rfind('/') + 1);
    target.path = RemoveDotSegments(merged + reference.path);
  }
  return target;
}

std::string Compose(const UrlParts& url) {
  std::string text = url.scheme + ":";
  if (url.authority) text += "//" + *url.authority + (url.path.empty() ? "/" : "");
  text += url.path;
  if (url.query) text += "?" + *url.query;
  if (url.fragment) text += "#" + *url.fragment;
  return text;
}

// A Location value as curl follows it: spaces and non-ASCII bytes percent-encoded.
std::string EncodeLocation(std::string_view location) {
  std::string encoded;
  for (char c : location) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == ' ' || byte >= 0x80) {
      encoded += '%';
      encoded += "0123456789ABCDEF"[byte >> 4];
      encoded += "0123456789ABCDEF"[byte & 15];
    } else {
      encoded += c;
    }
  }
  return encoded;
}

struct ServiceUrl {
  std::string scheme;
  bool loopback;
};

// An absolute URL with a valid host, or nothing.
std::optional<ServiceUrl> Read(std::string_view url) {
  auto parts = Split(url);
  if (!parts || parts->scheme.empty() || !parts->authority) return std::nullopt;
  auto host = HostOf(*parts->authority);
  if (!host) return std::nullopt;
  return ServiceUrl{parts->scheme, IsLoopback(*host)};
}

}  // namespace

bool IsSecureServiceUrl(const std::string& url) {
  auto parsed = Read(url);
  return parsed && (parsed->scheme == "https" || (parsed->scheme == "http" && parsed->loopback));
}

bool IsPlainHttpElsewhere(const std::string& url) {
  if (IsSecureServiceUrl(url)) return false;
  auto parts = Split(url);
  bool otherScheme =
      parts && !parts->scheme.empty() && parts->scheme != "http" && parts->scheme != "https";
  return !otherScheme;
}

std::string RedirectTarget(const std::string& from, const std::string& location) {
  auto base = Split(from);
  auto reference = Split(EncodeLocation(location));
  if (!base || base->scheme.empty() || !base->authority || !reference) return {};
  return Compose(Resolve(*base, *reference));
}

}  // namespace services
