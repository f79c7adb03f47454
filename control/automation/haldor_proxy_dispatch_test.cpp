#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HALDOR_SANITIZER_ALLOCATOR 1
#include <sanitizer/allocator_interface.h>
#endif
#endif
#ifndef HALDOR_SANITIZER_ALLOCATOR
#include <malloc.h>
#endif

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/automation_class_object.h"
#include "app/automation_serving.h"
#include "app/companion_registration.h"
#include "app/server_registration.h"
#include "common/globals/global_objects.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/haldor_proxy_test_support.h"
#include "control/automation/haldor_type_library.h"
#include "control/automation/proxy_property_bag.h"
#include "control/automation/recording_event_sink_test_support.h"
#include "engines/companions/companions_testing.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "engines/render/render_engine.h"
#include "platform/automation/automation_server.h"
#include "platform/automation/automation_test_objects.h"
#include "platform/automation/passed_descriptor.h"
#include "platform/com/class_table.h"
#include "platform/kernel/descriptor_testing.h"

namespace {

using haldor::kernel::UniqueFd;
using haldor::kernel::testing::AwaitSignalCount;
using haldor::kernel::testing::Duplicate;
using haldor::kernel::testing::MakeEventfd;
using haldor::kernel::testing::MakePipeReadEnd;
using haldor::kernel::testing::TakeSignalCount;
using haldor::testing::AutomationObjectTest;
using haldor::testing::NotingProxy;
using haldor::testing::RecordingEventSink;
using haldor::testing::TestBstr;

// Arguments of one Invoke, given in declaration order and kept as IDispatch wants them (last
// first).
class Arguments {
public:
    Arguments& Text(const char16_t* text) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = text ? SysAllocString(text) : nullptr;
        return Add(v);
    }
    Arguments& Number(LONG number) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = number;
        return Add(v);
    }
    Arguments& Object(IUnknown* object) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_UNKNOWN;
        v.punkVal = object;
        if (object != nullptr) {
            object->AddRef();
        }
        return Add(v);
    }
    ~Arguments() {
        for (VARIANT& v : m_values) {
            VariantClear(&v);
        }
    }
    DISPPARAMS* Parameters() {
        m_parameters = {m_values.data(), nullptr, static_cast<UINT>(m_values.size()), 0};
        return &m_parameters;
    }

private:
    Arguments& Add(const VARIANT& v) {
        m_values.insert(m_values.begin(), v);
        return *this;
    }
    std::vector<VARIANT> m_values;
    DISPPARAMS m_parameters{};
};

class DispatchTest : public AutomationObjectTest {
protected:
    static HRESULT Invoke(IDispatch& object, DISPID id, WORD flags, Arguments& arguments,
                          VARIANT* result = nullptr) {
        UINT argumentError = 0;
        return object.Invoke(id, IID_NULL, 0, flags, arguments.Parameters(), result, nullptr,
                             &argumentError);
    }
};

TEST_F(DispatchTest, NamesBindWithoutRegardToCase) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    TestBstr names[] = {u"property", u"CALLFUNC", u"Nothing"};
    struct Case {
        int name;
        HRESULT hr;
        DISPID id;
    };
    for (const Case c : {Case{0, S_OK, kDispidProperty}, Case{1, S_OK, kDispidCallFunc},
                         Case{2, DISP_E_UNKNOWNNAME, DISPID_UNKNOWN}}) {
        LPOLESTR name = names[c.name];
        DISPID id = 0;
        EXPECT_EQ(proxy->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), c.hr);
        EXPECT_EQ(id, c.id);
    }
    UINT count = 7;
    EXPECT_EQ(proxy->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
}

