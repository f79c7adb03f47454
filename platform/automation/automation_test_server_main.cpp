// The program a client starts in the activation tests: serves the activated test class with a
// test object as its active object until its first client has gone. Exits 2 unless started with
// "-Embedding" alone, 1 when no client came within the real-time limit.
#include <chrono>
#include <memory>
#include <string>

#include "platform/automation/automation_test_objects.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/message_wait.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) != "-Embedding") {
        return 2;
    }
    using namespace automation_test;
    haldor::automation::ServerOptions options = TestOptions();
    options.classId = kActivatedClass;
    std::unique_ptr<haldor::automation::AutomationServer> server;
    if (FAILED(haldor::automation::AutomationServer::Start(std::move(options), &server))) {
        return 3;
    }
    ComPtr<TestObject> root(new TestObject);
    haldor::automation::RegisterActiveObject(kActivatedClass,
                                             static_cast<ITestObject*>(root.Get()));

    bool served = false;
    const auto end = std::chrono::steady_clock::now() + haldor::testing::kRealTimeLimit;
    while (std::chrono::steady_clock::now() < end) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&msg);
        }
        if (server->ConnectionCount() > 0) {
            served = true;
        } else if (served) {
            break;
        }
    }
    haldor::automation::RevokeActiveObject(kActivatedClass);
    return served ? 0 : 1;
}
