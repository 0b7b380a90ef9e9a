/*
 * Makes the consent panel loadable from a template and its buttons callable by name. The field
 * table ties template keys to the panel's members, and the registration function enters that table
 * together with the panel's named actions. The choice buttons find their panel among their
 * ancestors, while opening goes through the static instance.
 */
#include "game/consent/consent_components.h"

#include <string>

#include "engine/assets/field_table.h"
#include "engine/assets/template_actions.h"
#include "game/consent/consent_panel.h"

namespace game {
namespace {

using nlohmann::json;

// The switch pictures are plain strings in the panel, so they go through `Picture` instead of the
// bare member form.
const engine::FieldTable<ConsentPanel> kConsentPanelFields = {
    {"container", &ConsentPanel::container},
    {"analyticsSwitch", &ConsentPanel::analyticsSwitch},
    {"adsSwitch", &ConsentPanel::adsSwitch},
    engine::Picture<ConsentPanel>("switchOn", &ConsentPanel::switchOn),
    engine::Picture<ConsentPanel>("switchOff", &ConsentPanel::switchOff),
};

}  // namespace

void RegisterConsentComponents(engine::ComponentRegistry& registry) {
  engine::RegisterTable(registry, "ConsentPanel", kConsentPanelFields);
  registry.RegisterAction("ConsentPanel.OnAnalyticsSwitch",
                          engine::OnAncestor(&ConsentPanel::OnAnalyticsSwitch));
  registry.RegisterAction("ConsentPanel.OnAdsSwitch",
                          engine::OnAncestor(&ConsentPanel::OnAdsSwitch));
  registry.RegisterAction("ConsentPanel.OnAcceptAll",
                          engine::OnAncestor(&ConsentPanel::OnAcceptAll));
  registry.RegisterAction("ConsentPanel.OnRefuseAll",
                          engine::OnAncestor(&ConsentPanel::OnRefuseAll));
  registry.RegisterAction("ConsentPanel.OnSave", engine::OnAncestor(&ConsentPanel::OnSave));
  // From anywhere: the settings group opens the panel again.
  registry.RegisterAction("ConsentPanel.Open", engine::WhenFired([] {
                            // The caller need not sit under the panel, and a null `instance` makes
                            // the action do nothing.
                            if (ConsentPanel* panel = ConsentPanel::instance) panel->Open();
                          }));
}

}  // namespace game
