#pragma once
// Opening an outside page (a store page, the studio's pages) with the system's handler: the
// browser, or the matching app. The caller never waits for the page.
#include <string>
#include <string_view>

namespace platform {

// The app store a store link is for: Google Play, or Apple's App Store.
enum class AppStore { Play, Apple };

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Hands `url` to the system. Only well-formed http and https URLs are opened; anything else is
  // refused with an error line. False when refused or when the handler could not be started.
  virtual bool OpenUrl(const std::string& url) = 0;
  // The store the player's system installs apps from: Apple's on an iPhone or iPad; Play (the
  // desktop's links) elsewhere.
  virtual AppStore Store() const { return AppStore::Play; }
};

// The store link for the player's system: `appStoreUrl` where the App Store is the system's store
// and the link is known, else `playUrl`.
inline std::string_view StoreLink(const UrlOpener& opener, std::string_view playUrl,
                                  std::string_view appStoreUrl) {
  return opener.Store() == AppStore::Apple && !appStoreUrl.empty() ? appStoreUrl : playUrl;
}

}  // namespace platform
