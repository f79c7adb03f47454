#include "control/automation/client_object_adapters.h"

#include <gtest/gtest.h>

#include <functional>

#include "control/automation/haldor_interfaces.h"
#include "control/automation/script_context_test_support.h"
#include "control/automation/text_array_arguments.h"
#include "platform/automation/passed_descriptor.h"
#include "platform/com/type_library.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"

namespace {

using haldor::testing::ArrayContents;
using haldor::testing::ContentsOf;
using haldor::testing::MakeTexts;
using haldor::testing::OptionalText;
using haldor::testing::TextOf;

// One argument as it arrived, with its type.
struct ArrivedArgument {
    VARTYPE type = VT_EMPTY;
    OptionalText text;           // VT_BSTR
    ArrayContents texts;         // VT_ARRAY | VT_BSTR
    IUnknown* object = nullptr;  // VT_UNKNOWN
    bool operator==(const ArrivedArgument&) const = default;
};

struct ArrivedCall {
    DISPID id = 0;
    IID iid{};
    WORD flags = 0;
    std::vector<ArrivedArgument> arguments;  // last first, as DISPPARAMS holds them
};

// Stands for the client's object across the transport: records each Invoke and answers what
// the test says.
class FakeRemoteObject : public ComObject<IDispatch> {
public:
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override {
        return TableTypeInfo(typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO*, UINT*) override {
        ArrivedCall call{id, iid, flags, {}};
        for (UINT i = 0; i < parameters->cArgs; ++i) {
            const VARIANT& value = parameters->rgvarg[i];
            ArrivedArgument argument{value.vt, std::nullopt, {}, nullptr};
            if (value.vt == VT_BSTR) {
                argument.text = TextOf(value.bstrVal);
            } else if (value.vt == (VT_ARRAY | VT_BSTR)) {
                argument.texts = ContentsOf(value.parray);
            } else if (value.vt == VT_UNKNOWN) {
                argument.object = value.punkVal;
            }
            call.arguments.push_back(argument);
        }
        calls.push_back(call);
        if (answerWith) {
            answerWith(result);
        }
        return answer;
    }

    HRESULT answer = S_OK;
    std::function<void(VARIANT*)> answerWith;
    std::vector<ArrivedCall> calls;
};

template <class Interface>
ComPtr<Interface> Adapt(IDispatch* remote) {
    ComPtr<IUnknown> adapted;
    EXPECT_EQ(AdaptClientObject(remote, uuidof<Interface>(), adapted.GetAddressOf()), S_OK);
    // The adapter hands out the interface itself.
    return ComPtr<Interface>(static_cast<Interface*>(adapted.Get()));
}

TEST(ClientObjectAdaptersTest, AHostCallArrivesAsOneMethodInvokeWithTypedArgumentsInOrder) {
    ComPtr<FakeRemoteObject> remote(new FakeRemoteObject());
    remote->answer = S_FALSE;
    ComPtr<IHaldorHostContext> host = Adapt<IHaldorHostContext>(remote.Get());
    ComPtr<haldor::testing::RecordingClientCallback> callback(
        new haldor::testing::RecordingClientCallback());
    BSTR function = SysAllocString(u"HostOpen");
    EXPECT_EQ(host->Call(function, MakeTexts({u"a", nullptr}).get(), callback.Get()), S_FALSE);
    SysFreeString(function);

    ASSERT_EQ(remote->calls.size(), 1u);
    const ArrivedCall& call = remote->calls[0];
    EXPECT_EQ(call.id, kSlotHostCall);
    EXPECT_EQ(call.iid, uuidof<IHaldorHostContext>());
    EXPECT_EQ(call.flags, DISPATCH_METHOD);
    EXPECT_EQ(call.arguments,
              (std::vector<ArrivedArgument>{
                  {VT_UNKNOWN, std::nullopt, {}, callback.Get()},
                  {VT_ARRAY | VT_BSTR, std::nullopt, {0, 1, {u"a", std::nullopt}}, nullptr},
                  {VT_BSTR, u"HostOpen", {}, nullptr},
              }));
}

TEST(ClientObjectAdaptersTest, ACallbackArrivesAsOneMethodInvokeWithTypedArgumentsInOrder) {
    ComPtr<FakeRemoteObject> remote(new FakeRemoteObject());
    ComPtr<IHaldorScriptDllContext> context = Adapt<IHaldorScriptDllContext>(remote.Get());
    EXPECT_EQ(context->Callback(nullptr, MakeTexts({u"x"}).get()), S_OK);

    ASSERT_EQ(remote->calls.size(), 1u);
    const ArrivedCall& call = remote->calls[0];
    EXPECT_EQ(call.id, kSlotScriptDllCallback);
    EXPECT_EQ(call.iid, uuidof<IHaldorScriptDllContext>());
    EXPECT_EQ(call.flags, DISPATCH_METHOD);
    EXPECT_EQ(call.arguments, (std::vector<ArrivedArgument>{
                                  {VT_ARRAY | VT_BSTR, std::nullopt, {0, 0, {u"x"}}, nullptr},
                                  {VT_BSTR, std::nullopt, {}, nullptr},
                              }));
}

TEST(ClientObjectAdaptersTest, IsValidTurnsThePassedDescriptorIntoAnEventKeptByTheAdapter) {
    HANDLE clientEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(clientEvent, nullptr);
    ComPtr<FakeRemoteObject> remote(new FakeRemoteObject());
    remote->answerWith = [&](VARIANT* result) {
        ComPtr<IPassedDescriptor> passed;
        ASSERT_EQ(
            MakePassedDescriptor(DuplicateEventDescriptor(clientEvent), passed.GetAddressOf()),
            S_OK);
        result->vt = VT_UNKNOWN;
        result->punkVal = passed.Detach();
    };
    ComPtr<IHaldorScriptDllContext> context = Adapt<IHaldorScriptDllContext>(remote.Get());

    INT_PTR first = 0;
    INT_PTR second = 0;
    ASSERT_EQ(context->IsValid(&first), S_OK);
    ASSERT_EQ(context->IsValid(&second), S_OK);
    EXPECT_EQ(first, second);
    ASSERT_EQ(remote->calls.size(), 1u);  // asked once, kept since
    EXPECT_EQ(remote->calls[0].id, kSlotScriptDllIsValid);
    EXPECT_TRUE(remote->calls[0].arguments.empty());

    const HANDLE event = reinterpret_cast<HANDLE>(first);
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(clientEvent, 20000), WAIT_OBJECT_0)
        << "the set reaches the client's own event a moment later";

