/*
 * Keeps the choice as one integer preference and passes it to whichever SDKs the world's devices
 * provide. Choose stores first and then calls Apply, which reads the value back, so the SDKs get
 * what was stored.
 */
#include "game/consent/consent.h"

#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/storage/prefs.h"
#include "platform/ad_sdk.h"
#include "platform/analytics.h"
#include "platform/attribution.h"
#include "platform/social.h"

namespace game {

namespace {
constexpr int32_t kAnalytics = 1, kPersonalisedAds = 2;
}

bool Consent::Chosen() {
  // The default of -1 means nothing is stored, because 0 is a real choice: both refused. The valid
  // range is 0 to 3, and a value outside it counts as not chosen.
  const int32_t stored = engine::Prefs::GetInt(Key, -1);
  return stored >= 0 && stored <= (kAnalytics | kPersonalisedAds);
}

ConsentChoice Consent::Choice() {
  if (!Chosen()) return {};
  const int32_t stored = engine::Prefs::GetInt(Key);
  return {(stored & kAnalytics) != 0, (stored & kPersonalisedAds) != 0};
}

void Consent::Choose(engine::World& world, ConsentChoice choice) {
  engine::Prefs::SetInt(
      Key, (choice.analytics ? kAnalytics : 0) | (choice.personalisedAds ? kPersonalisedAds : 0));
  engine::Log::Info(std::string("Consent: analytics ") + (choice.analytics ? "on" : "off") +
                    ", personalised ads " + (choice.personalisedAds ? "on" : "off"));
  Apply(world);
}

void Consent::Apply(engine::World& world) {
  const ConsentChoice choice = Choice();
  auto& devices = world.Service<engine::Devices>();
  if (auto* analytics = devices.Get<platform::Analytics>())
    analytics->SetCollectionEnabled(choice.analytics);
  if (auto* attribution = devices.Get<platform::Attribution>())
    attribution->SetTrackingEnabled(choice.analytics);
  if (auto* social = devices.Get<platform::SocialSdk>())
    social->SetTrackingEnabled(choice.analytics);
  // A stored refusal passes false, while a missing choice makes no call at all.
  if (auto* ads = devices.Get<platform::AdSdk>(); ads && Chosen())
    ads->SetConsent(choice.personalisedAds);
}

}  // namespace game
