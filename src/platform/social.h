#pragma once
// Social SDK: the game only initialises it and reports the app's activation.
#include <functional>

namespace platform {

class SocialSdk {
 public:
  using InitComplete = std::function<void()>;
  // Called when the SDK covers the game with its own screen (false) and gives it back (true).
  using HideApp = std::function<void(bool isGameShown)>;

  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // Initialises the SDK; onInitComplete runs on the main thread once it is ready.
  virtual void Init(InitComplete onInitComplete, HideApp onHideApp) = 0;
  // Reports that the app was opened (an install or a session for the social network).
  virtual void ActivateApp() = 0;
  // The player's consent to analytics. Off until the player has agreed: while it is off,
  // ActivateApp reports nothing.
  virtual void SetTrackingEnabled(bool enabled) = 0;
};

}  // namespace platform
