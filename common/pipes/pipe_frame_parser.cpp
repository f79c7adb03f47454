// Taking received frame bodies apart (CJXPipesConn::OnFrame). Bodies come from another
// process: every offset is checked against the body's length, and a malformed body is dropped
// without a callback and without dropping the link.
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "common/pipes/pipe_connection.h"
#include "platform/ipc/sections.h"

namespace {

// The byte offset of the first 16-bit zero unit at `from`, `from` + 2, ... that lies wholly
// before `end`; nothing when there is none.
std::optional<UINT> FindNulUnit(const BYTE* bytes, UINT from, UINT end) {
    for (UINT offset = from; offset + 1 < end; offset += 2) {
        if (bytes[offset] == 0 && bytes[offset + 1] == 0) {
            return offset;
        }
    }
    return std::nullopt;
}

// The acknowledgement of a consumed section: the tag, then the name with its NUL.
void SendSectionAck(CJXPipesConn& connection, const BYTE* name, UINT nameBytesWithNul) {
    ComPtr<CJXPipesMsg> ack(new (std::nothrow) CJXPipesMsg);
    if (!ack) {
        return;
    }
    const UINT size = 4 + nameBytesWithNul;
    std::unique_ptr<BYTE[]> body(new (std::nothrow) BYTE[size]);
    if (!body) {
        return;
    }
    StoreLittleEndian32(body.get(), PIPE_TAG_MSGA);
    std::memcpy(body.get() + 4, name, nameBytesWithNul);
    if (SUCCEEDED(ack->SetBody(body.get(), size))) {
        // A full queue refuses it like any message; the peer then never hears of this section.
        connection.Send(ack.Get());
    }
}

}  // namespace

HRESULT CJXPipesConn::OnFrame(const BYTE* body, UINT length) {
    if (body == nullptr || length < 4) {
        return S_OK;
    }
    const DWORD tag = LoadLittleEndian32(body);
    if (tag != PIPE_TAG_MSG && tag != PIPE_TAG_MSG2) {
        // PIPE_TAG_MSGA tells that the peer consumed a section; no section is ever ours to free.
        return S_OK;
    }
    const std::optional<UINT> headerNul = FindNulUnit(body, 4, length);
    if (!headerNul) {
        return S_OK;
    }
    // The receive buffer is aligned, and the header starts 4 bytes into it.
    const auto* header = reinterpret_cast<const WCHAR*>(body + 4);
    const UINT payloadOffset = *headerNul + 2;
    const UINT payloadLength = length - payloadOffset;
    const BYTE* payload = payloadLength != 0 ? body + payloadOffset : nullptr;
    if (tag == PIPE_TAG_MSG) {
        return OnMessage(header, payload, payloadLength);
    }

    if (payloadLength < 4) {
        return OnMessage(header, nullptr, 0);
    }
    const DWORD sectionSize = LoadLittleEndian32(payload);
    const std::optional<UINT> nameNul = FindNulUnit(payload, 4, payloadLength);
    if (!nameNul || *nameNul == 4) {
        return OnMessage(header, nullptr, 0);
    }
    // The payload starts at an even offset, so the name is aligned too.
    const auto* name = reinterpret_cast<const WCHAR*>(payload + 4);
    HRESULT result = S_OK;
    HANDLE section = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
    if (section == nullptr) {
        LogWin32Failure(u"MOpen", GetLastError());
        result = OnMessage(header, nullptr, 0);
    } else {
        // A copy of the first S bytes, not a view: the peer could shrink the section while
        // OnMessage reads it, and reading a view past the section's end would kill this
        // process. A size larger than the section fails here.
        std::vector<BYTE> bytes;
        const bool read = ReadSection(section, sectionSize, &bytes);
        if (!read) {
            LogWin32Failure(u"MOpenMap", GetLastError());
        }
        CloseHandle(section);
        result =
            read ? OnMessage(header, bytes.data(), sectionSize) : OnMessage(header, nullptr, 0);
    }
    SendSectionAck(*this, payload + 4, *nameNul - 4 + 2);
    return result;
}
