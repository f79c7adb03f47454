#include "control/automation/failed_call_log.h"

#include <string>

#include "common/util/debug_log.h"
#include "platform/base/hresult_text.h"
#include "platform/com/error_info.h"

namespace {

// The longest part of a key or function name a line shows.
constexpr std::size_t kMaxShownName = 200;

std::u16string AskedWithName(std::u16string_view asked, const DISPPARAMS* parameters) {
    std::u16string text(asked);
    if (parameters == nullptr || parameters->cArgs == 0) {
        return text;
    }
    const BSTR name = ArgumentText(Argument(parameters, 0));
    if (name != nullptr) {
        const std::u16string_view shown(name, SysStringLen(name));
        text += u' ';
        text += shown.substr(0, kMaxShownName);
        if (shown.size() > kMaxShownName) {
            text += u"...";
        }
    }
    return text;
}

// The words a user types for the member: haldorctl's own where it has them.
std::u16string_view Asked(const TypeLibraryMember& member) {
    const bool put = member.kind == DISPATCH_PROPERTYPUT;
    if (member.name == u"Property") {
        return put ? u"set" : u"get";
    }
    if (member.name == u"CallFunc") {
        return u"call";
    }
    return member.name;
}

}  // namespace

void LogFailedAutomationCall(std::u16string_view object, const TypeLibraryMember& member,
                             const DISPPARAMS* parameters, HRESULT hr) {
    const std::u16string why = haldor::com::TakeFailureDescription();
    const std::u16string asked = AskedWithName(Asked(member), parameters);
    const std::string meaning(HresultMeaning(hr));
    const std::u16string objectText(object);
    if (why.empty()) {
        WriteDebugLogF(u"automation: %s: %s: 0x%08X (%hs)\n", objectText.c_str(), asked.c_str(),
                       static_cast<UINT>(hr), meaning.c_str());
        return;
    }
    WriteDebugLogF(u"automation: %s: %s: 0x%08X (%hs): %s\n", objectText.c_str(), asked.c_str(),
                   static_cast<UINT>(hr), meaning.c_str(), why.c_str());
    haldor::com::FailBecause(hr, why);
}
