#include "app/automation_serving.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "app/server_registration.h"
#include "control/automation/haldor_events_proxy.h"
#include "control/automation/haldor_interfaces.h"
#include "control/automation/haldor_type_library.h"
#include "platform/automation/registry_form.h"
#include "platform/com/module_lock.h"
#include "platform/environment/environment_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/ipc/automation_socket.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_messages.h"

namespace {

using haldor::automation::AutomationServer;

class AutomationServingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all);
    }

    // Whether a client of this user reaches the program's automation socket.
    static DWORD Reach() {
        haldor::ipc::AutomationConnection connection;
        return haldor::ipc::ConnectAutomation(
            haldor::automation::RegistryForm(haldor::app::kHaldorClassId), &connection);
    }

    haldor::testing::TemporaryFolder folder_;
    haldor::environment::testing::ScopedVariable runtime_{"XDG_RUNTIME_DIR",
                                                          folder_.path().string()};
};

TEST_F(AutomationServingTest, ServesTheClassUntilStoppedAndLeavesItToTheFirstInstance) {
    std::unique_ptr<AutomationServer> first;
    ASSERT_EQ(StartAutomationServing(&first), S_OK);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Reach(), static_cast<DWORD>(ERROR_SUCCESS));

    // A second instance goes on without serving; the first still serves.
    std::unique_ptr<AutomationServer> second;
    EXPECT_EQ(StartAutomationServing(&second), S_FALSE);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(Reach(), static_cast<DWORD>(ERROR_SUCCESS));

    first.reset();
    EXPECT_EQ(Reach(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(AutomationServingTest, ServesTheProgramsLibraryWithItsTwoAwaitedEvents) {
    const haldor::automation::ServerOptions options = HaldorServerOptions();
    EXPECT_EQ(options.classId, haldor::app::kHaldorClassId);
    EXPECT_EQ(options.typeLibrary, &HaldorTypeLibrary());
    const std::vector<std::pair<IID, DISPID>> awaited{
        {DIID__IHaldorEvents, kDispidOnShowSourceSettings},
        {DIID__IHaldorEvents, kDispidOnShowSettings}};
    EXPECT_EQ(options.synchronousEvents, awaited);
    EXPECT_TRUE(options.dispatchAdapter);
    EXPECT_TRUE(options.clientObjectAdapter);
}

// A process started only for automation clients ends its loop once the last object a client
// held goes, whichever thread lets it go.
TEST_F(AutomationServingTest, LoopQuitsWhenTheModuleLockFallsToZero) {
    ASSERT_EQ(ModuleLockCount(), 0);
    QuitWhenModuleReleased();
    LockModule();
    LockModule();
    std::thread([] { UnlockModule(); }).join();
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "quit while a lock was held";
    std::thread([] { UnlockModule(); }).join();
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));

    // Once taken back, a later release leaves the loop alone.
    StopQuittingWhenModuleReleased();
    LockModule();
    UnlockModule();
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
