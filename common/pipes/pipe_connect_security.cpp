#include "common/pipes/pipe_connect_security.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/text/number_parse.h"

namespace {

constexpr int kMaxSubAuthorities = 15;
constexpr LONGLONG kMaxDecimalPart = 0xFFFFFFFF;
constexpr std::size_t kMaxHexAuthorityDigits = 12;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c) {
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Digits only: a sign would make a number, but no SID part.
bool IsDecimalPart(std::u16string_view part) {
    LONGLONG value = 0;
    return !part.empty() && IsDigit(part.front()) &&
           ParseWholeInteger(part, 0, kMaxDecimalPart, &value) == WholeNumber::kNumber;
}

bool IsAuthority(std::u16string_view part) {
    if (part.starts_with(u"0x") || part.starts_with(u"0X")) {
        part.remove_prefix(2);
        if (part.empty() || part.size() > kMaxHexAuthorityDigits) {
            return false;
        }
        for (char16_t c : part) {
            if (!IsHexDigit(c)) {
                return false;
            }
        }
        return true;
    }
    return IsDecimalPart(part);
}

}  // namespace

bool IsSidText(const CString& text) {
    std::u16string_view rest(text.GetString(), text.GetLength());
    if (!rest.starts_with(u"S-1-")) {
        return false;
    }
    rest.remove_prefix(4);
    int part = 0;  // 0 is the authority, then the sub-authorities
    for (;;) {
        const std::size_t end = rest.find(u'-');
        const std::u16string_view piece = rest.substr(0, end);
        if (!(part == 0 ? IsAuthority(piece) : IsDecimalPart(piece))) {
            return false;
        }
        if (end == std::u16string_view::npos) {
            return part >= 1;
        }
        if (++part > kMaxSubAuthorities) {
            return false;
        }
        rest.remove_prefix(end + 1);
    }
}

bool PipeSecurity::Build(bool succeeded, std::vector<PipeAccessEntry> entries) {
    if (!m_built) {
        m_built = true;
        m_buildResult = succeeded;
        m_request.entries = std::move(entries);
    }
    return m_buildResult;
}

bool PipeSecurity::InitEveryone() {
    return Build(true, {{kEveryoneSid, GENERIC_READ | GENERIC_WRITE}});
}

bool PipeSecurity::InitLogonSid() {
    // Without a logon SID the build fails, as it does for a token that has none.
    return Build(false, {});
}

bool PipeSecurity::InitCapability(const CString& /*capabilityName*/) {
    // No capability SID can be derived here; the build fails as for a missing derivation.
    return Build(false, {});
}

bool PipeSecurity::InitSidText(const CString& sidText) {
    if (!IsSidText(sidText)) {
        return Build(false, {});
    }
    return Build(true, {{kEveryoneSid, GENERIC_ALL}, {sidText.str(), GENERIC_ALL}});
}

LPSECURITY_ATTRIBUTES PipeSecurity::Attributes() {
    if (!m_buildResult) {
        return nullptr;
    }
    m_attributes.lpSecurityDescriptor = &m_request;
    return &m_attributes;
}
