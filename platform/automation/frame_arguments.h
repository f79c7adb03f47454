// Reading the arguments of a frame that arrived, as both ends of the automation transport do:
// every read checks the argument is there and has the type expected, since the peer may have
// sent anything.
#pragma once

#include <cstddef>
#include <variant>

#include "platform/base/guid.h"
#include "platform/base/guid_text.h"
#include "platform/base/hresult.h"
#include "platform/ipc/automation_frame.h"

namespace haldor::automation {

// Argument `index` when it is a T; null otherwise.
template <class T>
const T* ArgumentAt(const ipc::AutomationFrame& frame, std::size_t index) {
    return index < frame.arguments.size() ? std::get_if<T>(&frame.arguments[index]) : nullptr;
}

// A GUID argument in registry form; false for anything else.
inline bool GuidAt(const ipc::AutomationFrame& frame, std::size_t index, GUID* guid) {
    const auto* text = ArgumentAt<ipc::AutomationText>(frame, index);
    return text != nullptr && *text && SUCCEEDED(IIDFromString((*text)->c_str(), guid));
}

// The HRESULT a reply carries first; RPC_E_INVALIDMETHOD for a reply without one.
inline HRESULT ReplyResult(const ipc::AutomationFrame& reply) {
    const auto* hr = ArgumentAt<std::int32_t>(reply, 0);
    return hr == nullptr ? RPC_E_INVALIDMETHOD : static_cast<HRESULT>(*hr);
}

}  // namespace haldor::automation
