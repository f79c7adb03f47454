#include "app/haldorctl_output.h"

#include <cstdio>
#include <type_traits>
#include <variant>

#include "platform/text/convert.h"

namespace haldorctl {
namespace {

struct HresultName {
    HRESULT hr;
    std::string_view text;
};

constexpr HresultName kHresultNames[] = {
    {S_OK, "success"},
    {S_FALSE, "success, nothing done"},
    {E_NOTIMPL, "not implemented"},
    {E_NOINTERFACE, "no such interface"},
    {E_POINTER, "invalid pointer"},
    {E_ABORT, "aborted"},
    {E_FAIL, "unspecified failure"},
    {E_UNEXPECTED, "unexpected failure"},
    {E_ACCESSDENIED, "access denied"},
    {E_HANDLE, "invalid handle"},
    {E_OUTOFMEMORY, "out of memory"},
    {E_INVALIDARG, "invalid argument"},
    {REGDB_E_CLASSNOTREG, "class not registered"},
    {CO_E_SERVER_EXEC_FAILURE, "the program could not be started"},
    {MK_E_UNAVAILABLE, "no such object is running"},
    {RPC_E_DISCONNECTED, "the program went away"},
    {RPC_E_TIMEOUT, "no answer in time"},
    {RPC_E_INVALIDMETHOD, "not handled"},
    {DISP_E_MEMBERNOTFOUND, "no such member"},
    {DISP_E_UNKNOWNNAME, "unknown name"},
    {DISP_E_TYPEMISMATCH, "type mismatch"},
    {DISP_E_BADPARAMCOUNT, "wrong number of arguments"},
    {CONNECT_E_NOCONNECTION, "no such connection"},
    {CONNECT_E_ADVISELIMIT, "too many event sinks on one connection"},
    {HRESULT_FROM_WIN32(ERROR_PIPE_BUSY),
     "the program serves as many clients as it takes; try again later"},
    {HRESULT_FROM_WIN32(ERROR_TIMEOUT), "the program closed the connection, which stayed idle"},
    {HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA),
     "this connection holds as many studios as one may"},
    {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "file not found"},
    {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "path not found"},
    {HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS), "already exists"},
    {HRESULT_FROM_WIN32(ERROR_DISK_FULL), "disk full"},
    {HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE), "file too large"},
    {HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "invalid data"},
};

bool NeedsQuotes(std::u16string_view text) {
    if (text.empty()) {
        return true;
    }
    for (const char16_t c : text) {
        if (c <= u' ' || c == u'"' || c == u'\\' || c == 0x7F) {
            return true;
        }
    }
    return false;
}

std::string Quoted(std::u16string_view text) {
    std::string word = "\"";
    const std::string utf8 = Utf16ToUtf8(text);
    for (const char c : utf8) {
        switch (c) {
            case '"':
                word += "\\\"";
                break;
            case '\\':
                word += "\\\\";
                break;
            case '\n':
                word += "\\n";
                break;
            case '\r':
                word += "\\r";
                break;
            case '\t':
                word += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escaped[5];
                    std::snprintf(escaped, sizeof escaped, "\\x%02X",
                                  static_cast<unsigned char>(c));
                    word += escaped;
                } else {
                    word += c;
                }
        }
    }
    return word + "\"";
}

std::string Word(std::u16string_view text) {
    return NeedsQuotes(text) ? Quoted(text) : Utf16ToUtf8(text);
}

std::string TextWord(const haldor::ipc::AutomationText& text) {
    return Word(text ? std::u16string_view(*text) : std::u16string_view());
}

std::string TypeName(VARTYPE type) {
    switch (type) {
        case VT_BSTR:
            return "BSTR";
        case VT_I4:
            return "I4";
        case VT_UI4:
            return "UI4";
        case VT_UI8:
            return "UI8";
        case VT_BOOL:
            return "BOOL";
        case VT_R8:
            return "R8";
        case VT_UNKNOWN:
            return "IUnknown";
        case VT_ARRAY | VT_BSTR:
            return "BSTR[]";
        default:
            return "VT" + std::to_string(type);
    }
}

std::string_view AccessName(WORD access) {
    switch (access) {
        case DISPATCH_PROPERTYGET:
            return "get";
        case DISPATCH_PROPERTYPUT:
            return "put";
        default:
            return "method";
    }
}

}  // namespace

std::string HresultText(HRESULT hr) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    std::string_view meaning = "unknown failure";
    for (const HresultName& name : kHresultNames) {
        if (name.hr == hr) {
            meaning = name.text;
        }
    }
    return std::string(code) + " (" + std::string(meaning) + ")";
}

std::string FailureLine(std::string_view what, HRESULT hr) {
    return "haldorctl: " + std::string(what) + ": " + HresultText(hr) + "\n";
}

std::string ValueText(const haldor::ipc::AutomationValue& value) {
    if (const auto* text = std::get_if<haldor::ipc::AutomationText>(&value)) {
        return *text ? Utf16ToUtf8(**text) : std::string();
    }
    return ValueWord(value);
}

std::string ValueWord(const haldor::ipc::AutomationValue& value) {
    using namespace haldor::ipc;
    return std::visit(
        [](const auto& alternative) -> std::string {
            using T = std::decay_t<decltype(alternative)>;
            if constexpr (std::is_same_v<T, AutomationEmpty>) {
                return "(empty)";
            } else if constexpr (std::is_same_v<T, AutomationNull>) {
                return "(null)";
            } else if constexpr (std::is_same_v<T, AutomationText>) {
                return TextWord(alternative);
            } else if constexpr (std::is_same_v<T, bool>) {
                return alternative ? "true" : "false";
            } else if constexpr (std::is_same_v<T, double>) {
                char number[32];
                std::snprintf(number, sizeof number, "%.17g", alternative);
                return number;
            } else if constexpr (std::is_same_v<T, AutomationObjectId>) {
                return "object:" + std::to_string(alternative.id);
            } else if constexpr (std::is_same_v<T, AutomationTextArray>) {
                std::string words = "[";
                for (const AutomationText& element : alternative.elements) {
                    words += (words.size() > 1 ? " " : "") + TextWord(element);
                }
                return words + "]";
            } else if constexpr (std::is_same_v<T, AutomationDescriptor>) {
                return "(descriptor)";
            } else {
                return std::to_string(alternative);
            }
        },
        value);
}

std::string EventLine(std::u16string_view name,
                      const std::vector<haldor::ipc::AutomationValue>& arguments) {
    std::string line = Word(name);
    for (const haldor::ipc::AutomationValue& argument : arguments) {
        line += ' ';
        line += ValueWord(argument);
    }
    return line + "\n";
}

std::string MemberLine(const haldor::automation::RemoteMember& member) {
    std::string line = Word(member.interfaceName) + "." + Word(member.name) + " " +
                       std::string(AccessName(member.access)) + "(";
    std::string returned;
    bool first = true;
    for (const auto& param : member.params) {
        if (param.retval) {
            returned = ": " + TypeName(param.type);
            continue;
        }
        line += (first ? "" : ", ") + Word(param.name) + ": " + TypeName(param.type);
        first = false;
    }
    return line + ")" + returned + "\n";
}

}  // namespace haldorctl
