// Calls from a client to the program's objects and back, over a connected pair of ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/eventfd.h>

#include "platform/automation/automation_protocol.h"
#include "platform/automation/automation_test_objects.h"

namespace automation_test {
namespace {

using haldor::automation::AutomationClient;
using haldor::automation::AutomationServer;
using haldor::automation::kClientObjectBit;
using haldor::automation::RemoteMember;
using haldor::automation::RemoteObject;
using haldor::ipc::AutomationConnection;
using haldor::ipc::AutomationDescriptor;
using haldor::ipc::AutomationObjectId;
using haldor::ipc::AutomationText;
using haldor::ipc::AutomationTextArray;

template <class... Values>
std::vector<AutomationValue> Args(Values&&... values) {
    std::vector<AutomationValue> arguments;
    (arguments.emplace_back(std::forward<Values>(values)), ...);
    return arguments;
}

class AutomationCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(AutomationServer::StartWithoutSocket(TestOptions(), &server_), S_OK);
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

    AutomationConnection Connect() {
        AutomationConnection ours;
        AutomationConnection theirs;
        EXPECT_EQ(haldor::ipc::MakeAutomationPair(&ours, &theirs), ERROR_SUCCESS);
        EXPECT_EQ(server_->Serve(std::move(ours)), S_OK);
        return theirs;
    }

    static RemoteObject Root(AutomationClient& client) {
        RemoteObject root = 0;
        EXPECT_EQ(client.GetActiveObject(kTestClass, &root), S_OK);
        return root;
    }

    std::unique_ptr<AutomationServer> server_;
    ComPtr<TestObject> root_;
};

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

}  // namespace
}  // namespace automation_test
