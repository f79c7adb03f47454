// Small objects of the tests' own for the automation transport: a type library table, an object
// implementing IDispatch from it with an events connection point, and helpers that run a client
// on its own thread while the test's thread serves as the program's UI thread. Test code only.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/automation/automation_client.h"
#include "platform/automation/automation_server.h"
#include "platform/automation/firing_budget.h"
#include "platform/automation/passed_descriptor.h"
#include "platform/clock/test_watchdog.h"
#include "platform/com/com_object.h"
#include "platform/com/connection_points.h"
#include "platform/com/error_info.h"
#include "platform/com/type_library.h"
#include "platform/com/variant.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/ui_testing.h"

namespace automation_test {

using haldor::ipc::AutomationValue;

struct ITestObject : IDispatch {
    // {5A0C7E21-3D4B-4F6A-8E19-0B2C3D4E5F60}
    static constexpr InterfaceId<ITestObject> iid{
        {0x5A0C7E21, 0x3D4B, 0x4F6A, {0x8E, 0x19, 0x0B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60}}};
};
inline constexpr const IID& kObjectIid = uuidof<ITestObject>();
// {5A0C7E22-3D4B-4F6A-8E19-0B2C3D4E5F60}
inline constexpr IID kEventsIid{
    0x5A0C7E22, 0x3D4B, 0x4F6A, {0x8E, 0x19, 0x0B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60}};
// {5A0C7E23-3D4B-4F6A-8E19-0B2C3D4E5F60}: what client callbacks answer.
inline constexpr IID kCallbackIid{
    0x5A0C7E23, 0x3D4B, 0x4F6A, {0x8E, 0x19, 0x0B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60}};
// {5A0C7E24-3D4B-4F6A-8E19-0B2C3D4E5F60}
inline constexpr CLSID kTestClass{
    0x5A0C7E24, 0x3D4B, 0x4F6A, {0x8E, 0x19, 0x0B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60}};

// {5A0C7E25-3D4B-4F6A-8E19-0B2C3D4E5F60}: the class the activation tests start a program for.
inline constexpr CLSID kActivatedClass{
    0x5A0C7E25, 0x3D4B, 0x4F6A, {0x8E, 0x19, 0x0B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60}};

enum TestDispid : DISPID {
    kName = 1,         // BSTR property
    kAdd = 2,          // (I4, I4) -> I4
    kChild = 3,        // get: a new object
    kRunCallback = 4,  // (callback object, BSTR) -> BSTR: calls the callback's Run with the text
    kSignal = 5,       // (passed descriptor): adds 1 to the eventfd
    kTexts = 6,        // get: BSTR array
    kKeep = 7,         // (object): the object keeps it (Kept())
    kWaitable = 8,     // get: a passed descriptor of the object's eventfd (Waitable())
};
enum EventDispid : DISPID { kTick = 1, kAsk = 2 };
constexpr DISPID kRun = 1;  // the callback's only member

inline constexpr TypeLibraryParam kNameOut[] = {{u"name", VT_BSTR, true}};
inline constexpr TypeLibraryParam kNameIn[] = {{u"name", VT_BSTR}};
inline constexpr TypeLibraryParam kAddParams[] = {
    {u"a", VT_I4}, {u"b", VT_I4}, {u"sum", VT_I4, true}};
inline constexpr TypeLibraryParam kChildOut[] = {{u"child", VT_UNKNOWN, true}};
inline constexpr TypeLibraryParam kRunCallbackParams[] = {
    {u"callback", VT_UNKNOWN}, {u"text", VT_BSTR}, {u"answer", VT_BSTR, true}};
inline constexpr TypeLibraryParam kSignalParams[] = {{u"waitable", VT_UNKNOWN}};
inline constexpr TypeLibraryParam kTextsOut[] = {{u"texts", VT_ARRAY | VT_BSTR, true}};
inline constexpr TypeLibraryParam kKeepParams[] = {{u"object", VT_UNKNOWN}};
inline constexpr TypeLibraryParam kWaitableOut[] = {{u"waitable", VT_UNKNOWN, true}};
inline constexpr TypeLibraryMember kObjectMembers[] = {
    {u"Name", kName, DISPATCH_PROPERTYGET, kNameOut},
    {u"Name", kName, DISPATCH_PROPERTYPUT, kNameIn},
    {u"Add", kAdd, DISPATCH_METHOD, kAddParams},
    {u"Child", kChild, DISPATCH_PROPERTYGET, kChildOut},
    {u"RunCallback", kRunCallback, DISPATCH_METHOD, kRunCallbackParams},
    {u"Signal", kSignal, DISPATCH_METHOD, kSignalParams},
    {u"Texts", kTexts, DISPATCH_PROPERTYGET, kTextsOut},
    {u"Keep", kKeep, DISPATCH_METHOD, kKeepParams},
    {u"Waitable", kWaitable, DISPATCH_PROPERTYGET, kWaitableOut},
};
inline constexpr TypeLibraryParam kTickParams[] = {{u"count", VT_I4}};
inline constexpr TypeLibraryParam kAskParams[] = {{u"answer", VT_BSTR, true}};
inline constexpr TypeLibraryMember kEventMembers[] = {
    {u"Tick", kTick, DISPATCH_METHOD, kTickParams},
    {u"Ask", kAsk, DISPATCH_METHOD, kAskParams},
};
inline constexpr TypeLibraryInterface kInterfaces[] = {
    {u"ITestObject", kObjectIid, TypeLibraryInterfaceKind::kDual, u"", kObjectMembers},
    {u"ITestEvents", kEventsIid, TypeLibraryInterfaceKind::kDispatch, u"", kEventMembers},
};
inline constexpr TypeLibrary kLibrary{u"TestLib", GUID_NULL, 1, 0, 0, kInterfaces, {}};

// The events connection: sinks by cookie, fired in cookie order.
class TestConnectionPoint final : public ComObject<IConnectionPoint> {
public:
    HRESULT GetConnectionInterface(IID* iid) override {
        *iid = kEventsIid;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
        ComPtr<IDispatch> dispatch;
        if (FAILED(sink->QueryInterface(IID_IDispatch,
                                        reinterpret_cast<void**>(dispatch.GetAddressOf())))) {
            return CONNECT_E_CANNOTCONNECT;
        }
        *cookie = ++lastCookie_;
        sinks_[*cookie] = dispatch;
        return S_OK;
    }
    HRESULT Unadvise(DWORD cookie) override {
        return sinks_.erase(cookie) == 1 ? S_OK : CONNECT_E_NOCONNECTION;
    }
    std::size_t SinkCount() const { return sinks_.size(); }
    // The last sink's answer; S_OK with no sinks. `text` receives a BSTR result, if any.
    // As the program's connection points fire: the sinks of all clients together wait one call
    // time-out at most.
    HRESULT Fire(DISPID id, std::vector<VARIANT> arguments, std::u16string* text = nullptr) {
        const haldor::automation::FiringBudget budget;
        HRESULT hr = S_OK;
        const std::map<DWORD, ComPtr<IDispatch>> sinks = sinks_;
        for (const auto& [cookie, sink] : sinks) {
            DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size()),
                                  0};
            VARIANT result;
            VariantInit(&result);
            hr = sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, nullptr,
                              nullptr);
            if (text != nullptr && result.vt == VT_BSTR && result.bstrVal != nullptr) {
                *text = result.bstrVal;
            }
            VariantClear(&result);
        }
        return hr;
    }

