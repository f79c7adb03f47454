// An events sink for the tests: records every Invoke the events connection makes, with its
// arguments as they arrive (last first), and can run a test's action inside the call.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/dispatch.h"
#include "platform/com/type_library.h"
#include "platform/com/variant.h"

namespace haldor::testing {

struct RecordedArgument {
    VARTYPE type = VT_EMPTY;
    bool nullText = false;  // a VT_BSTR whose BSTR is null
    std::u16string text;    // VT_BSTR
    ULONGLONG number = 0;   // VT_I4 (as its 32 bits), VT_UI4, VT_UI8
    bool operator==(const RecordedArgument&) const = default;
};

inline RecordedArgument TextArgument(const char16_t* text) {
    return text == nullptr ? RecordedArgument{VT_BSTR, true, u"", 0}
                           : RecordedArgument{VT_BSTR, false, text, 0};
}
inline RecordedArgument NumberArgument(VARTYPE type, ULONGLONG number) {
    return RecordedArgument{type, false, u"", number};
}

struct RecordedCall {
    DISPID id = 0;
    bool nullInterfaceId = false;
    LCID locale = 0;
    WORD flags = 0;
    UINT namedArguments = 0;
    bool namedIdsGiven = false;
    std::vector<RecordedArgument> arguments;  // as in DISPPARAMS: the last argument first
};

class RecordingEventSink : public ComObject<IDispatch> {
public:
    // What Invoke answers.
    HRESULT answer = S_OK;
    // Run inside each Invoke, after the call is recorded.
    std::function<void(const RecordedCall&)> onInvoke;

    std::vector<RecordedCall> Calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::size_t CallCount() {
        std::lock_guard lock(m_mutex);
        return m_calls.size();
    }

    HRESULT GetTypeInfoCount(UINT* count) override { return TableTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override {
        return TableTypeInfo(typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO*, UINT*) override {
        RecordedCall call{id,    reserved == IID_NULL,   locale,
                          flags, parameters->cNamedArgs, parameters->rgdispidNamedArgs != nullptr,
                          {}};
        for (UINT i = 0; i < parameters->cArgs; ++i) {
            call.arguments.push_back(Record(parameters->rgvarg[i]));
        }
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back(call);
        }
        // A result the caller must clear: a leak shows when it does not.
        if (result != nullptr) {
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocString(u"answer");
        }
        if (onInvoke) {
            onInvoke(call);
        }
        return answer;
    }

private:
    static RecordedArgument Record(const VARIANT& value) {
        RecordedArgument argument;
        argument.type = value.vt;
        if (value.vt == VT_BSTR) {
            argument.nullText = value.bstrVal == nullptr;
            if (value.bstrVal != nullptr) {
                argument.text.assign(value.bstrVal, SysStringLen(value.bstrVal));
            }
        } else if (value.vt == VT_I4 || value.vt == VT_UI4) {
            argument.number = value.ulVal;
        } else if (value.vt == VT_UI8) {
            argument.number = value.ullVal;
        }
        return argument;
    }

    std::mutex m_mutex;
    std::vector<RecordedCall> m_calls;
};

}  // namespace haldor::testing
