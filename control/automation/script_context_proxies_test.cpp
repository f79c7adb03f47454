#include "control/automation/script_context_proxies.h"

#include <gtest/gtest.h>

#include "app/host_context.h"
#include "control/automation/script_context_test_support.h"
#include "control/automation/text_array_arguments.h"
#include "platform/automation/passed_descriptor.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"

namespace {

using haldor::testing::ArrayContents;
using haldor::testing::ClientCall;
using haldor::testing::MakeTexts;
using haldor::testing::OptionalText;
using haldor::testing::ProgramCallback;
using haldor::testing::RecordingClientCallback;
using haldor::testing::RecordingClientHostContext;
using haldor::testing::RecordingProgramContext;
using haldor::testing::Texts;

template <class Interface>
bool Answers(IUnknown* object) {
    ComPtr<Interface> answer;
    return SUCCEEDED(object->QueryInterface(uuidof<Interface>(),
                                            reinterpret_cast<void**>(answer.GetAddressOf())));
}

ComPtr<IZorvicHostContext> HostProxy(IHaldorHostContext* target) {
    ComPtr<IZorvicHostContext> proxy;
    EXPECT_EQ(CreateHostContextProxy(target, proxy.GetAddressOf()), S_OK);
    return proxy;
}

ComPtr<IZorvicScriptDllContext> ClientCallbackProxy(IHaldorScriptDllContext* target) {
    ComPtr<IZorvicScriptDllContext> proxy;
    EXPECT_EQ(CreateHaldorScriptDllCtxProxy(target, proxy.GetAddressOf()), S_OK);
    return proxy;
}

ComPtr<IHaldorScriptDllContext> ProgramCallbackProxy(IZorvicScriptDllContext* target) {
    ComPtr<IHaldorScriptDllContext> proxy;
    EXPECT_EQ(CreateZorvicScriptDllContextProxy(target, proxy.GetAddressOf()), S_OK);
    return proxy;
}

TEST(HostContextProxyTest, AHostCallReachesTheClientAsATextArrayFromZeroWithItsNullText) {
    ComPtr<RecordingClientHostContext> client(new RecordingClientHostContext());
    client->answer = S_FALSE;
    const WCHAR* texts[] = {u"one", nullptr, u"three"};
    EXPECT_EQ(HostProxy(client.Get())->Call(u"HostOpen", texts, 3, nullptr), S_FALSE);
    ASSERT_EQ(client->calls.size(), 1u);
    EXPECT_EQ(client->calls[0],
              (ClientCall{u"HostOpen", ArrayContents{0, 2, {u"one", std::nullopt, u"three"}}}));
}

TEST(HostContextProxyTest, NoTextsGiveTheClientAnEmptyArray) {
    ComPtr<RecordingClientHostContext> client(new RecordingClientHostContext());
    const WCHAR* unused[] = {u"ignored"};
    EXPECT_EQ(HostProxy(client.Get())->Call(u"f", nullptr, 4, nullptr), S_OK);
    EXPECT_EQ(HostProxy(client.Get())->Call(u"f", unused, 0, nullptr), S_OK);
    ASSERT_EQ(client->calls.size(), 2u);
    for (const ClientCall& call : client->calls) {
        EXPECT_EQ(call.arguments, (ArrayContents{0, -1, {}}));
    }
}

TEST(HostContextProxyTest, WithoutTargetOrNameNothingReachesTheClient) {
    EXPECT_EQ(HostProxy(nullptr)->Call(u"f", nullptr, 0, nullptr), E_UNEXPECTED);
    ComPtr<RecordingClientHostContext> client(new RecordingClientHostContext());
    EXPECT_EQ(HostProxy(client.Get())->Call(nullptr, nullptr, 0, nullptr), E_POINTER);
    EXPECT_TRUE(client->calls.empty());
}

TEST(HostContextProxyTest, TheClientAnswersThroughTheCallersContext) {
    ComPtr<RecordingClientHostContext> client(new RecordingClientHostContext());
    ComPtr<RecordingProgramContext> caller(new RecordingProgramContext());
    ASSERT_EQ(HostProxy(client.Get())->Call(u"f", nullptr, 0, caller.Get()), S_OK);
    ASSERT_NE(client->callback, nullptr);

    caller->answer = S_FALSE;
    EXPECT_EQ(client->callback->Callback(nullptr, MakeTexts({u"x", nullptr}).get()), S_FALSE);
    EXPECT_EQ(client->callback->Callback(nullptr, MakeTexts({}).get()), S_FALSE);
    EXPECT_EQ(caller->calls, (std::vector<ProgramCallback>{
                                 {std::nullopt, false, {u"x", std::nullopt}},
                                 {std::nullopt, true, {}},  // an empty array gives no list
                             }));
    caller->breakValue = 77;
    INT_PTR value = 0;
    EXPECT_EQ(client->callback->IsValid(&value), S_FALSE);
    EXPECT_EQ(value, 77);
}

TEST(HostContextProxyTest, ACallWithoutCallbackStillGivesTheClientOneThatAnswersUnexpected) {
    ComPtr<RecordingClientHostContext> client(new RecordingClientHostContext());
    ASSERT_EQ(HostProxy(client.Get())->Call(u"f", nullptr, 0, nullptr), S_OK);
    ASSERT_NE(client->callback, nullptr);
    EXPECT_EQ(client->callback->Callback(nullptr, MakeTexts({u"x"}).get()), E_UNEXPECTED);
    INT_PTR value = 0;
    EXPECT_EQ(client->callback->IsValid(&value), E_UNEXPECTED);
}

TEST(ProgramCallbackProxyTest, AnArrayOfAnythingButTextsIsRefusedBeforeTheContextIsCalled) {
    ComPtr<RecordingProgramContext> target(new RecordingProgramContext());
    ComPtr<IHaldorScriptDllContext> proxy = ProgramCallbackProxy(target.Get());
    LONG numbers[] = {1, 2};
    SAFEARRAY integers{1, 0, sizeof(LONG), 0, numbers, {{2, 0}}};
    EXPECT_EQ(proxy->Callback(nullptr, &integers), E_INVALIDARG);
    EXPECT_EQ(proxy->Callback(nullptr, nullptr), E_INVALIDARG);
    EXPECT_TRUE(target->calls.empty());
}

TEST(ClientCallbackProxyTest, PluginAnswersReachTheClientAsATextArray) {
    ComPtr<RecordingClientCallback> client(new RecordingClientCallback());
    client->answer = S_FALSE;
    ComPtr<IZorvicScriptDllContext> proxy = ClientCallbackProxy(client.Get());
    const WCHAR* texts[] = {nullptr, u"b"};
    EXPECT_EQ(proxy->Callback(u"done", texts, 2), S_FALSE);
    EXPECT_EQ(client->calls,
              (std::vector<ClientCall>{{u"done", ArrayContents{0, 1, {std::nullopt, u"b"}}}}));
    client->breakValue = 42;
    UINT_PTR value = 0;
    EXPECT_EQ(proxy->IsValid(&value), S_FALSE);
    EXPECT_EQ(value, 42u);

    ComPtr<IZorvicScriptDllContext> empty = ClientCallbackProxy(nullptr);
    EXPECT_EQ(empty->Callback(u"done", texts, 2), E_UNEXPECTED);
    EXPECT_EQ(empty->IsValid(&value), E_UNEXPECTED);
}

TEST(ClientCallbackProxyTest, TwoProxiesForOneClientContextAreTheSameContext) {
    ComPtr<RecordingClientCallback> client(new RecordingClientCallback());
    ComPtr<RecordingClientCallback> other(new RecordingClientCallback());
    ComPtr<IZorvicScriptDllContext> first = ClientCallbackProxy(client.Get());
    ComPtr<IZorvicScriptDllContext> second = ClientCallbackProxy(client.Get());
    ComPtr<IZorvicScriptDllContext> third = ClientCallbackProxy(other.Get());
    ComPtr<RecordingProgramContext> notAProxy(new RecordingProgramContext());

    EXPECT_EQ(first->IsSameContext(second.Get()), S_OK);
    EXPECT_EQ(second->IsSameContext(first.Get()), S_OK);
    EXPECT_EQ(first->IsSameContext(third.Get()), E_FAIL);
    EXPECT_EQ(first->IsSameContext(notAProxy.Get()), E_FAIL);
    EXPECT_EQ(first->IsSameContext(nullptr), E_POINTER);
}

TEST(ScriptContextProxiesTest, EachProxyAnswersOnlyItsOwnFaces) {
    ComPtr<IZorvicHostContext> host = HostProxy(nullptr);
    EXPECT_FALSE(Answers<IZorvicScriptDllContext>(host.Get()));
    EXPECT_FALSE(Answers<IHaldorHostContext>(host.Get()));
    EXPECT_FALSE(Answers<IDispatch>(host.Get()));

    ComPtr<IZorvicScriptDllContext> clientCallback = ClientCallbackProxy(nullptr);
    EXPECT_FALSE(Answers<IHaldorScriptDllContext>(clientCallback.Get()));
    EXPECT_FALSE(Answers<IZorvicHostContext>(clientCallback.Get()));

    ComPtr<IHaldorScriptDllContext> programCallback = ProgramCallbackProxy(nullptr);
    EXPECT_TRUE(Answers<IDispatch>(programCallback.Get()));
    EXPECT_FALSE(Answers<IZorvicScriptDllContext>(programCallback.Get()));
}

// The references `object` has beside the ones the test holds.
template <class Object>
ULONG ReferencesOf(Object& object) {
    object.AddRef();
    return object.Release();
}

// Each factory releases the proxy its out slot held, and with it that proxy's target.
TEST(ScriptContextProxiesTest, EachFactoryReleasesWhatItsSlotHeld) {
    ComPtr<RecordingClientHostContext> firstHost(new RecordingClientHostContext());
    IZorvicHostContext* host = nullptr;
    ASSERT_EQ(CreateHostContextProxy(firstHost.Get(), &host), S_OK);
    ASSERT_EQ(CreateHostContextProxy(nullptr, &host), S_OK);
    EXPECT_EQ(ReferencesOf(*firstHost), 1u);
    host->Release();

    ComPtr<RecordingClientCallback> firstClient(new RecordingClientCallback());
    IZorvicScriptDllContext* client = nullptr;
    ASSERT_EQ(CreateHaldorScriptDllCtxProxy(firstClient.Get(), &client), S_OK);
    ASSERT_EQ(CreateHaldorScriptDllCtxProxy(nullptr, &client), S_OK);
    EXPECT_EQ(ReferencesOf(*firstClient), 1u);
    client->Release();

    ComPtr<RecordingProgramContext> firstProgram(new RecordingProgramContext());
    IHaldorScriptDllContext* program = nullptr;
    ASSERT_EQ(CreateZorvicScriptDllContextProxy(firstProgram.Get(), &program), S_OK);
    ASSERT_EQ(CreateZorvicScriptDllContextProxy(nullptr, &program), S_OK);
    EXPECT_EQ(ReferencesOf(*firstProgram), 1u);
    program->Release();
}

// The program's callback context as a client in another process reaches it: through IDispatch.
class ProgramCallbackDispatchTest : public ::testing::Test {
protected:
    HRESULT Invoke(DISPID id, std::vector<VARIANT> lastFirst, VARIANT* result) {
        DISPPARAMS parameters{lastFirst.data(), nullptr, static_cast<UINT>(lastFirst.size()), 0};
        return remote->Invoke(id, uuidof<IHaldorScriptDllContext>(), 0, DISPATCH_METHOD,
                              &parameters, result, nullptr, nullptr);
    }

