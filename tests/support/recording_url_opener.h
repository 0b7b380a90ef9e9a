#pragma once
// A URL opener for scene tests: keeps the URLs it is asked to open, in order, and opens none.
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
  std::vector<std::string> urls;
};

}  // namespace test