private:
    std::map<DWORD, ComPtr<IDispatch>> sinks_;
    DWORD lastCookie_ = 0;
};

// The program object the tests call. Counts the live ones and the calls that reached a member.
class TestObject final
    : public ComObject<ITestObject, IConnectionPointContainer, ISupportErrorInfo> {
public:
    // Whether the object says its interface leaves error objects (S_OK, the default).
    static std::atomic<bool>& ReportsErrors() {
        static std::atomic<bool> reports{true};
        return reports;
    }
    // Why a put of an empty name fails.
    static std::u16string& EmptyNameReason() {
        static std::u16string reason = u"a name cannot be empty";
        return reason;
    }
    static std::atomic<int>& Live() {
        static std::atomic<int> live{0};
        return live;
    }
    // Runs inside Child before it makes the child, when set.
    static std::function<void()>& DuringChild() {
        static std::function<void()> hook;
        return hook;
    }
    static std::atomic<int>& MemberCalls() {
        static std::atomic<int> calls{0};
        return calls;
    }
    // The most RunCallback calls that were running at once on the UI thread.
    static int& DeepestCallbackNesting() {
        static int deepest = 0;
        return deepest;
    }

    TestObject() : point_(new TestConnectionPoint) { ++Live(); }
    ~TestObject() override {
        *alive_ = false;
        --Live();
    }

    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IDispatch) {
            return GetInterface(static_cast<IDispatch*>(static_cast<ITestObject*>(this)), out);
        }
        return ComObject::NonDelegatingQueryInterface(riid, out);
    }

    TestConnectionPoint& events() { return *point_.Get(); }
    // Fires kAsk as the program's own code does (a dialog its automation object owns), with
    // no reference to itself; answers whether the object outlived the firing, as the code after
    // a firing needs it to.
    bool FireAskAndSurvive() {
        const std::shared_ptr<const bool> alive = alive_;
        events().Fire(kAsk, {});
        return *alive;
    }
    ComPtr<IUnknown>& Kept() { return kept_; }
    int Waitable() const { return waitable_.get(); }

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        if (iid != kEventsIid) {
            return CONNECT_E_NOCONNECTION;
        }
        *point = ComPtr<IConnectionPoint>(point_.Get()).Detach();
        return S_OK;
    }

    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
        return iid == kObjectIid && ReportsErrors() ? S_OK : S_FALSE;
    }

    HRESULT GetTypeInfoCount(UINT* count) override { return TableTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override {
        return TableTypeInfo(typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return TableGetIDsOfNames(kInterfaces[0], names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO*, UINT* argumentError) override {
        const TypeLibraryMember* member = nullptr;
        HRESULT hr =
            FindCheckedMember(kInterfaces[0], id, flags, parameters, argumentError, &member);
        if (FAILED(hr)) {
            return hr;
        }
        ++MemberCalls();
        switch (id) {
            case kName:
                if (flags == DISPATCH_PROPERTYPUT) {
                    BSTR text = ArgumentText(Argument(parameters, 0));
                    if (text == nullptr || SysStringLen(text) == 0) {
                        return haldor::com::FailBecause(E_INVALIDARG, EmptyNameReason());
                    }
                    name_ = std::u16string(text, SysStringLen(text));
                    return S_OK;
                }
                result->vt = VT_BSTR;
                result->bstrVal = SysAllocString(name_.c_str());
                return S_OK;
            case kAdd:
                result->vt = VT_I4;
                result->lVal = Argument(parameters, 0).lVal + Argument(parameters, 1).lVal;
                return S_OK;
            case kChild:
                if (DuringChild()) {
                    DuringChild()();
                }
                result->vt = VT_UNKNOWN;
                result->punkVal = static_cast<ITestObject*>(new TestObject);
                result->punkVal->AddRef();
                return S_OK;
            case kRunCallback:
                return RunCallback(Argument(parameters, 0).punkVal,
                                   ArgumentText(Argument(parameters, 1)), result);
            case kSignal:
                return Signal(Argument(parameters, 0).punkVal);
            case kWaitable: {
                IPassedDescriptor* passed = nullptr;
                const HRESULT made = MakePassedDescriptor(
                    haldor::kernel::UniqueFd(fcntl(waitable_.get(), F_DUPFD_CLOEXEC, 0)), &passed);
                result->vt = VT_UNKNOWN;
                result->punkVal = passed;
                return made;
            }
            case kKeep:
                kept_ = Argument(parameters, 0).punkVal;
                return S_OK;
            case kTexts: {
                SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 3, 2);
                const WCHAR* texts[] = {u"one", nullptr};
                for (LONG i = 0; i < 2; ++i) {
                    const LONG index = 3 + i;
                    BSTR text = texts[i] ? SysAllocString(texts[i]) : nullptr;
                    SafeArrayPutElement(array, &index, text);
                    SysFreeString(text);
                }
                result->vt = VT_ARRAY | VT_BSTR;
                result->parray = array;
                return S_OK;
            }
        }
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    static HRESULT RunCallback(IUnknown* callback, BSTR text, VARIANT* result) {
        ComPtr<IDispatch> dispatch;
        if (callback == nullptr ||
            FAILED(callback->QueryInterface(IID_IDispatch,
                                            reinterpret_cast<void**>(dispatch.GetAddressOf())))) {
            return E_INVALIDARG;
        }
        VARIANT argument;
        argument.vt = VT_BSTR;
        argument.bstrVal = text;  // lent for the call
        DISPPARAMS parameters{&argument, nullptr, 1, 0};
        static int running = 0;
        DeepestCallbackNesting() = std::max(DeepestCallbackNesting(), ++running);
        const HRESULT hr = dispatch->Invoke(kRun, kCallbackIid, 0, DISPATCH_METHOD, &parameters,
                                            result, nullptr, nullptr);
        --running;
        return hr;
    }
    static HRESULT Signal(IUnknown* waitable) {
        ComPtr<IPassedDescriptor> passed;
        if (waitable == nullptr ||
            FAILED(waitable->QueryInterface(uuidof<IPassedDescriptor>(),
                                            reinterpret_cast<void**>(passed.GetAddressOf())))) {
            return E_INVALIDARG;
        }
        const std::uint64_t one = 1;
        return write(passed->Descriptor(), &one, sizeof one) == sizeof one ? S_OK : E_FAIL;
    }

    std::u16string name_;
    ComPtr<TestConnectionPoint> point_;
    ComPtr<IUnknown> kept_;
    haldor::kernel::UniqueFd waitable_{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    const std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

inline haldor::automation::ServerOptions TestOptions() {
    haldor::automation::ServerOptions options;
    options.classId = kTestClass;
    options.typeLibrary = &kLibrary;
    options.synchronousEvents = {{kEventsIid, kAsk}};
    options.callTimeoutMs = 1000;
    return options;
}

using haldor::ui::testing::PumpUntil;

// Runs `script` with a client on the connection end on its own thread, while the calling thread
// serves the program's calls; answers when the script has ended.
inline void RunClient(haldor::ipc::AutomationConnection end,
                      std::function<void(haldor::automation::AutomationClient&)> script) {
    std::atomic<bool> done{false};
    std::thread client([&] {
        haldor::automation::AutomationClient automation(std::move(end));
        script(automation);
        done = true;
    });
    const bool ended = PumpUntil([&] { return done.load(); });
    EXPECT_TRUE(ended) << "the client's script outlasted the real-time limit";
    if (!ended) {
        // Its calls still need this thread: serve them until it ends so it can be joined, and
        // end the process if it never does, rather than hang the run.
        haldor::testing::Watchdog watchdog;
        while (!done.load()) {
            PumpUntil([&] { return done.load(); });
        }
    }
    client.join();
}

// A client callback that records what it was called with and answers with the text and "!".
inline haldor::automation::LocalObject RecordingObject(
    std::vector<std::pair<DISPID, AutomationValue>>* calls, char16_t tag = u'!') {
    return [calls, tag](REFIID, DISPID id, WORD, std::vector<AutomationValue>& arguments,
                        AutomationValue* result) {
        AutomationValue first = arguments.empty() ? AutomationValue() : std::move(arguments[0]);
        if (const auto* text = std::get_if<haldor::ipc::AutomationText>(&first)) {
            *result = haldor::ipc::AutomationText(**text + tag);
        }
        calls->emplace_back(id, std::move(first));
        return S_OK;
    };
}

// Call arguments, moved in (a value may own a descriptor, so it cannot be copied).
template <class... Values>
std::vector<AutomationValue> Args(Values&&... values) {
    std::vector<AutomationValue> arguments;
    (arguments.emplace_back(std::forward<Values>(values)), ...);
    return arguments;
}

// A server without a socket on the test's thread, whose active object is a TestObject.
class TransportTest : public ::testing::Test {
protected:
    virtual haldor::automation::ServerOptions Options() { return TestOptions(); }

    void SetUp() override {
        ASSERT_EQ(haldor::automation::AutomationServer::StartWithoutSocket(Options(), &server_),
                  S_OK);
        root_ = new TestObject;
        ASSERT_EQ(haldor::automation::RegisterActiveObject(kTestClass,
                                                           static_cast<ITestObject*>(root_.Get())),
                  S_OK);
    }
    void TearDown() override {
        haldor::automation::RevokeActiveObject(kTestClass);
        server_.reset();
        root_.Reset();
        EXPECT_EQ(TestObject::Live(), 0);
    }

    // A new connection the server serves; the test gets the client's end.
    haldor::ipc::AutomationConnection Connect() {
        haldor::ipc::AutomationConnection ours;
        haldor::ipc::AutomationConnection theirs;
        EXPECT_EQ(haldor::ipc::MakeAutomationPair(&ours, &theirs), ERROR_SUCCESS);
        EXPECT_EQ(server_->Serve(std::move(ours)), S_OK);
        return theirs;
    }

    static haldor::automation::RemoteObject Root(haldor::automation::AutomationClient& client) {
        haldor::automation::RemoteObject root = 0;
        EXPECT_EQ(client.GetActiveObject(kTestClass, &root), S_OK);
        return root;
    }

    std::unique_ptr<haldor::automation::AutomationServer> server_;
    ComPtr<TestObject> root_;
};

}  // namespace automation_test
