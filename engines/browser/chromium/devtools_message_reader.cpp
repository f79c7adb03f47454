#include "engines/browser/chromium/devtools_message_reader.h"

#include <cstring>

namespace haldor::chromium {

void DevToolsMessageReader::Feed(const char* bytes, std::size_t size,
                                 const std::function<void(std::string_view)>& message) {
    while (size > 0) {
        const auto* end = static_cast<const char*>(std::memchr(bytes, '\0', size));
        const std::size_t piece = end != nullptr ? static_cast<std::size_t>(end - bytes) : size;
        if (!skipping_) {
            if (pending_.size() + piece > limit_) {
                skipping_ = true;
                std::string().swap(pending_);
            } else if (end != nullptr && pending_.empty()) {
                // The common case: a whole message within one read, handed on without a copy.
                message(std::string_view(bytes, piece));
            } else {
                pending_.append(bytes, piece);
                if (end != nullptr) {
                    message(pending_);
                    pending_.clear();
                }
            }
        }
        if (end == nullptr) {
            return;
        }
        if (skipping_) {
            skipping_ = false;
            ++dropped_;
        }
        bytes += piece + 1;
        size -= piece + 1;
    }
}

}  // namespace haldor::chromium
