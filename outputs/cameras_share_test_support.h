// A client of the camera sharing service for tests: writes requests and reads the service's
// frames over a real TCP connection. Test code only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "outputs/cameras_share_message.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/net/tcp_listener.h"
#include "platform/net/tcp_testing.h"

namespace cameras_share_testing {

// `payload` as one frame of the wire: its length, then the bytes.
inline std::vector<BYTE> Framed(const std::vector<BYTE>& payload) {
    std::vector<BYTE> bytes;
    AppendLittleEndian(bytes, static_cast<std::uint32_t>(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

inline std::vector<BYTE> ListRequest() {
    std::vector<BYTE> payload;
    AppendLittleEndian(payload, kCamerasShareListTag);
    return payload;
}

// A request of `tag` carrying `text` in UTF-16LE.
inline std::vector<BYTE> TextRequest(std::uint32_t tag, const std::u16string& text) {
    std::vector<BYTE> payload;
    AppendLittleEndian(payload, tag);
    for (const char16_t unit : text) {
        payload.push_back(static_cast<BYTE>(unit));
        payload.push_back(static_cast<BYTE>(unit >> 8));
    }
    return payload;
}

inline std::vector<BYTE> Subscription(const std::u16string& key) {
    return TextRequest(kCamerasShareSubscribeTag, key);
}

inline std::vector<BYTE> Proof(const std::u16string& secret) {
    return TextRequest(kCamerasShareProofTag, secret);
}

// The service's answer to a proof it took: the tag alone.
inline std::vector<BYTE> ProofTaken() {
    std::vector<BYTE> payload;
    AppendLittleEndian(payload, kCamerasShareProofTag);
    return payload;
}

// The texts of a list reply after its tag, in order: name, key, name, key, ...
inline std::vector<std::u16string> ListTexts(const std::vector<BYTE>& payload) {
    std::vector<std::u16string> texts;
    std::u16string text;
    for (std::size_t at = 4; at + 1 < payload.size(); at += 2) {
        const auto unit = static_cast<char16_t>(payload[at] | payload[at + 1] << 8);
        if (unit == 0) {
            texts.push_back(text);
            text.clear();
        } else {
            text.push_back(unit);
        }
    }
    return texts;
}

class ShareClient {
public:
    explicit ShareClient(WORD port, const char* address = haldor::net::kLoopbackAddress,
                         const char* from = nullptr)
        : socket_(tcp_testing::ConnectTcp(address, port, from)) {}
    ~ShareClient() {
        if (socket_ != nullptr) {
            CloseHandle(socket_);
        }
    }
    ShareClient(const ShareClient&) = delete;
    ShareClient& operator=(const ShareClient&) = delete;

    bool connected() const { return socket_ != nullptr; }

    // Writes all of `bytes`; false when the service closed the connection.
    bool Write(const std::vector<BYTE>& bytes) {
        std::size_t at = 0;
        return haldor::testing::WaitUntil([&] {
                   int error = 0;
                   const int sent = haldor::net::SendTcp(
                       socket_, bytes.data() + at, static_cast<int>(bytes.size() - at), &error);
                   if (sent > 0) {
                       at += static_cast<std::size_t>(sent);
                   }
                   return at == bytes.size() || (sent < 0 && error != WSAEWOULDBLOCK);
               }) &&
               at == bytes.size();
    }
    bool Send(const std::vector<BYTE>& payload) { return Write(Framed(payload)); }
    // Proves the client with `secret`; true when the service took the proof.
    bool Prove(const std::u16string& secret) {
        return Send(Proof(secret)) && Read() == ProofTaken();
    }

    // The next frame's payload; none when the service closed the connection or sent nothing
    // within the real-time limit.
    std::optional<std::vector<BYTE>> Read() {
        BYTE header[4];
        if (!ReadExactly(header, 4)) {
            return std::nullopt;
        }
        std::vector<BYTE> payload(ReadLittleEndian(header));
        if (!ReadExactly(payload.data(), payload.size())) {
            return std::nullopt;
        }
        return payload;
    }

    // Whether the service closed the connection (within the real-time limit).
    bool ClosedByTheService() {
        BYTE byte = 0;
        for (;;) {
            if (WaitForSingleObject(socket_, 20000) != WAIT_OBJECT_0) {
                return false;
            }
            int error = 0;
            const int got = haldor::net::ReceiveTcp(socket_, &byte, 1, &error);
            if (got == 0 || (got < 0 && error != WSAEWOULDBLOCK)) {
                return true;
            }
        }
    }

private:
    bool ReadExactly(BYTE* into, std::size_t length) {
        std::size_t at = 0;
        while (at < length) {
            if (WaitForSingleObject(socket_, 20000) != WAIT_OBJECT_0) {
                return false;
            }
            int error = 0;
            const int got =
                haldor::net::ReceiveTcp(socket_, into + at, static_cast<int>(length - at), &error);
            if (got == 0 || (got < 0 && error != WSAEWOULDBLOCK)) {
                return false;
            }
            at += got > 0 ? static_cast<std::size_t>(got) : 0;
        }
        return true;
    }

    HANDLE socket_;
};

}  // namespace cameras_share_testing
