// Reads arbitrary bytes as the browser process's stream, as the browser component reads what
// Chromium sends: whole messages are split off at NUL bytes within the length limit and parsed.
// Nothing may keep more than the limit, a parsed message is a reply or an event with an object
// as its payload, and what a page sends as a call reads as one or is refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engines/browser/chromium/devtools_message.h"
#include "engines/browser/chromium/devtools_message_reader.h"
#include "engines/browser/chromium/page_call_bridge.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kLimit = 4096;
    haldor::chromium::DevToolsMessageReader reader(kLimit);
    // Fed in pieces, as reads cut the stream.
    const auto* bytes = reinterpret_cast<const char*>(data);
    for (std::size_t at = 0; at < size; at += 97) {
        reader.Feed(bytes + at, std::min<std::size_t>(97, size - at), [](std::string_view text) {
            FuzzCheck(text.size() <= kLimit);
            const auto message = haldor::chromium::ParseDevToolsMessage(text);
            if (message) {
                FuzzCheck(message->payload.is_object());
                FuzzCheck(message->id.has_value() || !message->method.empty());
            }
        });
    }
    std::u16string name;
    haldor::chromium::PageCallArguments arguments;
    if (SUCCEEDED(
            haldor::chromium::ReadPageCall(std::string_view(bytes, size), &name, &arguments))) {
        FuzzCheck(static_cast<std::size_t>(arguments.Count()) <= size);
    }
    return 0;
}
