// Stand-ins for the two ends of script calls in the tests: a client's host context and callback
// object (array-of-BSTR side) and a program callback context (counted-texts side), each
// recording what reaches it. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "control/automation/haldor_interfaces.h"
#include "control/automation/text_array_arguments.h"
#include "htmlui/script_dll_context.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

namespace haldor::testing {

using OptionalText = std::optional<std::u16string>;  // none for a null text
using Texts = std::vector<OptionalText>;

inline OptionalText TextOf(const WCHAR* text) {
    return text == nullptr ? OptionalText() : OptionalText(text);
}

// An argument array of `texts`, in order, as a client passes one.
inline UniqueTextArray MakeTexts(std::initializer_list<const WCHAR*> texts) {
    UniqueTextArray array;
    EXPECT_EQ(MakeTextArray(std::data(texts), static_cast<UINT>(texts.size()), &array), S_OK);
    return array;
}

// An argument array as a client sees it: its bounds and elements.
struct ArrayContents {
    LONG lower = 0;
    LONG upper = 0;
    Texts texts;
    bool operator==(const ArrayContents&) const = default;
};

inline ArrayContents ContentsOf(SAFEARRAY* array) {
    ArrayContents contents;
    EXPECT_EQ(SafeArrayGetLBound(array, 1, &contents.lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(array, 1, &contents.upper), S_OK);
    for (LONG i = contents.lower; i <= contents.upper; ++i) {
        BSTR text = nullptr;
        EXPECT_EQ(SafeArrayGetElement(array, &i, &text), S_OK);
        contents.texts.push_back(TextOf(text));
        SysFreeString(text);
    }
    return contents;
}

// A call as the client receives it.
struct ClientCall {
    OptionalText function;
    ArrayContents arguments;
    bool operator==(const ClientCall&) const = default;
};

class RecordingClientHostContext : public ComObject<IHaldorHostContext> {
public:
    HRESULT Call(BSTR bstrFunc, SAFEARRAY* Params, IHaldorScriptDllContext* pCallback) override {
        calls.push_back({TextOf(bstrFunc), ContentsOf(Params)});
        callback = pCallback;
        return answer;
    }

    HRESULT answer = S_OK;
    std::vector<ClientCall> calls;
    ComPtr<IHaldorScriptDllContext> callback;  // of the last call
};

class RecordingClientCallback : public ComObject<IHaldorScriptDllContext> {
public:
    HRESULT Callback(BSTR bstrFunc, SAFEARRAY* Params) override {
        calls.push_back({TextOf(bstrFunc), ContentsOf(Params)});
        return answer;
    }
    HRESULT IsValid(INT_PTR* pEvBreak) override {
        *pEvBreak = breakValue;
        return answer;
    }

    HRESULT answer = S_OK;
    INT_PTR breakValue = 0;
    std::vector<ClientCall> calls;
};

// A callback as the program's side receives it.
struct ProgramCallback {
    OptionalText function;
    bool noList = false;  // the texts came as a null list
    Texts texts;
    bool operator==(const ProgramCallback&) const = default;
};

class RecordingProgramContext : public ComObject<IZorvicScriptDllContext> {
public:
    HRESULT Callback(const WCHAR* function, const WCHAR* const* texts, UINT count) override {
        ProgramCallback call{TextOf(function), texts == nullptr, {}};
        for (UINT i = 0; texts != nullptr && i < count; ++i) {
            call.texts.push_back(TextOf(texts[i]));
        }
        calls.push_back(call);
        return answer;
    }
    HRESULT IsValid(UINT_PTR* value) override {
        *value = breakValue;
        return answer;
    }
    HRESULT IsSameContext(IUnknown*) override { return E_NOTIMPL; }

    HRESULT answer = S_OK;
    UINT_PTR breakValue = 0;
    std::vector<ProgramCallback> calls;
};

}  // namespace haldor::testing
