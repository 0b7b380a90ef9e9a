// Which service URLs the SDK clients accept.
#include <gtest/gtest.h>

#include "backends/desktop/http/service_url.h"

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
    EXPECT_EQ(backends::desktop::IsSecureServiceUrl(url), accepted) << url;
  }
}

}  // namespace
