#include "outputs/cameras_share_message.h"

#include <new>
#include <string>

void AppendLittleEndian(std::vector<BYTE>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<BYTE>(value >> shift));
    }
}

CString ReadRequestText(const BYTE* payload, std::size_t length) {
    std::u16string text;
    for (std::size_t at = 4; at + 1 < length; at += 2) {
        const auto unit = static_cast<char16_t>(payload[at] | payload[at + 1] << 8);
        if (unit == 0) {
            break;
        }
        text.push_back(unit);
    }
    return CString(std::move(text));
}

std::uint32_t ReadLittleEndian(const BYTE* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

ComPtr<CCamerasShareMsg> CCamerasShareMsg::MakeFrame(std::uint32_t first, std::uint32_t second,
                                                     const BYTE* bytes, LONG count) {
    if (bytes == nullptr || count <= 0) {
        return nullptr;
    }
    ComPtr<CCamerasShareMsg> message(new (std::nothrow) CCamerasShareMsg());
    if (!message) {
        return nullptr;
    }
    try {
        message->payload.reserve(static_cast<std::size_t>(count) + 12);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    AppendLittleEndian(message->payload, kCamerasShareFrameTag);
    AppendLittleEndian(message->payload, first);
    AppendLittleEndian(message->payload, second);
    message->payload.insert(message->payload.end(), bytes, bytes + count);
    return message;
}

bool CCamerasShareMsg::IsFrame() const {
    return payload.size() >= 4 && ReadLittleEndian(payload.data()) == kCamerasShareFrameTag;
}
