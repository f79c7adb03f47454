// Reads arbitrary bytes as an automation frame, as the program reads what a client sends. A frame
// that reads must lay out again and read back to the same layout; nothing may read past the
// bytes, and a refusal must name a reason.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/ipc/automation_frame.h"

namespace {

using haldor::ipc::AutomationFrame;
using haldor::ipc::AutomationFrameError;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    AutomationFrame frame;
    const AutomationFrameError error = haldor::ipc::DecodeAutomationFrame(bytes, {}, &frame);
    if (error != AutomationFrameError::kNone) {
        return 0;
    }
    FuzzCheck(frame.arguments.size() <= haldor::ipc::kMaxAutomationArguments);
    haldor::ipc::EncodedAutomationFrame encoded;
    FuzzCheck(haldor::ipc::EncodeAutomationFrame(frame, &encoded) == AutomationFrameError::kNone);
    FuzzCheck(encoded.descriptors.empty());
    AutomationFrame again;
    FuzzCheck(haldor::ipc::DecodeAutomationFrame(encoded.bytes, {}, &again) ==
              AutomationFrameError::kNone);
    haldor::ipc::EncodedAutomationFrame reencoded;
    FuzzCheck(haldor::ipc::EncodeAutomationFrame(again, &reencoded) == AutomationFrameError::kNone);
    FuzzCheck(reencoded.bytes == encoded.bytes);
    return 0;
}
