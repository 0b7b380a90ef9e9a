/*
 * Connects the consent panel to templates through a loader for its references and pictures and a
 * set of named actions for its buttons. The switch and decision actions go to a panel above the
 * object that fires them, while Open goes through ConsentPanel::instance.
 */
#include "game/consent/consent_components.h"

#include <string>

#include "engine/assets/template_actions.h"
#include "engine/assets/template_fields.h"
#include "engine/assets/template_support.h"
#include "game/consent/consent_panel.h"

namespace game {
namespace {

using nlohmann::json;

// A picture field: a resource path that names an existing picture.
void ReadPicture(const json& f, const char* key, std::string& out, engine::TemplateContext& ctx) {
  // The picture is looked up only after the field has been read, so a failed read does not bring a
  // second complaint. A path without a picture stays in `out`.
  if (engine::ReadField(f, key, out, ctx) && ctx.PictureFile(out).empty())
    ctx.Fail("field \"" + std::string(key) + "\" names no picture: \"" + out + "\"");
}

engine::Component* LoadConsentPanel(engine::GameObject& o, const json& f,
                                    engine::TemplateContext& ctx) {
  // Checked before the component is added, so a failed check returns null and leaves no panel on
  // the object.
  if (!engine::CheckFields(
          f, {"container", "analyticsSwitch", "adsSwitch", "switchOn", "switchOff"}, ctx))
    return nullptr;
  auto* panel = o.AddComponent<ConsentPanel>();
  engine::ReadReference(f, "container", panel->container, ctx);
  engine::ReadReference(f, "analyticsSwitch", panel->analyticsSwitch, ctx);
  engine::ReadReference(f, "adsSwitch", panel->adsSwitch, ctx);
  ReadPicture(f, "switchOn", panel->switchOn, ctx);
  ReadPicture(f, "switchOff", panel->switchOff, ctx);
  return panel;
}

}  // namespace

void RegisterConsentComponents(engine::ComponentRegistry& registry) {
  registry.Register("ConsentPanel", engine::WithEnabled(LoadConsentPanel));
  // The two switch actions change only the panel's own copy of the choice; nothing is stored until
  // accept, refuse or save runs.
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
                            // The instance is looked up when the action fires, not at
                            // registration, so it finds the panel that exists then and does
                            // nothing when there is none.
                            if (ConsentPanel* panel = ConsentPanel::instance) panel->Open();
                          }));
}

}  // namespace game