    // The adapter closes its event when it goes.
    context = nullptr;
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_TRUE(CloseHandle(clientEvent));
}

TEST(ClientObjectAdaptersTest, IsValidRefusesEveryAnswerButAPassedDescriptor) {
    HANDLE someEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ComPtr<haldor::testing::RecordingClientCallback> plainObject(
        new haldor::testing::RecordingClientCallback());
    struct Case {
        const char* name;
        std::function<void(VARIANT*)> answer;
    };
    const Case cases[] = {
        {"the handle as a number",
         [&](VARIANT* result) {
             result->vt = VT_UI8;
             result->ullVal = reinterpret_cast<ULONGLONG>(someEvent);
         }},
        {"a 32-bit number",
         [](VARIANT* result) {
             result->vt = VT_I4;
             result->lVal = 4;
         }},
        {"nothing", [](VARIANT*) {}},
        {"an object that is no descriptor",
         [&](VARIANT* result) {
             result->vt = VT_UNKNOWN;
             result->punkVal = plainObject.Get();
             plainObject->AddRef();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<FakeRemoteObject> remote(new FakeRemoteObject());
        remote->answerWith = c.answer;
        INT_PTR value = 0;
        EXPECT_EQ(Adapt<IHaldorScriptDllContext>(remote.Get())->IsValid(&value), E_UNEXPECTED);
        EXPECT_EQ(value, 0);
    }
    CloseHandle(someEvent);

    ComPtr<FakeRemoteObject> failing(new FakeRemoteObject());
    failing->answer = E_FAIL;
    INT_PTR value = 0;
    EXPECT_EQ(Adapt<IHaldorScriptDllContext>(failing.Get())->IsValid(&value), E_FAIL);
}

TEST(ClientObjectAdaptersTest, OnlyTheTwoClientInterfacesAreAdapted) {
    ComPtr<FakeRemoteObject> remote(new FakeRemoteObject());
    IUnknown* adapted = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(AdaptClientObject(remote.Get(), uuidof<IHaldor>(), &adapted), E_NOINTERFACE);
    EXPECT_EQ(adapted, nullptr);
    EXPECT_EQ(AdaptClientObject(remote.Get(), DIID__IHaldorEvents, &adapted), E_NOINTERFACE);
    EXPECT_EQ(AdaptClientObject(nullptr, uuidof<IHaldorHostContext>(), &adapted), E_POINTER);
}

}  // namespace