// Members run through Invoke with their results; a call whose arguments the member does not take
// is refused before anything runs.
TEST_F(DispatchTest, InvokeRunsCheckedCallsAndRefusesWrongTypesBeforeAnythingRuns) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    Arguments wrongValue;
    wrongValue.Text(u"transitiontime").Number(5);
    EXPECT_EQ(Invoke(*proxy, kDispidProperty, DISPATCH_PROPERTYPUT, wrongValue), E_INVALIDARG);
    Arguments wrongKey;
    wrongKey.Number(1).Text(u"1");
    EXPECT_EQ(Invoke(*proxy, kDispidProperty, DISPATCH_PROPERTYPUT, wrongKey), E_INVALIDARG);
    Arguments wrongCall;
    wrongCall.Text(u"winapi:setpos").Number(1);
    EXPECT_EQ(Invoke(*proxy, kDispidCallFunc, DISPATCH_METHOD, wrongCall), E_INVALIDARG);
    Arguments tooFew;
    tooFew.Text(u"visible");
    EXPECT_EQ(Invoke(*proxy, kDispidProperty, DISPATCH_PROPERTYPUT, tooFew), DISP_E_BADPARAMCOUNT);
    // An object is a value only for the change event.
    ComPtr<RecordingEventSink> object(new RecordingEventSink());
    Arguments objectValue;
    objectValue.Text(u"transitiontime").Object(object.Get());
    EXPECT_EQ(Invoke(*proxy, kDispidProperty, DISPATCH_PROPERTYPUT, objectValue), E_INVALIDARG);
    Arguments unknownMember;
    EXPECT_EQ(Invoke(*proxy, 99, DISPATCH_METHOD, unknownMember), DISP_E_MEMBERNOTFOUND);

    Arguments put;
    put.Text(u"visible").Text(u"0");
    ASSERT_EQ(Invoke(*proxy, kDispidProperty, DISPATCH_PROPERTYPUT, put), S_OK);
    ASSERT_NE(proxy->Noting(), nullptr);
    EXPECT_TRUE(proxy->Noting()->sets.empty());  // nothing was kept from the refused writes
    EXPECT_TRUE(proxy->Noting()->calls.empty());

    Arguments get;
    get.Text(u"Version");
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(Invoke(*proxy, kDispidProperty, DISPATCH_PROPERTYGET, get, &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal), u"answer");
    VariantClear(&result);

    Arguments call;
    call.Text(u"ChangePreset").Text(nullptr);
    EXPECT_EQ(Invoke(*proxy, kDispidCallFunc, DISPATCH_METHOD, call), S_OK);
    ASSERT_EQ(proxy->Noting()->calls.size(), 1u);
    EXPECT_EQ(proxy->Noting()->calls[0].value, std::u16string());
}

// The change event comes as a passed eventfd, and only "no event" may be written as text: a
// raw handle number would name whatever this process holds under it.
TEST_F(DispatchTest, TheChangeEventIsAPassedDescriptorAndNeverANumber) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    ASSERT_EQ(Put(*proxy, u"appproperties", u"<configuration/>"), S_OK);
    UniqueFd client = MakeEventfd();
    ASSERT_TRUE(client.valid());
    ComPtr<IPassedDescriptor> passed;
    ASSERT_EQ(MakePassedDescriptor(Duplicate(client), passed.GetAddressOf()), S_OK);
    Arguments event;
    event.Text(u"AppPropertiesEvent").Object(passed.Get());
    ASSERT_EQ(Invoke(*proxy, kDispidProperty, DISPATCH_PROPERTYPUT, event), S_OK);

    // A plug-in's write through the dialog's bag sets the client's event.
    ASSERT_EQ(Put(*proxy, u"visible", u"0"), S_OK);
    IZorvicScriptDllPropertyBag* bag = proxy->constructions.at(0).bag;
    ASSERT_EQ(bag->Put(u"x", u"2"), S_OK);
    EXPECT_EQ(AwaitSignalCount(client), 1u);

    for (const char16_t* number : {u"1234", u"-1", u"0x10", u"18446744073709551615"}) {
        EXPECT_EQ(Put(*proxy, u"apppropertiesevent", number), E_INVALIDARG);
    }
    ASSERT_EQ(bag->Put(u"x", u"3"), S_OK);
    EXPECT_EQ(AwaitSignalCount(client), 1u);  // the refused numbers changed nothing

    ComPtr<RecordingEventSink> notADescriptor(new RecordingEventSink());
    EXPECT_EQ(proxy->PutAppPropertiesEvent(notADescriptor.Get()), E_INVALIDARG);
    EXPECT_EQ(proxy->PutAppPropertiesEvent(nullptr), E_INVALIDARG);
    ComPtr<IPassedDescriptor> notAnEvent;
    ASSERT_EQ(MakePassedDescriptor(MakePipeReadEnd(), notAnEvent.GetAddressOf()), S_OK);
    EXPECT_EQ(proxy->PutAppPropertiesEvent(notAnEvent.Get()), E_INVALIDARG);
    ASSERT_EQ(bag->Put(u"x", u"3"), S_OK);
    EXPECT_EQ(AwaitSignalCount(client), 1u);  // the event it had stays

    for (const char16_t* none : {u"0", u"", static_cast<const char16_t*>(nullptr)}) {
        ASSERT_EQ(Put(*proxy, u"apppropertiesevent", none), S_OK);
        ASSERT_EQ(bag->Put(u"x", u"4"), S_OK);
        EXPECT_EQ(TakeSignalCount(client), 0u);
    }
}

