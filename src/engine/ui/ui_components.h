#pragma once
// Template loaders of the UI components (RectTransform, Canvas, CanvasScaler, Image, RawImage,
// Text, CanvasGroup, Button, RectMask2D); their fields are listed in docs/templates.md.
#include "engine/assets/component_registry.h"

namespace engine {

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace engine
