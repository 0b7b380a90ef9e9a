#pragma once
// The success event of one rewarded request: parameterless listeners, called in the order
// added each time the event is invoked.
#include <memory>

#include "engine/core/event.h"

namespace game {

using SuccessEvent = engine::Event<>;
using SuccessEventPtr = std::shared_ptr<SuccessEvent>;

}  // namespace game