// A new event replaces the previous one, which is closed: only the new holder hears changes.
TEST_F(DispatchTest, ANewChangeEventReplacesThePreviousOne) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    ASSERT_EQ(Put(*proxy, u"appproperties", u"<configuration/>"), S_OK);
    UniqueFd first = MakeEventfd();
    UniqueFd second = MakeEventfd();
    for (const UniqueFd* fd : {&first, &second}) {
        ComPtr<IPassedDescriptor> passed;
        ASSERT_EQ(MakePassedDescriptor(Duplicate(*fd), passed.GetAddressOf()), S_OK);
        ASSERT_EQ(proxy->PutAppPropertiesEvent(passed.Get()), S_OK);
        EXPECT_EQ(passed->Descriptor(), -1);  // taken over by the bag
    }
    ASSERT_EQ(Put(*proxy, u"visible", u"0"), S_OK);
    ASSERT_EQ(proxy->constructions.at(0).bag->Put(u"x", u"1"), S_OK);
    EXPECT_EQ(TakeSignalCount(first), 0u);
    EXPECT_EQ(AwaitSignalCount(second), 1u);
}

TEST_F(DispatchTest, TheObjectAnswersExactlyItsFaces) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    IUnknown* unknown = static_cast<IHaldor*>(proxy.Get());
    for (const IID& iid : {uuidof<IHaldor>(), IID_IDispatch, uuidof<ISupportErrorInfo>(),
                           uuidof<IConnectionPointContainer>(), IID_IUnknown}) {
        ComPtr<IUnknown> answer;
        EXPECT_EQ(unknown->QueryInterface(iid, reinterpret_cast<void**>(answer.GetAddressOf())),
                  S_OK);
        EXPECT_TRUE(answer);
    }
    for (const IID& iid : {uuidof<IConnectionPoint>(), uuidof<IHaldorVideoItem>(),
                           uuidof<IHaldorHostContext>(), DIID__IHaldorEvents}) {
        void* answer = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(unknown->QueryInterface(iid, &answer), E_NOINTERFACE);
        EXPECT_EQ(answer, nullptr);
    }
    EXPECT_EQ(proxy->InterfaceSupportsErrorInfo(uuidof<IHaldor>()), S_OK);
    EXPECT_EQ(proxy->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST_F(DispatchTest, SinksAdviseAndUnadviseThroughTheEventsConnectionPoint) {
    ComPtr<NotingProxy> proxy = MakeProxy();
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(proxy->FindConnectionPoint(IID_IDispatch, point.GetAddressOf()),
              CONNECT_E_NOCONNECTION);
    ASSERT_EQ(proxy->FindConnectionPoint(DIID__IHaldorEvents, point.GetAddressOf()), S_OK);
    IID iid{};
    ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, DIID__IHaldorEvents);
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(point->GetConnectionPointContainer(container.GetAddressOf()), S_OK);
    EXPECT_EQ(container.Get(), static_cast<IConnectionPointContainer*>(proxy.Get()));

    const ComPtr<RecordingEventSink> sink(new RecordingEventSink());
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink.Get(), &cookie), S_OK);
    proxy->Fire_OnItemRemoved(TestBstr(u"item"));
    ASSERT_EQ(sink->CallCount(), 1u);
    EXPECT_EQ(sink->Calls()[0].id, kDispidOnItemRemoved);
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    proxy->Fire_OnClose();
    EXPECT_EQ(sink->CallCount(), 1u);
}

