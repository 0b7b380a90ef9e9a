/*
 * Hands a web link to an outside program. OpenUrl puts the URL through IsWebUrl first and starts
 * nothing when that fails, then spawns the handler and leaves the wait for its end to a detached
 * thread. A true result means that the handler was started, not that a page was shown.
 */
#include "backends/desktop/url/desktop_url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <thread>

#include "platform/log.h"

extern char** environ;

namespace backends::desktop {
namespace {

// Only `text` is lowered, so `prefix` must be given in lower case. The size check comes first
// because std::equal reads prefix.size() characters of `text`.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
           return std::tolower(static_cast<unsigned char>(c)) == lower;
         });
}

}  // namespace

bool DesktopUrlOpener::IsWebUrl(std::string_view url) {
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    // Without the cast, bytes from 0x80 up could be negative as char and count as control
    // characters.
    auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7f;
  });
  if (!clean) return false;
  // The host: what lies between any user information and the port, path, query or fragment.
  std::string_view authority = url.substr(rest, url.find_first_of("/?#", rest) - rest);
  if (size_t at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  // Colons inside brackets belong to the address: "[::1]:80" gives "[::1]". Without a ']' npos + 1
  // wraps to 0, so the host is empty and the URL is refused.
  std::string_view host = !authority.empty() && authority.front() == '['
                              ? authority.substr(0, authority.find(']') + 1)
                              : authority.substr(0, authority.find(':'));
  return !host.empty() && host != "[]";
}

bool DesktopUrlOpener::OpenUrl(const std::string& url) {
  if (!IsWebUrl(url)) {
    platform::Log::Error("URL refused, only http and https links are opened: " + url);
    return false;
  }
  // The URL is one argument of the handler's own process: no shell ever parses it.
  std::string program = handler_;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = handler_.find('/') == std::string::npos
               ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ)
               : posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (rc != 0) {
    platform::Log::Error("Cannot start " + handler_ + " to open a URL: " + std::strerror(rc));
    return false;
  }
  // Reaped in the background, so the game never waits for the browser.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  platform::Log::Info("Opening URL: " + url);
  return true;
}

}  // namespace backends::desktop