    ComPtr<RecordingProgramContext> target{new RecordingProgramContext()};
    ComPtr<IDispatch> remote;
    void SetUp() override {
        ComPtr<IHaldorScriptDllContext> proxy = ProgramCallbackProxy(target.Get());
        ASSERT_EQ(proxy.As(&remote), S_OK);
    }
};

VARIANT TextValue(BSTR text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = text;
    return value;
}

TEST_F(ProgramCallbackDispatchTest, CallbackByNameReachesTheContextAndAWrongTypeReachesNothing) {
    LPOLESTR name = const_cast<LPOLESTR>(u"callback");
    DISPID id = 0;
    ASSERT_EQ(remote->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, kSlotScriptDllCallback);

    UniqueTextArray texts = MakeTexts({u"a"});
    VARIANT array;
    VariantInit(&array);
    array.vt = VT_ARRAY | VT_BSTR;
    array.parray = texts.get();
    BSTR function = SysAllocString(u"answer");
    EXPECT_EQ(Invoke(id, {array, TextValue(function)}, nullptr), S_OK);
    EXPECT_EQ(target->calls, (std::vector<ProgramCallback>{{u"answer", false, {u"a"}}}));

    // A text where the array belongs.
    EXPECT_EQ(Invoke(id, {TextValue(function), TextValue(function)}, nullptr), E_INVALIDARG);
    EXPECT_EQ(target->calls.size(), 1u);
    SysFreeString(function);
}

TEST_F(ProgramCallbackDispatchTest, IsValidPassesTheEventItselfNeverItsNumber) {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    target->breakValue = reinterpret_cast<UINT_PTR>(event);

    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(Invoke(kSlotScriptDllIsValid, {}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_UNKNOWN);
    ComPtr<IPassedDescriptor> passed;
    ASSERT_EQ(result.punkVal->QueryInterface(uuidof<IPassedDescriptor>(),
                                             reinterpret_cast<void**>(passed.GetAddressOf())),
              S_OK);
    // What the other process makes of the descriptor follows the context's event.
    HANDLE received = CreateEventOnDescriptor(passed->Take());
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(WaitForSingleObject(received, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(received, 0), WAIT_OBJECT_0);
    VariantClear(&result);
    CloseHandle(received);
    CloseHandle(event);

    // A value that names no event of this process is not passed on as a number.
    target->breakValue = 12345;
    EXPECT_EQ(Invoke(kSlotScriptDllIsValid, {}, &result), E_UNEXPECTED);
    EXPECT_EQ(result.vt, VT_EMPTY);
}

}  // namespace
