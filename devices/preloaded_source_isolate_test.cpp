#include "devices/preloaded_source_isolate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "devices/capture_process_names.h"
#include "platform/clock/clock_test_support.h"
#include "platform/com/running_object_table.h"
#include "platform/dshow/capture_channel.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/environment/user_folder.h"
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

// A process that does not end when asked is ended once the bound has passed, so that the
// releasing thread is free again.
TEST(PreloadedSourceIsolateTest, AProcessThatDoesNotEndIsNotWaitedForWithoutLimit) {
    haldor::testing::Watchdog watchdog;
    haldor::ManualClock clock;
    ComPtr<CZorvicPreloadedSourceIsolate> isolate(new CZorvicPreloadedSourceIsolate);
    isolate->m_process = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // never ends
    isolate->m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> released = false;
    std::thread releasing([&] {
        isolate.Reset();
        released = true;
    });
    EXPECT_TRUE(haldor::testing::StepTheWaitsUntil([&] { return released.load(); }, 1000));
    releasing.join();
}

// The device the process opens is found in the catalogue of the per-user folder, which the
// process reads as the host does. Its name holds a quote and spaces, as a stored device text may.
constexpr char16_t kQuotedDevice[] =
    u"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\{3403512D} \"Desk\" cam";

void WriteCatalogueWithQuotedDevice() {
    std::ofstream(std::filesystem::path(haldor::environment::UserFolderPath()) / "devices.json")
        << R"({"devices": [{"category": "video",
              "displayName": "@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\{3403512D} \"Desk\" cam",
              "pins": [{"id": "0", "name": "Capture", "direction": "output",
                        "mediaTypes": [{"video": {"subtype": "YUY2", "width": 320,
                                                  "height": 240, "frameTime": 400000}}]}],
              "testPatternColour": 4478310}]})";
}

CString CameraCaptureProcess() {
    return CString(HALDOR_CAMERA_CAPTURE_PROCESS);
}

bool Running(HANDLE process) {
    return WaitForSingleObject(process, 0) == static_cast<DWORD>(WAIT_TIMEOUT);
}

class CaptureProcessTest : public ::testing::Test {
protected:
    void SetUp() override { WriteCatalogueWithQuotedDevice(); }
    void TearDown() override {
        std::filesystem::remove(std::filesystem::path(haldor::environment::UserFolderPath()) /
                                "devices.json");
    }
};

// The real process: it gets the device text whole as an argument of its own, publishes the
// device's stream on the channel named after its id, and ends with the object's last release.
TEST_F(CaptureProcessTest, TheProcessCapturesTheNamedDeviceUntilTheObjectGoes) {
    ComPtr<CZorvicPreloadedSourceIsolate> isolate(new CZorvicPreloadedSourceIsolate);
    ASSERT_EQ(isolate->Start(CameraCaptureProcess(), CString(kQuotedDevice)), S_OK);
    EXPECT_EQ(isolate->m_id.GetLength(), 38);
    EXPECT_EQ(isolate->m_id[0], u'{');
    ASSERT_TRUE(Running(isolate->m_process));
    // Objects do not cross processes: the process's graph is not found here.
    EXPECT_FALSE(isolate->m_graph);

    const CString channelName = CaptureProcessChannelName(isolate->m_id);
    haldor::devices::CaptureChannel channel;
    ASSERT_EQ(haldor::devices::ReadCaptureChannel(channelName.GetString(), &channel), S_OK);
    EXPECT_EQ(channel.stream.subtype, MEDIASUBTYPE_YUY2);
    EXPECT_EQ(channel.colour, 4478310u);

    HANDLE process = nullptr;
    DuplicateHandle(GetCurrentProcess(), isolate->m_process, GetCurrentProcess(), &process, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
    isolate.Reset();
    EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(process);
    EXPECT_EQ(haldor::devices::ReadCaptureChannel(channelName.GetString(), &channel),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST_F(CaptureProcessTest, TwoEntriesOfOneDeviceGetTwoProcessesWithTheirOwnNames) {
    ComPtr<CZorvicPreloadedSourceIsolate> first(new CZorvicPreloadedSourceIsolate);
    ComPtr<CZorvicPreloadedSourceIsolate> second(new CZorvicPreloadedSourceIsolate);
    ASSERT_EQ(first->Start(CameraCaptureProcess(), CString(kQuotedDevice)), S_OK);
    ASSERT_EQ(second->Start(CameraCaptureProcess(), CString(kQuotedDevice)), S_OK);
    EXPECT_NE(first->m_id, second->m_id);
    EXPECT_TRUE(Running(first->m_process));
    EXPECT_TRUE(Running(second->m_process));
    haldor::devices::CaptureChannel channel;
    EXPECT_EQ(haldor::devices::ReadCaptureChannel(
                  CaptureProcessChannelName(second->m_id).GetString(), &channel),
              S_OK);
}

// A device the process cannot open ends it before it is ready: the object has no graph and the
// process has ended, so the next build starts another.
TEST_F(CaptureProcessTest, AProcessThatEndsBeforeItIsReadyLeavesAnEndedObject) {
    ComPtr<CZorvicPreloadedSourceIsolate> isolate(new CZorvicPreloadedSourceIsolate);
    ASSERT_EQ(isolate->Start(CameraCaptureProcess(), CString(u"@device:sw:no such device")), S_OK);
    EXPECT_EQ(WaitForSingleObject(isolate->m_process, haldor::testing::kRealTimeLimitMs),
              static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_FALSE(isolate->m_graph);
}

TEST_F(CaptureProcessTest, AMissingProgramIsTheSystemsError) {
    ComPtr<CZorvicPreloadedSourceIsolate> isolate(new CZorvicPreloadedSourceIsolate);
    EXPECT_EQ(isolate->Start(CString(u"/nonexistent/Zorvic.cam"), CString(kQuotedDevice)),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(isolate->m_process, nullptr);
    EXPECT_EQ(isolate->m_stopEvent, nullptr);
}

TEST(FindRunningGraphTest, FindsTheGraphRegisteredUnderTheItemName) {
    std::atomic<bool> alive = false;
    ComPtr<IUnknown> registered(new FakeGraph(&alive));
    DWORD cookie = 0;
    ASSERT_EQ(RegisterRunningObject(u"HaldorCamCapGraph {1}", registered.Get(), &cookie), S_OK);
    ComPtr<IUnknown> found;
    EXPECT_EQ(FindRunningGraph(u"HaldorCamCapGraph {1}", found.GetAddressOf()), S_OK);
    EXPECT_EQ(found.Get(), registered.Get());
    EXPECT_EQ(FindRunningGraph(u"HaldorCamCapGraph {2}", found.ReleaseAndGetAddressOf()),
              E_UNEXPECTED);
    EXPECT_FALSE(found);
    EXPECT_EQ(FindRunningGraph(nullptr, found.ReleaseAndGetAddressOf()), E_POINTER);
    EXPECT_EQ(FindRunningGraph(u"x", nullptr), E_POINTER);
    RevokeRunningObject(cookie);
}

TEST(PreloadedSourceIsolateTest, AnObjectThatNeverStartedAProcessGoesQuietly) {
    ComPtr<CZorvicPreloadedSourceIsolate> isolate(new CZorvicPreloadedSourceIsolate);
    EXPECT_TRUE(isolate->m_id.IsEmpty());
    EXPECT_EQ(isolate->m_process, nullptr);
    EXPECT_EQ(isolate->m_stopEvent, nullptr);
    isolate.Reset();
}

}  // namespace
