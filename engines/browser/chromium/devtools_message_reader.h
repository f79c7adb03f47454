// The browser process's side of the conversation as whole messages: its stream carries JSON
// texts, each ended by a NUL byte. The reader keeps at most one unfinished message, of at most
// the limit it was made with; a longer one is dropped up to its NUL and counted, so a flood from
// the browser process costs bounded memory and time linear in its size.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace haldor::chromium {

class DevToolsMessageReader {
public:
    explicit DevToolsMessageReader(std::size_t limit) : limit_(limit) {}

    // Adds bytes as they came; `message` gets each message they finish, without its NUL. The
    // view is valid during the call.
    void Feed(const char* bytes, std::size_t size,
              const std::function<void(std::string_view)>& message);

    // Messages dropped for their length so far.
    std::size_t Dropped() const { return dropped_; }

private:
    const std::size_t limit_;
    std::string pending_;
    bool skipping_ = false;  // inside a message already too long: its bytes are not kept
    std::size_t dropped_ = 0;
};

}  // namespace haldor::chromium
