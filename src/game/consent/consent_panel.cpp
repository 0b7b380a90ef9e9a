/*
 * Holds a working copy of the choice, mirrors it on the two switches and commits it through
 * Consent only in Decide.
 */
#include "game/consent/consent_panel.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace game {

void ConsentPanel::Awake() {
  if (!instance) instance = this;
  // Runs before the panel decides whether to ask, so a returning player's choice reaches the SDKs
  // without the panel opening.
  Consent::Apply(world());
  if (Consent::Chosen()) {
    if (container) container->SetActive(false);
  } else {
    Open();
  }
}

void ConsentPanel::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ConsentPanel::Open() {
  // Reloading the stored choice discards switch changes that an earlier Close left unsaved.
  choice = Consent::Choice();
  ShowSwitches();
  if (container) container->SetActive(true);
  engine::Log::Info("Consent: asking about analytics and personalised ads");
}

void ConsentPanel::Close() {
  if (!Consent::Chosen()) return;
  if (container) container->SetActive(false);
}

void ConsentPanel::OnAnalyticsSwitch() {
  choice.analytics = !choice.analytics;
  ShowSwitches();
}

void ConsentPanel::OnAdsSwitch() {
  choice.personalisedAds = !choice.personalisedAds;
  ShowSwitches();
}

void ConsentPanel::Decide(ConsentChoice decided) {
  choice = decided;
  ShowSwitches();
  // Stores the choice and updates the SDKs before the container is hidden.
  Consent::Choose(world(), decided);
  if (container) container->SetActive(false);
}

void ConsentPanel::ShowSwitches() {
  if (analyticsSwitch) analyticsSwitch->sprite = choice.analytics ? switchOn : switchOff;
  if (adsSwitch) adsSwitch->sprite = choice.personalisedAds ? switchOn : switchOff;
}

}  // namespace game
