#pragma once
// Opening an outside page in the browser: a new tab through window.open, for well-formed http and
// https URLs only (the desktop's check); the new page gets no handle on the game's page. Store
// links are the App Store's on an iPhone or iPad (iPadOS's Safari says it is a Mac, with touch
// points), Play's elsewhere.
#include "platform/url_opener.h"

namespace backends::web {

class WebUrlOpener : public platform::UrlOpener {
 public:
  // False when refused, or when the browser blocked the new tab.
  bool OpenUrl(const std::string& url) override;
  platform::AppStore Store() const override;
};

}  // namespace backends::web
