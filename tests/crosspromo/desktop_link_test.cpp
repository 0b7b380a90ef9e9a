// The desktop URL opener (only well-formed http and https links, handed to the handler as one
// argument without a shell) and the desktop reachability rule, on hand-made interface lists.
#include <gtest/gtest.h>

#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backends/desktop/reachability/desktop_reachability.h"
#include "backends/desktop/url/desktop_url_opener.h"
#include "crosspromo_support.h"
#include "support/case_name.h"

namespace {

namespace fs = std::filesystem;
using backends::desktop::DesktopReachability;
using backends::desktop::DesktopUrlOpener;
using platform::NetworkReachability;

struct UrlCase {
  const char* url;
  bool opened;
};

class WebUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(WebUrlTest, OnlyWellFormedHttpAndHttpsPass) {
  EXPECT_EQ(DesktopUrlOpener::IsWebUrl(GetParam().url), GetParam().opened) << GetParam().url;
}

// The scheme is matched without regard to case, and shell characters such as $( ) and backquotes
// may pass. A host is required, so a lone port, a lone user or empty brackets fail. Spaces and
// control characters, including 0x7f, are refused wherever they stand.
INSTANTIATE_TEST_SUITE_P(
    Urls, WebUrlTest,
    ::testing::Values(
        UrlCase{"https://play.google.com/store/apps/details?id=com.studio.cats", true},
        UrlCase{"HTTP://Example.com", true}, UrlCase{"http://127.0.0.1:8080/a?b=c#d", true},
        UrlCase{"https://[::1]/x", true}, UrlCase{"https://user@host.example/x", true},
        UrlCase{"https://example.com/$(touch%20x);`id`|&", true}, UrlCase{"", false},
        UrlCase{"-https://example.com", false}, UrlCase{"--help", false},
        UrlCase{"file:///etc/passwd", false}, UrlCase{"javascript:alert(1)", false},
        UrlCase{"market://details?id=com.x", false}, UrlCase{"ftp://example.com/x", false},
        UrlCase{"https//example.com", false}, UrlCase{"https://", false},
        UrlCase{"https:///path", false}, UrlCase{"http://:80/x", false},
        UrlCase{"https://user@/x", false}, UrlCase{"https://[]/x", false},
        UrlCase{"https://exa mple.com", false}, UrlCase{"https://example.com/\n--x", false},
        UrlCase{"https://example.com/\t", false}, UrlCase{"https://example.com/\x7f", false}),
    // Numbered, as some URLs differ only in characters a name cannot hold.
    [](const auto& info) {
      return std::to_string(info.index) + "_" + test::CaseName(info.param.url);
    });

class UrlOpenerTest : public ::testing::Test {
 protected:
  // The script writes to a .tmp file and then renames it, so Recorded, which waits for the final
  // name to exist, cannot read a half-written record.
  void SetUp() override {
    // A handler that writes how many arguments it got, and each, to a file.
    std::ofstream(handler) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record.string()
                           << ".tmp'\nmv '" << record.string() << ".tmp' '" << record.string()
                           << "'\n";
    // A file made by ofstream is not executable, so the permission has to be added. The temporary
    // stream above is closed at the end of its statement, which matters because Linux may refuse
    // to execute a file still open for writing.
    fs::permissions(handler, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir); }

  // What the handler was given, once it has run (it runs on its own, so wait for it).
  std::string Recorded() {
    // Waits at most 500 times 10 ms, about 5 seconds. If the handler never ran, ReadFile gives ""
    // and the caller's comparison fails without hanging.
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return crosstest::ReadFile(record);
  }

  // Declared first because the initialisers of `handler` and `record` use it.
  fs::path dir = crosstest::FreshFolder("url-opener");
  fs::path handler = dir / "handler.sh";
  fs::path record = dir / "opened.txt";
  engine::ScopedLogCapture log;
};

// In a shell ${IFS} expands to whitespace, so the embedded commands would work without a literal
// space, which would get the URL refused before it reached the handler.
TEST_F(UrlOpenerTest, HandsTheUrlOverAsOneArgumentThatNoShellReads) {
  // A shell would run what the $(...) and the backquotes hold; the handler must see it as text.
  std::string url = "https://store.example/a?id=1&x=$(touch${IFS}" + (dir / "pwned").string() +
                    ")&y=;`touch${IFS}" + (dir / "pwned2").string() + "`|cat";
  DesktopUrlOpener opener(handler.string());
  ASSERT_TRUE(opener.OpenUrl(url));
  // The leading 1 is the script's argument count: a URL split at "&" or ";" would give a different
  // count or text.
  EXPECT_EQ(Recorded(), "1\n" + url + "\n");
  // Checked after Recorded has waited for the handler, since looking right after OpenUrl could be
  // too early to see a file.
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_FALSE(fs::exists(dir / "pwned2"));
  EXPECT_TRUE(log->Contains("Opening URL: " + url));
}

TEST_F(UrlOpenerTest, RefusedUrlIsLoggedAndStartsNothing) {
  DesktopUrlOpener opener(handler.string());
  for (const char* url : {"file:///etc/passwd", "-https://x.example", "javascript:alert(1)"}) {
    EXPECT_FALSE(opener.OpenUrl(url));
    EXPECT_TRUE(
        log->Contains(std::string("URL refused, only http and https links are opened: ") + url));
  }
  // A handler would run on its own, so its absence can only be judged after giving it some time.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(record));
}

// Although the handler runs separately, a failure to start it still comes back to the caller as
// false.
TEST_F(UrlOpenerTest, MissingHandlerIsAnErrorLine) {
  DesktopUrlOpener opener((dir / "no-such-handler").string());
  EXPECT_FALSE(opener.OpenUrl("https://store.example/x"));
  EXPECT_TRUE(log->Contains("Cannot start " + (dir / "no-such-handler").string()));
}

// One interface of a hand-made list.
struct Interface {
  // The entry holds a pointer to `address` in the same object, so a copied Interface would still
  // point into the original. Both members start zeroed, which leaves ifa_next null and ends the
  // list.
  ifaddrs entry{};
  sockaddr_storage address{};

