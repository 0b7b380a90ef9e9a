#pragma once
// A URL opener for scene tests: keeps the URLs it is asked to open, in order, and opens none; its
// system's store is `store`.
#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace test {

class RecordingUrlOpener : public platform::UrlOpener {
 public:
  bool OpenUrl(const std::string& url) override {
    urls.push_back(url);
    return true;
  }
  platform::AppStore Store() const override { return store; }
  std::vector<std::string> urls;
  platform::AppStore store = platform::AppStore::Play;
};

}  // namespace test
