// Which service URLs the SDK clients accept.
#include <gtest/gtest.h>

#include "services/http/service_url.h"

namespace {

TEST(ServiceUrlTest, HttpsAnywhereAndPlainHttpOnlyToThisMachine) {
  struct Case {
    const char* url;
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
  };
  for (const auto& [url, accepted] : cases) {
    EXPECT_EQ(services::IsSecureServiceUrl(url), accepted) << url;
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
  };
  for (const Case& c : cases) {
    std::string target = RedirectTarget(c.from, c.location);
    EXPECT_EQ(target, c.target) << c.from << " -> " << c.location;
    EXPECT_EQ(IsSecureServiceUrl(target), c.accepted) << target;
  }
}

}  // namespace
