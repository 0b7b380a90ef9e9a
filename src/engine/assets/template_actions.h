#pragma once
// Events bound to named actions in templates ("onClick": "ConsentPanel.OnSave"), and the usual
// ways an action finds the component it runs on.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/component_registry.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {

// Reads the action named by `key` and, once every object of the template exists, adds it to
// `event` as bound for `source`. An unknown name, or an action whose target cannot be found, is a
// fault.
void ReadAction(const nlohmann::json& fields, std::string_view key, GameObject& source,
                Event<>& event, TemplateContext& ctx);

// An action running `method` on the nearest T on the source object or above it.
template <class T>
ActionBinder OnAncestor(void (T::*method)()) {
  return [method](GameObject& source) -> Callback {
    T* target = source.GetComponentInParent<T>();
    if (!target) return {};
    return [target = Ref<T>(target), method] {
      if (T* live = target.get()) (live->*method)();
    };
  };
}

// An action running `run` when it fires (for targets found at that moment, such as a type's one
// instance).
template <class Run>
ActionBinder WhenFired(Run run) {
  return [run](GameObject&) -> Callback { return run; };
}

}  // namespace engine
