// Calls from a client to the program's objects and back, over a connected pair of ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>

#include "platform/automation/automation_protocol.h"
#include "platform/automation/automation_test_objects.h"
#include "platform/automation/registry_form.h"
#include "platform/clock/clock_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/com_testing.h"

namespace automation_test {
namespace {

using haldor::ManualClock;
using haldor::automation::AutomationClient;
using haldor::automation::AutomationServer;
using haldor::automation::kClientObjectBit;
using haldor::automation::Operation;
using haldor::automation::RegistryForm;
using haldor::automation::RemoteMember;
using haldor::automation::RemoteObject;
using haldor::ipc::AutomationConnection;
using haldor::ipc::AutomationDescriptor;
using haldor::ipc::AutomationFrame;
using haldor::ipc::AutomationObjectId;
using haldor::ipc::AutomationText;
using haldor::ipc::AutomationTextArray;

using AutomationCallsTest = TransportTest;

TEST_F(AutomationCallsTest, AClientBindsNamesAndCallsMembersWithTheirResults) {
    RunClient(Connect(), [](AutomationClient& client) {
        const RemoteObject root = Root(client);
        DISPID add = 0;
        EXPECT_EQ(client.GetIDsOfNames(root, kObjectIid, u"aDD", &add), S_OK);
        EXPECT_EQ(add, kAdd);
        EXPECT_EQ(client.GetIDsOfNames(root, kObjectIid, u"Missing", &add), DISP_E_UNKNOWNNAME);

        AutomationValue result;
        EXPECT_EQ(client.Invoke(root, kObjectIid, kAdd, DISPATCH_METHOD,
                                Args(std::int32_t{2}, std::int32_t{40}), &result),
                  S_OK);
        EXPECT_EQ(std::get<std::int32_t>(result), 42);

        EXPECT_EQ(client.Invoke(root, kObjectIid, kName, DISPATCH_PROPERTYPUT,
                                Args(AutomationText(u"studio")), nullptr),
                  S_OK);
        EXPECT_EQ(client.Invoke(root, kObjectIid, kName, DISPATCH_PROPERTYGET, {}, &result), S_OK);
        EXPECT_EQ(std::get<AutomationText>(result), AutomationText(u"studio"));

        EXPECT_EQ(client.Invoke(root, kObjectIid, kTexts, DISPATCH_PROPERTYGET, {}, &result), S_OK);
        EXPECT_EQ(std::get<AutomationTextArray>(result),
                  (AutomationTextArray{3, {AutomationText(u"one"), AutomationText()}}));

        // A member the interface does not have, and an access the member does not offer.
        EXPECT_EQ(client.Invoke(root, kObjectIid, 99, DISPATCH_METHOD, {}, nullptr),
                  DISP_E_MEMBERNOTFOUND);
        EXPECT_EQ(client.Invoke(root, kObjectIid, kAdd, DISPATCH_PROPERTYPUT, Args(std::int32_t{1}),
                                nullptr),
                  DISP_E_MEMBERNOTFOUND);
        // An interface the object does not answer.
        EXPECT_EQ(
            client.Invoke(root, kEventsIid, kTick, DISPATCH_METHOD, Args(std::int32_t{1}), nullptr),
            E_NOINTERFACE);
    });
    EXPECT_EQ(root_->Live(), 1);
}

// Why a call failed reaches the client's thread as the program's thread held it, and only for
// an interface whose object says it leaves error objects.
TEST_F(AutomationCallsTest, AFailedCallsReasonReachesTheClientsThread) {
    RunClient(Connect(), [](AutomationClient& client) {
        const RemoteObject root = Root(client);
        haldor::com::FailBecause(E_FAIL, u"stale");
        EXPECT_EQ(client.Invoke(root, kObjectIid, kName, DISPATCH_PROPERTYPUT,
                                Args(AutomationText(u"")), nullptr),
                  E_INVALIDARG);
        EXPECT_EQ(haldor::com::TakeFailureDescription(), u"a name cannot be empty");
        // A failure without a reason leaves none, not an earlier call's.
        haldor::com::FailBecause(E_FAIL, u"stale");
        EXPECT_EQ(client.Invoke(root, kObjectIid, 99, DISPATCH_METHOD, {}, nullptr),
                  DISP_E_MEMBERNOTFOUND);
        EXPECT_EQ(haldor::com::TakeFailureDescription(), u"");

        TestObject::ReportsErrors() = false;
        EXPECT_EQ(client.Invoke(root, kObjectIid, kName, DISPATCH_PROPERTYPUT,
                                Args(AutomationText(u"")), nullptr),
                  E_INVALIDARG);
        TestObject::ReportsErrors() = true;
        EXPECT_EQ(haldor::com::TakeFailureDescription(), u"");
        // The object's description was taken with its call: the next call that fails for no
        // reason of its own does not carry it.
        EXPECT_EQ(client.Invoke(root, kObjectIid, 99, DISPATCH_METHOD, {}, nullptr),
                  DISP_E_MEMBERNOTFOUND);
        EXPECT_EQ(haldor::com::TakeFailureDescription(), u"");
    });
}

// A failure's description reaches the client up to 4096 units and is cut there, one unit
// earlier where the cut would split a surrogate pair.
TEST_F(AutomationCallsTest, AFailuresDescriptionIsCarriedUpToItsLimit) {
    constexpr std::size_t kLimit = 4096;
    const std::u16string pair = u"\U0001F3A5";
    const struct {
        std::u16string reason;
        std::u16string carried;
    } cases[] = {
        {std::u16string(kLimit, u'd'), std::u16string(kLimit, u'd')},
        {std::u16string(kLimit + 1, u'd'), std::u16string(kLimit, u'd')},
        {std::u16string(kLimit - 2, u'd') + pair + u"d", std::u16string(kLimit - 2, u'd') + pair},
        {std::u16string(kLimit - 1, u'd') + pair, std::u16string(kLimit - 1, u'd')},
    };
    for (const auto& c : cases) {
        TestObject::EmptyNameReason() = c.reason;
        RunClient(Connect(), [&c](AutomationClient& client) {
            EXPECT_EQ(client.Invoke(Root(client), kObjectIid, kName, DISPATCH_PROPERTYPUT,
                                    Args(AutomationText(u"")), nullptr),
                      E_INVALIDARG);
            EXPECT_EQ(haldor::com::TakeFailureDescription(), c.carried) << c.reason.size();
        });
    }
    TestObject::EmptyNameReason() = u"a name cannot be empty";
}

class TestClassObject final : public ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        ComPtr<TestObject> made(new TestObject);
        return made->QueryInterface(riid, out);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

// {5A0C7E27-3D4B-4F6A-8E19-0B2C3D4E5F60}: a class only this process creates.
constexpr CLSID kInProcessClass{
    0x5A0C7E27, 0x3D4B, 0x4F6A, {0x8E, 0x19, 0x0B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60}};

TEST_F(AutomationCallsTest, AClientCreatesOnlyTheClassTheProgramServes) {
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kTestClass, static_cast<IClassFactory*>(new TestClassObject),
                                    CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    ASSERT_EQ(RegisterComClass(kInProcessClass,
                               [](IUnknown*, REFIID riid, void** out) {
                                   ComPtr<TestObject> made(new TestObject);
                                   return made->QueryInterface(riid, out);
                               }),
              S_OK);
    RunClient(Connect(), [](AutomationClient& client) {
        RemoteObject made = 0;
        ASSERT_EQ(client.CreateInstance(kTestClass, &made), S_OK);
        EXPECT_NE(made, Root(client));
        AutomationValue sum;
        EXPECT_EQ(client.Invoke(made, kObjectIid, kAdd, DISPATCH_METHOD,
                                Args(std::int32_t{1}, std::int32_t{2}), &sum),
                  S_OK);
        EXPECT_EQ(TestObject::Live(), 2);

        RemoteObject refused = 1;
        EXPECT_EQ(client.CreateInstance(kInProcessClass, &refused), REGDB_E_CLASSNOTREG);
        EXPECT_EQ(refused, 0u);
        EXPECT_EQ(TestObject::Live(), 2);
    });
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_TRUE(com_testing::RemoveComClass(kInProcessClass));
}

// Each object a client creates is a studio of its own. Every connection is of the program's
// user, so the cap is the user's: a second connection makes no more once the first holds them
// all, and either may make another once one is let go.
TEST_F(AutomationCallsTest, TheConnectionsTogetherHoldNoMoreCreatedObjectsThanTheLimit) {
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kTestClass, static_cast<IClassFactory*>(new TestClassObject),
                                    CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    const std::size_t half = TestOptions().instanceLimit / 2;
    std::atomic<bool> firstHolds{false};
    std::atomic<bool> secondDone{false};
    std::atomic<bool> firstGaveOneBack{false};
    std::thread first([&, end = Connect()]() mutable {
        AutomationClient client(std::move(end));
        std::vector<RemoteObject> made(half);
        for (RemoteObject& object : made) {
            EXPECT_EQ(client.CreateInstance(kTestClass, &object), S_OK);
        }
        firstHolds = true;
        haldor::testing::WaitUntil([&] { return secondDone.load(); });
        EXPECT_EQ(client.Release(made.back()), S_OK);
        RemoteObject root = 0;  // a call after the release: the release has run
        EXPECT_EQ(client.GetActiveObject(kTestClass, &root), S_OK);
        firstGaveOneBack = true;
        haldor::testing::WaitUntil([&] { return !firstHolds.load(); });
    });
    ASSERT_TRUE(PumpUntil([&] { return firstHolds.load(); }));
    RunClient(Connect(), [&](AutomationClient& client) {
        std::vector<RemoteObject> made(TestOptions().instanceLimit - half);
        for (RemoteObject& object : made) {
            ASSERT_EQ(client.CreateInstance(kTestClass, &object), S_OK);
        }
        RemoteObject refused = 0;
        EXPECT_EQ(client.CreateInstance(kTestClass, &refused),
                  HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA))
            << "the user's connections together hold the limit";
        secondDone = true;
        while (!firstGaveOneBack) {
            client.ServeCalls(5);
        }
        RemoteObject again = 0;
        EXPECT_EQ(client.CreateInstance(kTestClass, &again), S_OK);
    });
    firstHolds = false;
    ASSERT_TRUE(PumpUntil([&] { return firstGaveOneBack.load(); }));
    first.join();
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

// A connection may make another once it let one go.
TEST_F(AutomationCallsTest, AConnectionHoldsNoMoreCreatedObjectsThanTheLimit) {
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kTestClass, static_cast<IClassFactory*>(new TestClassObject),
                                    CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    RunClient(Connect(), [](AutomationClient& client) {
        std::vector<RemoteObject> made(TestOptions().instanceLimit);
        for (RemoteObject& object : made) {
            ASSERT_EQ(client.CreateInstance(kTestClass, &object), S_OK);
        }
        RemoteObject refused = 0;
        EXPECT_EQ(client.CreateInstance(kTestClass, &refused),
                  HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA));
        EXPECT_EQ(TestObject::Live(), static_cast<int>(made.size()) + 1);
        ASSERT_EQ(client.Release(made.back()), S_OK);
        RemoteObject again = 0;
        EXPECT_EQ(client.CreateInstance(kTestClass, &again), S_OK);
    });
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

TEST_F(AutomationCallsTest, TheTypeInformationDescribesTheInterfacesTheObjectAnswers) {
    RunClient(Connect(), [](AutomationClient& client) {
        std::vector<RemoteMember> members;
        ASSERT_EQ(client.GetTypeInfo(Root(client), &members), S_OK);
        ASSERT_EQ(members.size(), std::size(kObjectMembers));
        const RemoteMember& add = members[2];
        EXPECT_EQ(add.interfaceName, u"ITestObject");
        EXPECT_EQ(add.interfaceId, kObjectIid);
        EXPECT_EQ(add.name, u"Add");
        EXPECT_EQ(add.id, kAdd);
        EXPECT_EQ(add.access, DISPATCH_METHOD);
        ASSERT_EQ(add.params.size(), 3u);
        EXPECT_EQ(add.params[1].name, u"b");
        EXPECT_EQ(add.params[1].type, VT_I4);
        EXPECT_FALSE(add.params[1].retval);
        EXPECT_TRUE(add.params[2].retval);
    });
}

// Every refusal answers before the member runs.
TEST_F(AutomationCallsTest, WrongArgumentsAndUnknownIdsAreRefusedWithNothingCalled) {
    RunClient(Connect(), [](AutomationClient& client) {
        const RemoteObject root = Root(client);
        struct Case {
            const char* what;
            RemoteObject object;
            DISPID id;
            WORD access;
            std::function<std::vector<AutomationValue>()> arguments;
            HRESULT expected;
        };
        const Case cases[] = {
            {"text for a number", root, kAdd, DISPATCH_METHOD,
             [] { return Args(AutomationText(u"2"), std::int32_t{3}); }, E_INVALIDARG},
            {"a number for a text", root, kName, DISPATCH_PROPERTYPUT,
             [] { return Args(std::uint32_t{7}); }, E_INVALIDARG},
            {"a number where a descriptor goes", root, kSignal, DISPATCH_METHOD,
             [] { return Args(std::uint64_t{3}); }, E_INVALIDARG},
            {"too few arguments", root, kAdd, DISPATCH_METHOD, [] { return Args(std::int32_t{3}); },
             DISP_E_BADPARAMCOUNT},
            {"an unknown object", 777, kAdd, DISPATCH_METHOD,
             [] { return Args(std::int32_t{1}, std::int32_t{2}); }, E_INVALIDARG},
            {"a client id as the object", kClientObjectBit | 1, kAdd, DISPATCH_METHOD,
             [] { return Args(std::int32_t{1}, std::int32_t{2}); }, E_INVALIDARG},
            {"an unknown object as an argument", root, kRunCallback, DISPATCH_METHOD,
             [] { return Args(AutomationObjectId{777}, AutomationText(u"x")); }, E_INVALIDARG},
        };
        for (const Case& test : cases) {
            const int before = TestObject::MemberCalls();
            EXPECT_EQ(client.Invoke(test.object, kObjectIid, test.id, test.access, test.arguments(),
                                    nullptr),
                      test.expected)
                << test.what;
            EXPECT_EQ(TestObject::MemberCalls(), before) << test.what;
        }
        DISPID id = 0;
        EXPECT_EQ(client.GetIDsOfNames(777, kObjectIid, u"Add", &id), E_INVALIDARG);
        std::vector<RemoteMember> members;
        EXPECT_EQ(client.GetTypeInfo(777, &members), E_INVALIDARG);
    });
}

TEST_F(AutomationCallsTest, ObjectsHandedOutLiveUntilTheClientReleasesThem) {
    RunClient(Connect(), [](AutomationClient& client) {
        const RemoteObject root = Root(client);
        AutomationValue first;
        AutomationValue second;
        ASSERT_EQ(client.Invoke(root, kObjectIid, kChild, DISPATCH_PROPERTYGET, {}, &first), S_OK);
        ASSERT_EQ(client.Invoke(root, kObjectIid, kChild, DISPATCH_PROPERTYGET, {}, &second), S_OK);
        const RemoteObject child = std::get<AutomationObjectId>(first).id;
        EXPECT_NE(child, std::get<AutomationObjectId>(second).id);
        EXPECT_EQ(TestObject::Live(), 3);

        // The same object handed out twice keeps one id and needs two releases.
        EXPECT_EQ(Root(client), root);
        AutomationValue sum;
        EXPECT_EQ(client.Release(root), S_OK);
        EXPECT_EQ(client.Invoke(root, kObjectIid, kAdd, DISPATCH_METHOD,
                                Args(std::int32_t{1}, std::int32_t{1}), &sum),
                  S_OK);
        EXPECT_EQ(client.Release(root), S_OK);
        EXPECT_EQ(client.Invoke(root, kObjectIid, kAdd, DISPATCH_METHOD,
                                Args(std::int32_t{1}, std::int32_t{1}), &sum),
                  E_INVALIDARG);

        EXPECT_EQ(client.AddRef(child), S_OK);
        EXPECT_EQ(client.Release(child), S_OK);
        EXPECT_EQ(client.Invoke(child, kObjectIid, kAdd, DISPATCH_METHOD,
                                Args(std::int32_t{1}, std::int32_t{1}), &sum),
                  S_OK);
        EXPECT_EQ(client.Release(child), S_OK);
        // A release is one-way; the next call runs after it.
        EXPECT_EQ(client.Invoke(child, kObjectIid, kAdd, DISPATCH_METHOD,
                                Args(std::int32_t{1}, std::int32_t{1}), &sum),
                  E_INVALIDARG);
        EXPECT_EQ(TestObject::Live(), 2);
        // Ids are the connection's own: a release of an id it was never given changes nothing.
        EXPECT_EQ(client.Release(child + 1000), S_OK);
        EXPECT_NE(Root(client), 0u);
        EXPECT_EQ(TestObject::Live(), 2);
    });
}

TEST_F(AutomationCallsTest, TheProgramCallsAClientObjectWhileTheClientWaitsForItsOwnCall) {
    std::vector<std::pair<DISPID, AutomationValue>> calls;
    RunClient(Connect(), [&calls](AutomationClient& client) {
        const std::uint32_t callback =
            client.AddLocalObject(RecordingObject(&calls), {kCallbackIid});
        AutomationValue answer;
        EXPECT_EQ(
            client.Invoke(Root(client), kObjectIid, kRunCallback, DISPATCH_METHOD,
                          Args(AutomationObjectId{callback}, AutomationText(u"cue")), &answer),
            S_OK);
        EXPECT_EQ(std::get<AutomationText>(answer), AutomationText(u"cue!"));
        // An object that does not answer the callback interface is refused by the client.
        const std::uint32_t other = client.AddLocalObject(RecordingObject(&calls), {});
        EXPECT_EQ(client.Invoke(Root(client), kObjectIid, kRunCallback, DISPATCH_METHOD,
                                Args(AutomationObjectId{other}, AutomationText(u"no")), &answer),
                  E_NOINTERFACE);
    });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, kRun);
    EXPECT_EQ(std::get<AutomationText>(calls[0].second), AutomationText(u"cue"));
}

// The program waits for the callback's answer and runs the calls the callback makes meanwhile.
TEST_F(AutomationCallsTest, AClientObjectCallsTheProgramBeforeItAnswers) {
    RunClient(Connect(), [](AutomationClient& client) {
        const RemoteObject root = Root(client);
        const std::uint32_t callback = client.AddLocalObject(
            [&client, root](REFIID, DISPID, WORD, std::vector<AutomationValue>&,
                            AutomationValue* result) {
                AutomationValue sum;
                const HRESULT hr = client.Invoke(root, kObjectIid, kAdd, DISPATCH_METHOD,
                                                 Args(std::int32_t{40}, std::int32_t{2}), &sum);
                if (SUCCEEDED(hr)) {
                    const std::string digits = std::to_string(std::get<std::int32_t>(sum));
                    *result = AutomationText(std::u16string(digits.begin(), digits.end()));
                }
                return hr;
            },
            {kCallbackIid});
        AutomationValue answer;
        EXPECT_EQ(client.Invoke(root, kObjectIid, kRunCallback, DISPATCH_METHOD,
                                Args(AutomationObjectId{callback}, AutomationText(u"x")), &answer),
                  S_OK);
        EXPECT_EQ(std::get<AutomationText>(answer), AutomationText(u"42"));
    });
}

TEST_F(AutomationCallsTest, ADescriptorArgumentReachesTheMemberAsAPassedDescriptor) {
    haldor::kernel::UniqueFd event(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    ASSERT_TRUE(event.valid());
    RunClient(Connect(), [&event](AutomationClient& client) {
        EXPECT_EQ(client.Invoke(Root(client), kObjectIid, kSignal, DISPATCH_METHOD,
                                Args(AutomationDescriptor{haldor::kernel::UniqueFd(
                                    fcntl(event.get(), F_DUPFD_CLOEXEC, 0))}),
                                nullptr),
                  S_OK);
    });
    std::uint64_t count = 0;
    ASSERT_EQ(read(event.get(), &count, sizeof count), static_cast<ssize_t>(sizeof count));
    EXPECT_EQ(count, 1u);
}

TEST_F(AutomationCallsTest, ADescriptorResultReachesTheClientAsADescriptor) {
    RunClient(Connect(), [](AutomationClient& client) {
        AutomationValue waitable;
        ASSERT_EQ(
            client.Invoke(Root(client), kObjectIid, kWaitable, DISPATCH_PROPERTYGET, {}, &waitable),
            S_OK);
        const int fd = std::get<AutomationDescriptor>(waitable).fd.get();
        const std::uint64_t one = 1;
        EXPECT_EQ(write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    });
    std::uint64_t count = 0;
    ASSERT_EQ(read(root_->Waitable(), &count, sizeof count), static_cast<ssize_t>(sizeof count));
    EXPECT_EQ(count, 1u);
}

// Reads the next frame the program sends, serving the program meanwhile.
AutomationFrame ReceiveWhileServing(AutomationConnection& end) {
    EXPECT_TRUE(PumpUntil([&end] {
        pollfd readable{end.fd(), POLLIN, 0};
        return poll(&readable, 1, 0) == 1;
    }));
    AutomationFrame frame;
    haldor::ipc::AutomationFrameError refused{};
    EXPECT_EQ(end.Receive(&frame, &refused), ERROR_SUCCESS);
    return frame;
}

// Asks for the running test object over a raw connection, serving the program meanwhile, and
// answers its id.
std::uint32_t ActiveTestObject(AutomationConnection& end) {
    EXPECT_EQ(end.Send(AutomationFrame{static_cast<std::uint16_t>(Operation::kGetActiveObject), 1,
                                       0, Args(AutomationText(RegistryForm(kTestClass)))}),
              ERROR_SUCCESS);
    return std::get<AutomationObjectId>(ReceiveWhileServing(end).arguments.at(1)).id;
}

// A client that answers each call of the program with a call that makes the program call it
// again (and, so that a program without a bound comes back too, stops after kNestingClientCalls):
// the program serves such calls only so deep, and the waits that run out unwind it; the client,
// which let a call go unanswered, is told so and let go, and the program serves the others.
TEST_F(AutomationCallsTest, AClientThatKeepsNestingCallsReachesOnlyABoundedDepth) {
    ManualClock clock;
    haldor::testing::Watchdog watchdog;
    constexpr int kNestingClientCalls = 40;
    constexpr int kServedDepth = 16;  // calls to the client in whose wait the program serves it
    constexpr auto kInvoke = static_cast<std::uint16_t>(Operation::kInvoke);
    constexpr auto kReply = static_cast<std::uint16_t>(Operation::kReply);
    constexpr std::uint32_t kCallback = kClientObjectBit | 1;
    constexpr std::uint32_t kFirstCall = 2;
    TestObject::DeepestCallbackNesting() = 0;
    AutomationConnection end = Connect();
    const std::uint32_t root = ActiveTestObject(end);
    const auto runCallback = [root](std::uint32_t callId) {
        return AutomationFrame{kInvoke, callId, root,
                               Args(AutomationText(RegistryForm(kObjectIid)),
                                    std::int32_t{kRunCallback}, std::uint32_t{DISPATCH_METHOD},
                                    AutomationObjectId{kCallback}, AutomationText(u"again"))};
    };
    const auto answer = [](std::uint32_t callId) {
        return AutomationFrame{kReply, callId, kCallback,
                               Args(std::int32_t{S_OK}, AutomationText(u"done"))};
    };

    std::atomic<int> nestedCalls{0};
    std::atomic<bool> done{false};
    std::atomic<bool> finished{false};  // the test has its last answer
    std::atomic<HRESULT> closedWith{S_OK};
    std::thread client([&] {
        std::map<std::uint32_t, std::uint32_t> madeDuring;  // our call id -> the program's call
        std::uint32_t lastCallId = kFirstCall;
        int programCalls = 0;
        EXPECT_EQ(end.Send(runCallback(kFirstCall)), ERROR_SUCCESS);
        AutomationFrame frame;
        haldor::ipc::AutomationFrameError refused{};
        while (end.Receive(&frame, &refused) == ERROR_SUCCESS &&
               !(frame.operation == kReply && frame.callId == kFirstCall)) {
            if (frame.operation == kInvoke && ++programCalls < kNestingClientCalls) {
                madeDuring[++lastCallId] = frame.callId;
                end.Send(runCallback(lastCallId));
                ++nestedCalls;
            } else if (frame.operation == kInvoke) {
                end.Send(answer(frame.callId));
            } else if (frame.operation == kReply) {
                end.Send(answer(madeDuring[frame.callId]));
            } else if (frame.operation == static_cast<std::uint16_t>(Operation::kClose)) {
                closedWith = std::get<std::int32_t>(frame.arguments.at(0));
            }
        }
        done = true;
    });
    // Once the program stops serving the nested calls, only the clock ends its waits: also those
    // of the client's calls the program serves after the client stopped answering.
    std::thread clockHand([&] {
        haldor::testing::WaitUntil([&] {
            return done || (nestedCalls == kServedDepth + 1 &&
                            ManualClock::TimedWaitCount() == kServedDepth + 1);
        });
        haldor::testing::StepTheClockUntil([&] { return finished.load(); },
                                           TestOptions().callTimeoutMs);
    });
    struct StopTheClockHand {
        std::atomic<bool>& finished;
        std::thread& hand;
        ~StopTheClockHand() {
            finished = true;
            hand.join();
        }
    } stopTheClockHand{finished, clockHand};
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    client.join();
    EXPECT_EQ(TestObject::DeepestCallbackNesting(), kServedDepth + 1);
    EXPECT_EQ(closedWith.load(), RPC_E_TIMEOUT);

    AutomationConnection next = Connect();
    const std::uint32_t again = ActiveTestObject(next);
    ASSERT_EQ(next.Send(AutomationFrame{
                  kInvoke, 9, again,
                  Args(AutomationText(RegistryForm(kObjectIid)), std::int32_t{kAdd},
                       std::uint32_t{DISPATCH_METHOD}, std::int32_t{1}, std::int32_t{2})}),
              ERROR_SUCCESS);
    const AutomationFrame sum = ReceiveWhileServing(next);
    ASSERT_EQ(sum.arguments.size(), 2u);
    EXPECT_EQ(std::get<std::int32_t>(sum.arguments[1]), 3) << "the program still serves";
}

// Sending a client object's id gives the program a reference, whether or not the call runs.
TEST_F(AutomationCallsTest, AReferenceGivenWithARefusedCallIsGivenBack) {
    AutomationConnection end = Connect();
    const std::uint32_t callback = kClientObjectBit | 5;
    struct Case {
        const char* what;
        std::uint32_t object;
        std::int32_t id;
    };
    const Case cases[] = {{"a wrong argument type", 0, kAdd}, {"an unknown object", 777, kAdd}};
    for (const Case& test : cases) {
        AutomationFrame call{static_cast<std::uint16_t>(Operation::kGetActiveObject), 1, 0,
                             Args(AutomationText(RegistryForm(kTestClass)))};
        ASSERT_EQ(end.Send(call), ERROR_SUCCESS);
        const std::uint32_t root =
            std::get<AutomationObjectId>(ReceiveWhileServing(end).arguments[1]).id;
        call = AutomationFrame{
            static_cast<std::uint16_t>(Operation::kInvoke), 2,
            test.object == 0 ? root : test.object,
            Args(AutomationText(RegistryForm(kObjectIid)), test.id, std::uint32_t{DISPATCH_METHOD},
                 AutomationObjectId{callback}, std::int32_t{1})};
        ASSERT_EQ(end.Send(call), ERROR_SUCCESS);
        // The answer and the release, in either order.
        AutomationFrame reply = ReceiveWhileServing(end);
        AutomationFrame release = ReceiveWhileServing(end);
        if (reply.operation == static_cast<std::uint16_t>(Operation::kRelease)) {
            std::swap(reply, release);
        }
        EXPECT_EQ(reply.operation, static_cast<std::uint16_t>(Operation::kReply)) << test.what;
        EXPECT_EQ(reply.callId, 2u) << test.what;
        ASSERT_FALSE(reply.arguments.empty()) << test.what;
        EXPECT_EQ(std::get<std::int32_t>(reply.arguments[0]), E_INVALIDARG) << test.what;
        EXPECT_EQ(release.operation, static_cast<std::uint16_t>(Operation::kRelease)) << test.what;
        EXPECT_EQ(release.objectId, callback) << test.what;
    }
}

// The program's own face of a client callback, as ServerOptions::clientObjectAdapter builds it.
struct ICallback : IUnknown {
    static constexpr InterfaceId<ICallback> iid{
        {0x5A0C7E23, 0x3D4B, 0x4F6A, {0x8E, 0x19, 0x0B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60}}};
    virtual HRESULT Run(const WCHAR* text, std::u16string* answer) = 0;
};

class CallbackAdapter final : public ComObject<ICallback> {
public:
    explicit CallbackAdapter(IDispatch* remote) : remote_(remote) {}
    HRESULT Run(const WCHAR* text, std::u16string* answer) override {
        VARIANT argument;
        argument.vt = VT_BSTR;
        argument.bstrVal = SysAllocString(text);
        DISPPARAMS parameters{&argument, nullptr, 1, 0};
        VARIANT result;
        VariantInit(&result);
        const HRESULT hr = remote_->Invoke(kRun, uuidof<ICallback>(), 0, DISPATCH_METHOD,
                                           &parameters, &result, nullptr, nullptr);
        if (SUCCEEDED(hr) && result.vt == VT_BSTR) {
            *answer = result.bstrVal;
        }
        VariantClear(&argument);
        VariantClear(&result);
        return hr;
    }

private:
    ComPtr<IDispatch> remote_;
};

class AutomationAdaptedObjectTest : public TransportTest {
protected:
    haldor::automation::ServerOptions Options() override {
        haldor::automation::ServerOptions options = TestOptions();
        options.clientObjectAdapter = [this](IDispatch* remote, REFIID iid, IUnknown** adapted) {
            ++adapted_;
            if (iid != uuidof<ICallback>()) {
                return E_NOINTERFACE;
            }
            *adapted = static_cast<ICallback*>(new CallbackAdapter(remote));
            (*adapted)->AddRef();
            return S_OK;
        };
        return options;
    }
    int adapted_ = 0;
};

// {5A0C7E26-3D4B-4F6A-8E19-0B2C3D4E5F60}: an interface the client object does not answer.
struct IOther : IUnknown {
    static constexpr InterfaceId<IOther> iid{
        {0x5A0C7E26, 0x3D4B, 0x4F6A, {0x8E, 0x19, 0x0B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60}}};
};

TEST_F(AutomationAdaptedObjectTest, AClientObjectAnswersTheProgramsInterfaceThroughTheAdapter) {
    std::vector<std::pair<DISPID, AutomationValue>> calls;
    std::atomic<int> kept{0};
    std::atomic<bool> keepCallback{false};
    std::atomic<bool> stop{false};
    std::thread client([&, end = Connect()]() mutable {
        AutomationClient automation(std::move(end));
        const auto keep = [&automation](std::uint32_t object) {
            EXPECT_EQ(automation.Invoke(Root(automation), kObjectIid, kKeep, DISPATCH_METHOD,
                                        Args(AutomationObjectId{object}), nullptr),
                      S_OK);
        };
        keep(automation.AddLocalObject(RecordingObject(&calls), {}));
        kept = 1;
        while (!stop) {
            if (keepCallback.exchange(false)) {
                keep(automation.AddLocalObject(RecordingObject(&calls), {kCallbackIid}));
                kept = 2;
            }
            automation.ServeCalls(5);
        }
    });
    // The program could speak ICallback to the first object, but the client says it does not
    // answer it: the adapter built for the question goes again.
    ASSERT_TRUE(PumpUntil([&] { return kept == 1; }));
    ComPtr<ICallback> callback;
    EXPECT_EQ(root_->Kept().As(&callback), E_NOINTERFACE);
    EXPECT_EQ(adapted_, 1);

    keepCallback = true;
    ASSERT_TRUE(PumpUntil([&] { return kept == 2; }));
    ASSERT_EQ(root_->Kept().As(&callback), S_OK);
    std::u16string answer;
    EXPECT_EQ(callback->Run(u"cue", &answer), S_OK);
    EXPECT_EQ(answer, u"cue!");

    ComPtr<IOther> other;
    EXPECT_EQ(root_->Kept().As(&other), E_NOINTERFACE);
    EXPECT_EQ(adapted_, 3);
    callback.Reset();
    root_->Kept().Reset();
    stop = true;
    client.join();
}

// Asking the client is a blocking round trip, so an interface the program cannot speak to a
// client (one of its own private ones) is refused without a frame to the client.
TEST_F(AutomationAdaptedObjectTest,
       AnInterfaceTheAdapterDoesNotBuildIsRefusedWithoutAskingTheClient) {
    ManualClock clock;
    haldor::testing::Watchdog watchdog;
    AutomationConnection end = Connect();
    const std::uint32_t root = ActiveTestObject(end);
    const auto kept = AutomationFrame{
        static_cast<std::uint16_t>(Operation::kInvoke), 2, root,
        Args(AutomationText(RegistryForm(kObjectIid)), std::int32_t{kKeep},
             std::uint32_t{DISPATCH_METHOD}, AutomationObjectId{kClientObjectBit | 1})};
    ASSERT_EQ(end.Send(kept), ERROR_SUCCESS);
    ASSERT_EQ(ReceiveWhileServing(end).callId, 2u);

    for (const IID& iid : {uuidof<IOther>(), uuidof<IPassedDescriptor>()}) {
        std::atomic<bool> answered{false};
        // A question to the client would wait for the clock (the client here never answers).
        std::thread clockHand([&answered] {
            haldor::testing::StepTheWaitsUntil([&answered] { return answered.load(); },
                                               TestOptions().callTimeoutMs);
        });
        ComPtr<IUnknown> answer;
        EXPECT_EQ(
            root_->Kept()->QueryInterface(iid, reinterpret_cast<void**>(answer.GetAddressOf())),
            E_NOINTERFACE);
        answered = true;
        clockHand.join();
    }
    EXPECT_EQ(adapted_, 2) << "the adapter was asked about each";

    // The next frame the client gets answers its own call: no question came before it.
    ASSERT_EQ(end.Send(AutomationFrame{static_cast<std::uint16_t>(Operation::kGetActiveObject), 3,
                                       0, Args(AutomationText(RegistryForm(kTestClass)))}),
              ERROR_SUCCESS);
    const AutomationFrame next = ReceiveWhileServing(end);
    EXPECT_EQ(next.operation, static_cast<std::uint16_t>(Operation::kReply));
    EXPECT_EQ(next.callId, 3u);
    root_->Kept().Reset();
}

}  // namespace
}  // namespace automation_test