  Interface(const char* name, unsigned flags, int family) {
    entry.ifa_name = const_cast<char*>(name);
    entry.ifa_flags = flags;
    address.ss_family = static_cast<sa_family_t>(family);
    // Family 0 stands for an interface without an address, which getifaddrs reports as a null
    // ifa_addr. Code that walks the list has to check the pointer before reading the family.
    entry.ifa_addr = family ? reinterpret_cast<sockaddr*>(&address) : nullptr;
  }
};

struct ReachabilityCase {
  const char* name;
  unsigned flags;
  int family;
  NetworkReachability expected;
};

// "eth0_Up_Running_Inet": the interface, its flags and its address family.
std::string ReachabilityName(const ReachabilityCase& c) {
  // The flags are part of the name because several cases share "eth0", and gtest needs unique
  // names within a suite.
  std::string name = c.name;
  if (c.flags & IFF_UP) name += "_Up";
  if (c.flags & IFF_RUNNING) name += "_Running";
  if (c.flags & IFF_LOOPBACK) name += "_Loopback";
  switch (c.family) {
    case AF_INET:
      return name + "_Inet";
    case AF_INET6:
      return name + "_Inet6";
    case AF_PACKET:
      return name + "_Packet";
    case 0:
      return name + "_NoAddress";
    default:
      return name + "_Family" + std::to_string(c.family);
  }
}

class ReachabilityTest : public ::testing::TestWithParam<ReachabilityCase> {};

TEST_P(ReachabilityTest, AnyNonLoopbackInterfaceUpWithAnAddressCounts) {
  // Behind a loopback interface that is always up.
  Interface loopback("lo", IFF_UP | IFF_RUNNING | IFF_LOOPBACK, AF_INET);
  Interface other(GetParam().name, GetParam().flags, GetParam().family);
  // The list is lo, then the interface under test, then null. With loopback in front, a rule that
  // looked only at the first entry would fail the reachable cases.
  loopback.entry.ifa_next = &other.entry;
  EXPECT_EQ(DesktopReachability::FromInterfaces(&loopback.entry), GetParam().expected);
}

// After the two reachable cases, each one breaks a single condition: not running, not up, a
// link-layer address in place of an IP one, no address, or loopback. "lo2" is excluded by its
// flag, as its name differs from the usual "lo".
INSTANTIATE_TEST_SUITE_P(
    Interfaces, ReachabilityTest,
    ::testing::Values(
        ReachabilityCase{"eth0", IFF_UP | IFF_RUNNING, AF_INET,
                         NetworkReachability::ReachableViaLocalAreaNetwork},
        ReachabilityCase{"wlan0", IFF_UP | IFF_RUNNING, AF_INET6,
                         NetworkReachability::ReachableViaLocalAreaNetwork},
        ReachabilityCase{"eth0", IFF_UP, AF_INET, NetworkReachability::NotReachable},
        ReachabilityCase{"eth0", IFF_RUNNING, AF_INET, NetworkReachability::NotReachable},
        ReachabilityCase{"eth0", IFF_UP | IFF_RUNNING, AF_PACKET,
                         NetworkReachability::NotReachable},
        ReachabilityCase{"eth0", IFF_UP | IFF_RUNNING, 0, NetworkReachability::NotReachable},
        ReachabilityCase{"lo2", IFF_UP | IFF_RUNNING | IFF_LOOPBACK, AF_INET,
                         NetworkReachability::NotReachable}),
    [](const auto& info) { return ReachabilityName(info.param); });

TEST(DesktopReachabilityTest, NoInterfacesIsNotReachable) {
  // A null head is an empty list, and it must give an answer without being dereferenced.
  EXPECT_EQ(DesktopReachability::FromInterfaces(nullptr), NetworkReachability::NotReachable);
  // The machine's own list answers without an error line.
  engine::ScopedLogCapture log;
  // The result is ignored because it depends on the machine running the test; only the missing
  // error line is the same everywhere.
  DesktopReachability().internetReachability();
  EXPECT_FALSE(log->Contains("could not be listed"));
}

}  // namespace
