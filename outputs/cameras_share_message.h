// The messages of the camera sharing protocol. Both ways the stream is a series of frames, each
// a 32-bit little-endian payload length and the payload, which starts with a 32-bit
// little-endian tag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

// "tsil": a client's list request, and the service's list of cameras.
inline constexpr std::uint32_t kCamerasShareListTag = 0x6C697374;
// "csbs": a client's subscription to one camera; the reply repeats it.
inline constexpr std::uint32_t kCamerasShareSubscribeTag = 0x73627363;
// "mrfv": one frame of a subscribed camera.
inline constexpr std::uint32_t kCamerasShareFrameTag = 0x7666726D;
// "htua": a client's proof that it belongs, the service's secret as UTF-16LE text after the tag;
// the service answers the tag alone, or closes the connection. A client proves itself first:
// until then any other request closes the connection.
inline constexpr std::uint32_t kCamerasShareProofTag = 0x61757468;

// One payload, shared by every connection that sends it.
class CCamerasShareMsg : public ComObject<IUnknown> {
public:
    // A frame message: the tag, the two values the frame came with, then the frame's bytes.
    // Null when `bytes` is none, `count` is not positive or memory runs out.
    static ComPtr<CCamerasShareMsg> MakeFrame(std::uint32_t first, std::uint32_t second,
                                              const BYTE* bytes, LONG count);

    bool IsFrame() const;

    std::vector<BYTE> payload;
};

// The UTF-16LE text after the tag of a request (an odd byte ignored), up to its first NUL.
CString ReadRequestText(const BYTE* payload, std::size_t length);
// Appends `value` little-endian.
void AppendLittleEndian(std::vector<BYTE>& bytes, std::uint32_t value);
// The little-endian value at `bytes`.
std::uint32_t ReadLittleEndian(const BYTE* bytes);
