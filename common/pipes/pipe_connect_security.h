// The access a pipe server asks for its instances, chosen by its security mode.
//
// Here a pipe is always reachable by this user only (platform/ipc/named_pipes.h); the request
// built here is handed to CreateNamedPipeW, which records it but never grants it to anyone
// else. Modes that would open a pipe to Everyone thus get the owner-only form.
#pragma once

#include "platform/base/types.h"
#include "platform/ipc/named_pipes.h"
#include "platform/ipc/pipe_access.h"
#include "platform/kernel/handles.h"
#include "platform/text/cstring.h"

// Everyone, as a SID text.
inline constexpr const WCHAR* kEveryoneSid = u"S-1-1-0";

// The access request for one instance being created; it lives only while the instance is
// created. The Init functions share one build: only the first call builds, and every later
// call answers its result.
class PipeSecurity {
public:
    PipeSecurity() = default;
    PipeSecurity(const PipeSecurity&) = delete;
    PipeSecurity& operator=(const PipeSecurity&) = delete;

    // Mode 0: Everyone with GENERIC_READ and GENERIC_WRITE.
    bool InitEveryone();
    // Mode 1 would grant the logon SID, ALL APPLICATION PACKAGES and Everyone 0x101F0001 each.
    // Processes here belong to no logon session, so there is no logon SID and this fails.
    bool InitLogonSid();
    // Mode 2: Everyone and the capability's SID, each with GENERIC_ALL. App-container
    // capabilities do not exist here, so no capability SID can be derived and this fails.
    bool InitCapability(const CString& capabilityName);
    // Mode 3: Everyone and the SID given as text, each with GENERIC_ALL; fails for a text that
    // is not a SID (IsSidText).
    bool InitSidText(const CString& sidText);

    // The attributes for CreateNamedPipeW: null (the default security) unless a build
    // succeeded.
    LPSECURITY_ATTRIBUTES Attributes();
    const PipeAccessRequest& Request() const { return m_request; }

private:
    bool Build(bool succeeded, std::vector<PipeAccessEntry> entries);

    SECURITY_ATTRIBUTES m_attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    PipeAccessRequest m_request;
    bool m_built = false;
    bool m_buildResult = false;
};

// True when `text` is a SID in its text form: "S-1-", the identifier authority (decimal below
// 2^32, or "0x" and up to 12 hexadecimal digits), then 1 to 15 sub-authorities, each decimal
// below 2^32. Aliases such as "WD" are not taken.
bool IsSidText(const CString& text);
