// Which service URLs the SDK clients accept.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "services/http/service_url.h"

namespace {

using namespace std::string_literals;

TEST(ServiceUrlTest, HttpsAnywhereAndPlainHttpOnlyToThisMachine) {
  struct Case {
    std::string url;
    bool accepted;
  };
  const Case cases[] = {
      {"https://config.studio.example.com/onestroke.json", true},
      {"HTTPS://config.studio.example.com/", true},
      {"http://127.0.0.1:8080/config.json", true},
      {"http://127.1.2.3/", true},
      {"http://localhost:9000/events", true},
      {"http://[::1]:9000/events", true},
      {"http://config.studio.example.com/config.json", false},
      {"http://127.0.0.1.example.com/", false},
      {"http://127.example.com/", false},
      {"http://10.0.0.1/", false},
      {"ftp://127.0.0.1/config.json", false},
      {"file:///etc/passwd", false},
      {"config.studio.example.com/config.json", false},
      {"", false},
      {"https://", false},
      // Scheme in any case; the host exactly as the loopback names and addresses are written.
      {"hTTp://localhost/", true},
      {"HTTP://LOCALHOST/", false},
      {"http://localhost./", false},
      {"http://foo.localhost/", false},
      {"http://[0:0:0:0:0:0:0:1]/", true},
      {"http://[::ffff:127.0.0.1]/", false},
      {"http://[::1]x/", false},
      {"http://[::1/", false},
      {"http://[1:2:3:4:5:6:7:8:9]/", false},
      {"https://[2001:db8::7]:443/", true},
      {"https://[2001:db8:::7]/", false},
      {"http://localhost:/", true},
      {"http://localhost:65536/", false},
      {"http://localhost:8080:8080/", false},
      // Userinfo is not the host, and '@' is read once.
      {"http://localhost@evil.example/", false},
      {"http://127.0.0.1:80@evil.example/", false},
      {"http://studio@localhost:9000/", true},
      {"http://a@b@localhost/", false},
      {"http://[::1]@evil.example/", false},
      {"http://user:p%40ss@127.0.0.1:80/", true},
      {"http://ev[il@localhost/", false},
      {"http://%zz@localhost/", false},
      {"http://localhost#@evil.example/", true},
      {"http://localhost?@evil.example/", true},
      // Forms that readers decode differently are refused, even where they mean this machine.
      {"http://%6c%6fcalhost/", false},
      {"http://[::1%25lo]/", false},
      {"http://127.1/", false},
      {"http://2130706433/", false},
      {"http://0x7f.0.0.1/", false},
      {"http://0127.0.0.1/", false},
      {"http://127.0.0.256/", false},
      {"http://localhost\\@evil.example/", false},
      {"http://evil.example\\localhost/", false},
      {"http://local host/", false},
      {" http://localhost/", false},
      {"http://localhost/\n", false},
      {"http://localhost\t.evil.example/", false},
      {"http://localhost\0@evil.example/"s, false},
      {"http://lócalhost/", false},
      {"http:localhost/", false},
      {"http:/localhost/", false},
      {"http:///localhost/", false},
      {"http://:80/", false},
      {"https://video.example.com/clip ví.mp4", false},
      {"https://video.example.com/ví.mp4", true},
  };
  for (const auto& [url, accepted] : cases) {
    EXPECT_EQ(services::IsSecureServiceUrl(url), accepted) << url;
    // The first URL of a request is refused on the same rule, other schemes left to the client.
    EXPECT_EQ(services::IsPlainHttpElsewhere(url),
              !accepted && !url.starts_with("ftp:") && !url.starts_with("file:"))
        << url;
  }
}

TEST(ServiceUrlTest, RedirectsAreJudgedWhereTheyLead) {
  using services::IsSecureServiceUrl;
  using services::RedirectTarget;
  struct Case {
    const char* from;
    const char* location;
    const char* target;
    bool accepted;
  };
  const Case cases[] = {
      // A downgrade from https to plain http on another host, and on this machine.
      {"https://config.studio.example.com/a.json", "http://config.studio.example.com/a.json",
       "http://config.studio.example.com/a.json", false},
      {"https://config.studio.example.com/a.json", "http://127.0.0.1:8080/a.json",
       "http://127.0.0.1:8080/a.json", true},
      // Relative locations keep the scheme and host they came from.
      {"https://cdn.example.com/v/1.mp4", "/v/2.mp4", "https://cdn.example.com/v/2.mp4", true},
      {"http://127.0.0.1:9000/events", "next?topic=x", "http://127.0.0.1:9000/next?topic=x", true},
      {"http://localhost:9000/a", "//studio.example.com/b", "http://studio.example.com/b", false},
      {"http://localhost:9000/a", "https://studio.example.com/b", "https://studio.example.com/b",
       true},
      {"http://localhost:9000/a", "http://localhost.studio.example.com/b",
       "http://localhost.studio.example.com/b", false},
      {"https://studio.example.com/a", "file:///etc/passwd", "file:///etc/passwd", false},
      // Dot segments, a new query, and bytes that are encoded as curl follows them.
      {"http://localhost:9000/a/b", "./../../c/./d", "http://localhost:9000/c/d", true},
      {"https://cdn.example.com/v/1.mp4?s=1", "?s=2", "https://cdn.example.com/v/1.mp4?s=2", true},
      {"http://localhost:9000/a/b", "../c d?x", "http://localhost:9000/c%20d?x", true},
      {"http://localhost:9000/a", "/v/ví", "http://localhost:9000/v/v%C3%AD", true},
      // Locations that readers resolve differently lead nowhere.
      {"http://localhost:9000/a", "http:evil.example/b", "", false},
      {"http://localhost:9000/a", "localhost:80/b", "", false},
      {"http://localhost:9000/a", "\\\\evil.example/b", "", false},
      {"http://localhost:9000/a", "http://localhost\\@evil.example/", "", false},
      {"http://localhost:9000/a", "/b\tc", "", false},
      {"http://localhost:9000/a", "///evil.example/b", "http:///evil.example/b", false},
      {"http://localhost:9000/a", "http://%6c%6fcalhost/", "http://%6c%6fcalhost/", false},
  };
  for (const Case& c : cases) {
    std::string target = RedirectTarget(c.from, c.location);
    EXPECT_EQ(target, c.target) << c.from << " -> " << c.location;
    EXPECT_EQ(IsSecureServiceUrl(target), c.accepted) << target;
  }
}

// The desktop client hands the URL to curl, and curl follows redirects by itself: a URL the rule
// lets through as plain http must lead curl to this machine too. Checked over URLs put together
// from the pieces that readers disagree on.
TEST(ServiceUrlTest, CurlGoesWhereTheRuleSaysOnEveryUrlItLetsThrough) {
  const char* pieces[] = {"http://",   "HTTP://", "https://",
                          "http:",     "//",      "localhost",
                          "127.0.0.1", "[::1]",   "evil.example",
                          "@",         ":",       "80",
                          "/",         "\\",      "%6c",
                          "%",         "#",       "?",
                          ".",         "..",      "[",
                          "]",         "::",      "1",
                          "0x7f",      "127",     " ",
                          "\t",        ";",       "a"};
  const std::string base = "http://localhost:9000/a/b";
  std::mt19937 random(7);
  using Url = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;
  auto part = [](CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK) return std::string();
    std::string result = text;
    curl_free(text);
    return result;
  };
  int checked = 0;
  for (int i = 0; i < 100'000; ++i) {
    std::string text;
    for (unsigned n = 1 + random() % 7; n > 0; --n) text += pieces[random() % std::size(pieces)];
    Url url(curl_url(), curl_url_cleanup);
    ASSERT_TRUE(url);
    bool redirect = i % 2 == 1;
    if (redirect) {
      // A Location header, read as curl follows one.
      std::string target = services::RedirectTarget(base, text);
      if (!services::IsSecureServiceUrl(target)) continue;
      curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0);
      if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(),
                       CURLU_URLENCODE | CURLU_ALLOW_SPACE | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        continue;
    } else {
      // The first URL of a request, read as curl reads the one it is given.
      if (services::IsPlainHttpElsewhere(text)) continue;
      if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(),
                       CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        continue;
    }
    ++checked;
    std::string scheme = part(url.get(), CURLUPART_SCHEME);
    std::string host = part(url.get(), CURLUPART_HOST);
    bool loopback = host == "localhost" || host == "[::1]" || host.starts_with("127.");
    EXPECT_TRUE(scheme != "http" || loopback) << text << " reaches " << host;
    if (redirect) {
      EXPECT_TRUE(scheme == "http" || scheme == "https") << text;
    }
  }
  EXPECT_GT(checked, 10'000);  // the pieces make enough URLs that get through
}

}  // namespace