// An outer object that aggregates an automation object made by the program's class object.
class Aggregate : public ComObject<IUnknown> {
public:
    Aggregate() {
        ComPtr<IUnknown> classObject;
        EXPECT_EQ(GetAutomationClassObject(classObject.GetAddressOf()), S_OK);
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(classObject->QueryInterface(uuidof<IClassFactory>(),
                                              reinterpret_cast<void**>(factory.GetAddressOf())),
                  S_OK);
        refusedForAnotherInterface = factory->CreateInstance(
            GetOwner(), uuidof<IHaldor>(), reinterpret_cast<void**>(m_inner.GetAddressOf()));
        created = factory->CreateInstance(GetOwner(), IID_IUnknown,
                                          reinterpret_cast<void**>(m_inner.GetAddressOf()));
    }
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override {
        if (out != nullptr && riid == uuidof<IHaldor>() && m_inner) {
            return m_inner->QueryInterface(riid, out);
        }
        return ComObject::NonDelegatingQueryInterface(riid, out);
    }

    HRESULT refusedForAnotherInterface = S_OK;
    HRESULT created = E_FAIL;

private:
    ComPtr<IUnknown> m_inner;
};

TEST_F(DispatchTest, TheObjectCanBeTheInnerObjectOfAnAggregate) {
    ComPtr<Aggregate> outer(new Aggregate());
    EXPECT_EQ(outer->refusedForAnotherInterface, CLASS_E_NOAGGREGATION);
    ASSERT_EQ(outer->created, S_OK);
    ComPtr<IHaldor> haldor;
    ASSERT_EQ(
        outer->QueryInterface(uuidof<IHaldor>(), reinterpret_cast<void**>(haldor.GetAddressOf())),
        S_OK);
    // The inner object's interfaces speak for the aggregate, which offers no error info.
    void* errorInfo = nullptr;
    EXPECT_EQ(haldor->QueryInterface(uuidof<ISupportErrorInfo>(), &errorInfo), E_NOINTERFACE);
    TestBstr key(u"visible");
    TestBstr value;
    EXPECT_EQ(haldor->get_Property(key, value.Out()), S_OK);
    EXPECT_EQ(value.Text(), u"0");
}

