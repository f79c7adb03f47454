// Reaching the program through its class's automation socket, and starting it when none serves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/automation/automation_test_objects.h"
#include "platform/automation/registry_form.h"
#include "platform/ipc/ipc_testing.h"
#include "platform/registry/registry.h"
#include "platform/text/convert.h"

namespace automation_test {
namespace {

using haldor::automation::AutomationClient;
using haldor::automation::AutomationServer;
using haldor::automation::RegistryForm;

class AutomationConnectTest : public TransportTest {
protected:
    void SetUp() override {
        TransportTest::SetUp();
        ASSERT_EQ(AutomationServer::Start(TestOptions(), &listening_), S_OK);
    }
    void TearDown() override {
        listening_.reset();
        TransportTest::TearDown();
    }

    // Connect from a client thread while this thread serves; the client's result.
    HRESULT ConnectAndAdd(LONG* sum) {
        HRESULT connected = E_FAIL;
        std::atomic<bool> done{false};
        std::thread client([&] {
            std::unique_ptr<AutomationClient> automation;
            connected = AutomationClient::Connect(kTestClass, 1000, &automation);
            if (SUCCEEDED(connected)) {
                AutomationValue result;
                EXPECT_EQ(automation->Invoke(Root(*automation), kObjectIid, kAdd, DISPATCH_METHOD,
                                             Args(std::int32_t{20}, std::int32_t{22}), &result),
                          S_OK);
                *sum = std::get<std::int32_t>(result);
            }
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
        client.join();
        return connected;
    }

    std::unique_ptr<AutomationServer> listening_;
};

TEST_F(AutomationConnectTest, AClientOfTheSameUserReachesTheProgramThroughItsClassSocket) {
    LONG sum = 0;
    EXPECT_EQ(ConnectAndAdd(&sum), S_OK);
    EXPECT_EQ(sum, 42);

    std::unique_ptr<AutomationServer> second;
    EXPECT_EQ(AutomationServer::Start(TestOptions(), &second),
              HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(second, nullptr);
}

TEST_F(AutomationConnectTest, AClientOfAnotherUserIsRefused) {
    const ipc_testing::ScopedTrustedUid someoneElse(getuid() + 1);
    LONG sum = 0;
    EXPECT_EQ(ConnectAndAdd(&sum), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    haldor::ui::testing::PumpUntilIdle();
    EXPECT_EQ(listening_->ConnectionCount(), 0u);
    EXPECT_EQ(sum, 0);
}

// {5A0C7E25-3D4B-4F6A-8E19-0B2C3D4E5F60}: a class no live process serves.
constexpr CLSID kActivatedClass{
    0x5A0C7E25, 0x3D4B, 0x4F6A, {0x8E, 0x19, 0x0B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60}};

void RegisterServerCommand(const std::u16string& command) {
    const std::u16string path = u"CLSID\\" + RegistryForm(kActivatedClass) + u"\\LocalServer32";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(char16_t))),
        ERROR_SUCCESS);
    RegCloseKey(key);
}

// The real-clock wait for the started program is the only long one here: it ends when the
// program serves.
// The registration names the program as the program writes its own path: its folder, '\', its
// name.
TEST(AutomationActivationTest, AClientStartsTheRegisteredProgramAndCallsIt) {
    std::u16string command = Utf8ToUtf16(HALDOR_AUTOMATION_TEST_SERVER);
    command[command.rfind(u'/')] = u'\\';
    RegisterServerCommand(command);
    std::unique_ptr<AutomationClient> client;
    ASSERT_EQ(AutomationClient::Connect(kActivatedClass, 20000, &client), S_OK);
    haldor::automation::RemoteObject root = 0;
    ASSERT_EQ(client->GetActiveObject(kActivatedClass, &root), S_OK);
    AutomationValue sum;
    EXPECT_EQ(client->Invoke(root, kObjectIid, kAdd, DISPATCH_METHOD,
                             Args(std::int32_t{40}, std::int32_t{2}), &sum),
              S_OK);
    EXPECT_EQ(std::get<std::int32_t>(sum), 42);
    // The program ends when its client goes; the next tests find no server.
    client.reset();
    EXPECT_TRUE(haldor::testing::WaitUntil([] {
        haldor::ipc::AutomationConnection probe;
        return haldor::ipc::ConnectAutomation(RegistryForm(kActivatedClass), &probe) ==
               ERROR_FILE_NOT_FOUND;
    }));
}

TEST(AutomationActivationTest, AClassWithoutARegisteredServerIsNotRegistered) {
    const std::u16string path = u"CLSID\\" + RegistryForm(kActivatedClass);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
    std::unique_ptr<AutomationClient> client;
    EXPECT_EQ(AutomationClient::Connect(kActivatedClass, 1000, &client), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(client, nullptr);
}

// A program that ends without serving, and one that cannot start, fail without waiting out the
// time allowed.
TEST(AutomationActivationTest, AServerThatDoesNotComeUpFailsTheConnect) {
    const std::u16string commands[] = {u"/bin/false", u"\"/no such folder/program\""};
    for (const std::u16string& command : commands) {
        RegisterServerCommand(command);
        std::unique_ptr<AutomationClient> client;
        EXPECT_EQ(AutomationClient::Connect(kActivatedClass, INFINITE, &client),
                  CO_E_SERVER_EXEC_FAILURE)
            << std::string(command.begin(), command.end());
        EXPECT_EQ(client, nullptr);
    }
}

}  // namespace
}  // namespace automation_test
