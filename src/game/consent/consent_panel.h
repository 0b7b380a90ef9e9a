#pragma once
// ConsentPanel: the small panel that asks the player about analytics and personalised ads. It
// opens by itself at the first launch, over the first level, before anything is recorded or
// requested, and again from the settings group. Both switches start off; one tap accepts or
// refuses all, or the switches are set and saved. Closing without a choice is not possible at
// the first launch; later the back key closes it unchanged.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "game/consent/consent.h"

namespace game {

class ConsentPanel : public engine::Component {
 public:
  static inline ConsentPanel* instance = nullptr;

  engine::Ref<engine::GameObject> container;  // the dimming and the box; active while open
  engine::Ref<engine::Image> analyticsSwitch, adsSwitch;
  std::string switchOn, switchOff;  // the switches' pictures
  ConsentChoice choice;             // what the switches show

  bool isOpen() const { return container && container->activeSelf(); }
  // Opens with the stored choice (both off when none).
  void Open();
  // Closes without a change, once a choice is stored.
  void Close();
  void OnAnalyticsSwitch();
  void OnAdsSwitch();
  void OnAcceptAll() { Decide({true, true}); }
  void OnRefuseAll() { Decide({false, false}); }
  void OnSave() { Decide(choice); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Decide(ConsentChoice decided);
  void ShowSwitches();
};

}  // namespace game