// The bytes the process's heap holds for it now, as its allocator counts them.
std::size_t AllocatedBytes() {
#ifdef HALDOR_SANITIZER_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// What the process holds that a studio may fail to give back: descriptors, threads, and files in
// the runtime folder (named mutexes, shared sections).
struct HeldResources {
    std::size_t descriptors = 0;
    std::size_t threads = 0;
    std::size_t runtimeFiles = 0;
    bool operator==(const HeldResources&) const = default;
};

std::size_t CountEntries(const std::filesystem::path& folder, bool recursive) {
    std::error_code error;
    std::size_t count = 0;
    if (recursive) {
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            ++count;
        }
    } else {
        for (auto it = std::filesystem::directory_iterator(folder, error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
            ++count;
        }
    }
    return count;
}

void PrintTo(const HeldResources& held, std::ostream* out) {
    *out << held.descriptors << " descriptors, " << held.threads << " threads, "
         << held.runtimeFiles << " runtime files";
}

// Each studio a client creates is a whole dialog with its engines, threads and files; a client
// that creates and releases studios for hours must leave the program as it found it.
TEST_F(DispatchTest, StudiosAClientCreatesAndReleasesGiveBackEverythingTheyHeld) {
    // What the heap may grow by over forty studios that keep nothing: what threads and
    // allocators hold for a moment. A studio that kept two kilobytes would fail it.
    constexpr std::size_t kHeapSlack = 64 * 1024;
    // The program's globals, made before any studio as start-up makes them.
    GlobalObjectsScope globals;
    std::string catalogueError;
    ASSERT_EQ(RegisterCompanionComponents(&catalogueError), S_OK) << catalogueError;
    ComPtr<IUnknown> classObject;
    ASSERT_EQ(GetAutomationClassObject(classObject.GetAddressOf()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(haldor::app::kHaldorClassId, classObject.Get(),
                                    CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    std::unique_ptr<haldor::automation::AutomationServer> server;
    ASSERT_EQ(
        haldor::automation::AutomationServer::StartWithoutSocket(HaldorServerOptions(), &server),
        S_OK);
    const auto createAndRelease = [&](int studios) {
        haldor::ipc::AutomationConnection ours;
        haldor::ipc::AutomationConnection theirs;
        ASSERT_EQ(haldor::ipc::MakeAutomationPair(&ours, &theirs), ERROR_SUCCESS);
        ASSERT_EQ(server->Serve(std::move(ours)), S_OK);
        automation_test::RunClient(
            std::move(theirs), [&](haldor::automation::AutomationClient& client) {
                for (int i = 0; i < studios; ++i) {
                    haldor::automation::RemoteObject studio;
                    ASSERT_EQ(client.CreateInstance(haldor::app::kHaldorClassId, &studio), S_OK);
                    // Making it visible builds the studio's dialog, engines and all.
                    std::vector<haldor::ipc::AutomationValue> visible;
                    visible.emplace_back(haldor::ipc::AutomationText(u"visible"));
                    visible.emplace_back(haldor::ipc::AutomationText(u"0"));
                    EXPECT_EQ(client.Invoke(studio, IHaldor::iid.value, kDispidProperty,
                                            DISPATCH_PROPERTYPUT, std::move(visible), nullptr),
                              S_OK);
                    ASSERT_EQ(client.Release(studio), S_OK);
                }
            });
    };
    const auto held = [&] {
        haldor::ui::testing::PumpUntilIdle();
        return HeldResources{CountEntries("/proc/self/fd", false),
                             CountEntries("/proc/self/task", false),
                             CountEntries(RuntimeFolder(), true)};
    };
    // The first studio of a process sets up what every later one shares, one worker thread
    // among it. A released studio's threads end after the release answers, so each count is
    // taken once only that shared worker is left: what a studio held in its last moments must
    // neither count as kept nor hide what later ones keep.
    const std::size_t settledThreads = CountEntries("/proc/self/task", false) + 1;
    const auto settled = [&] {
        HeldResources now;
        EXPECT_TRUE(haldor::ui::testing::PumpUntil([&] {
            now = held();
            return now.threads <= settledThreads;
        })) << now.threads
            << " threads, " << settledThreads << " expected";
        return now;
    };
    createAndRelease(1);
    const HeldResources before = settled();
    createAndRelease(10);
    EXPECT_EQ(settled(), before);
    // What the first studios fill (caches, tables) stays; forty more studios, each megabytes
    // while it lives, leave the heap as they found it.
    const std::size_t afterTen = AllocatedBytes();
    // Ten to a client, so that each client's script stays inside the real-time limit on a busy
    // machine.
    for (int client = 0; client < 4; ++client) {
        createAndRelease(10);
    }
    EXPECT_EQ(settled(), before);
    const std::size_t afterFifty = AllocatedBytes();
    EXPECT_LT(afterFifty, afterTen + kHeapSlack)
        << afterFifty - afterTen << " bytes more after forty more studios";

    server.reset();
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // The program's registration switched the engines' journals off; later tests read them.
    SetRenderEngineJournal(true);
    media_graph_testing::ResetMediaGraphHooks();
    companions_testing::ResetCompanions();
}

}  // namespace

#undef HALDOR_SANITIZER_ALLOCATOR
