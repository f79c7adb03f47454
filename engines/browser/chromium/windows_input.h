// The window messages a host forwards to a windowless page, as the browser's input events: mouse
// moves, presses, releases and double clicks of the three buttons, the two wheels, and keys down,
// up and typed.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace haldor::chromium {

struct DevToolsInput {
    std::string method;  // "Input.dispatchMouseEvent" or "Input.dispatchKeyEvent"
    nlohmann::json params;
};

// What the messages so far left held: the modifier keys, and the first half of a character that
// came as two.
struct InputState {
    bool shift = false;
    bool control = false;
    bool alt = false;
    char16_t highSurrogate = 0;
};

// The events `message` stands for (none for a message that is no input, and for the first half
// of a character that comes in two messages). Mouse positions are the message's client
// coordinates (signed 16-bit), wheel positions too; a wheel notch of 120 scrolls 120 pixels the
// other way, as pages expect of a wheel turned away from the user.
std::vector<DevToolsInput> InputEventsOf(UINT message, WPARAM wParam, LPARAM lParam,
                                         InputState& state);

}  // namespace haldor::chromium
