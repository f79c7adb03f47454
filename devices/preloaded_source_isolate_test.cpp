#include "devices/preloaded_source_isolate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"

namespace {

class FakeGraph : public ComObject<IUnknown> {
public:
    explicit FakeGraph(std::atomic<bool>* alive) : m_alive(alive) { *m_alive = true; }
    ~FakeGraph() override { *m_alive = false; }

private:
    std::atomic<bool>* m_alive;
};

HANDLE Duplicate(HANDLE handle) {
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return copy;
}

// The companion process is played by a thread: it ends (its handle is signalled) only once it
// was asked to through the stop event.
TEST(PreloadedSourceIsolateTest, LastReleaseLetsGoOfTheGraphStopsTheProcessAndWaitsForIt) {
    std::atomic<bool> graphAlive = false;
    std::atomic<bool> graphAliveWhenAskedToStop = true;
    std::atomic<bool> processEnded = false;
    ComPtr<CZorvicPreloadedSourceIsolate> isolate(new CZorvicPreloadedSourceIsolate);
    isolate->m_id = u"{0A1B2C3D-0000-0000-0000-000000000001}";
    isolate->m_process = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    isolate->m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    isolate->m_graph = new FakeGraph(&graphAlive);
    HANDLE stopSeenByProcess = Duplicate(isolate->m_stopEvent);
    HANDLE processSeenByProcess = Duplicate(isolate->m_process);
    std::thread process([&] {
        WaitForSingleObject(stopSeenByProcess, INFINITE);
        graphAliveWhenAskedToStop = graphAlive.load();
        processEnded = true;
        SetEvent(processSeenByProcess);
    });

    isolate.Reset();

    EXPECT_TRUE(processEnded);
    EXPECT_FALSE(graphAliveWhenAskedToStop);
    process.join();
    CloseHandle(stopSeenByProcess);
    CloseHandle(processSeenByProcess);
}

TEST(PreloadedSourceIsolateTest, AnObjectThatNeverStartedAProcessGoesQuietly) {
    ComPtr<CZorvicPreloadedSourceIsolate> isolate(new CZorvicPreloadedSourceIsolate);
    EXPECT_TRUE(isolate->m_id.IsEmpty());
    EXPECT_EQ(isolate->m_process, nullptr);
    EXPECT_EQ(isolate->m_stopEvent, nullptr);
    isolate.Reset();
}

}  // namespace
