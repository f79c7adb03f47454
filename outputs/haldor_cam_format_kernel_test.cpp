#include "outputs/haldor_cam_format_kernel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/dialog_ui_event.h"
#include "app/engine_messages_test_support.h"
#include "engines/companions/companions.h"
#include "engines/companions/companions_testing.h"
#include "platform/camdriver/camera_driver_testing.h"
#include "platform/clock/clock_test_support.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/dshow_classes.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/kernel/process_table_testing.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_test_support.h"

namespace {

using haldor::ManualClock;
using haldor::camdriver::testing::CameraDriverSetup;
using haldor::camdriver::testing::CameraEventsRegistered;
using haldor::camdriver::testing::InstallCameraDriver;
using haldor::camdriver::testing::ResetCameraDriver;
using haldor::camdriver::testing::SetCameraConsumers;
using haldor::camdriver::testing::SetCameraFormats;
using haldor::camdriver::testing::SetCameraStreaming;
using haldor::testing::StepTheClockUntil;
using haldor::testing::WaitUntil;
using KernelEvent = CHaldorDlg::CHaldorDlgUIEvent;

constexpr DWORD kNv12 = 0x3231564E;
constexpr char16_t kDriverText[] = u"{4AE912DE-FAA5-4C68-8799-76275290AA1D}";

// The kernel camera of a dialog whose UI events the test takes off its queue as the window
// thread would.
class KernelCameraTest : public haldor::testing::EngineMessagesTest {
protected:
    void SetUp() override {
        EngineMessagesTest::SetUp();
        dialog.m_uiEvents.BindWindow(window);
    }
    void TearDown() override {
        camera.reset();
        ResetCameraDriver();
        process_testing::ResetProcesses();
        dialog.m_uiEvents.UnbindWindow();
        while (dialog.m_uiEvents.PopUIEvent()) {
        }
        DestroyWindow(window);
        EngineMessagesTest::TearDown();
    }

    // The events queued since the last call, as "<kind>"; the events are kept in `taken`.
    std::vector<std::string> Events() {
        std::vector<std::string> kinds;
        taken.clear();
        while (ComPtr<CUIEvent> event = dialog.m_uiEvents.PopUIEvent()) {
            auto* kernel = static_cast<KernelEvent*>(event.Get());
            EXPECT_EQ(kernel->m_text1, u"kernel");
            taken.push_back(ComPtr<KernelEvent>(kernel));
            kinds.push_back(std::to_string(kernel->Code));
        }
        return kinds;
    }
    // Waits until an event of `kind` is queued; the events up to it.
    std::vector<std::string> EventsUntil(INT kind) {
        std::vector<std::string> kinds;
        std::vector<ComPtr<KernelEvent>> all;
        WaitUntil([&] {
            for (const std::string& next : Events()) {
                kinds.push_back(next);
            }
            all.insert(all.end(), taken.begin(), taken.end());
            return !kinds.empty() && kinds.back() == std::to_string(kind);
        });
        taken = all;
        return kinds;
    }

    // A camera following a driver id that names no driver here: its reports come only from the
    // test.
    void FollowNoDriver() {
        camera = std::make_unique<CHaldorCamFormatKernel>(&dialog);
        ASSERT_EQ(camera->SetDriverId(u"{11111111-2222-3333-4444-555555555555}"), S_OK);
    }
    void Feed(INT width, INT height) {
        camera->OnDriverStarted();
        camera->OnActive();
        const INT size[2] = {width, height};
        const DWORD rate[2] = {30, 1};
        camera->OnFormat(size, &kNv12, rate);
        const BYTE streaming = 1;
        camera->OnStateFlag(&streaming);
    }

    // Timed waits and the status report's second look take no real time.
    ManualClock clock{1000};
    HWND window = haldor::ui::testing::CreateRecordingWindow();
    std::unique_ptr<CHaldorCamFormatKernel> camera;
    std::vector<ComPtr<KernelEvent>> taken;
};

TEST_F(KernelCameraTest, StreamingRebuildsTheOutputRemovedAddedThenTheStatus) {
    FollowNoDriver();
    camera->SetSource(u"view,2");
    EXPECT_EQ(Events(), (std::vector<std::string>{"3"}));
    camera->OnDriverStarted();
    camera->OnActive();
    EXPECT_TRUE(Events().empty()) << "not streaming: nothing changed";
    const INT size[2] = {1920, 1080};
    const DWORD rate[2] = {60, 1};
    camera->OnFormat(size, &kNv12, rate);
    EXPECT_EQ(Events(), (std::vector<std::string>{"3"}));

    const BYTE streaming = 1;
    camera->OnStateFlag(&streaming);
    EXPECT_TRUE(camera->IsFeeding());
    ASSERT_EQ(Events(), (std::vector<std::string>{"3", "2", "4"}));
    const KernelEvent& added = *taken[1].Get();
    EXPECT_EQ(added.m_outputSet.width, 1920);
    EXPECT_EQ(added.m_outputSet.height, 1080);
    EXPECT_EQ(added.m_outputSet.biCompression, kNv12);
    EXPECT_EQ(added.m_outputSet.outArgb, 0);
    EXPECT_EQ(added.m_outputSet.outPremul, 1);
    EXPECT_EQ(added.m_outputSet.sourceId, u"workspace_wm-2");
    EXPECT_EQ(added.m_text2, u"{11111111-2222-3333-4444-555555555555}");
    const KernelEvent& status = *taken[2].Get();
    EXPECT_EQ(status.m_value, 1);
    const nlohmann::json json = nlohmann::json::parse(Utf16ToUtf8(status.m_text2.GetString()));
    EXPECT_EQ(json, (nlohmann::json{{"width", "1920"},
                                    {"height", "1080"},
                                    {"format", "{3231564E-0000-0010-8000-00AA00389B71}"},
                                    {"pid", "0"},
                                    {"image", ""}}));

    // A new source rebuilds it; the end of streaming removes it.
    camera->SetSource(u"scene,{abc}");
    ASSERT_EQ(Events(), (std::vector<std::string>{"3", "2", "4"}));
    EXPECT_EQ(taken[1].Get()->m_outputSet.sourceId, u"{abc}");
    const BYTE stopped = 0;
    camera->OnStateFlag(&stopped);
    EXPECT_EQ(Events(), (std::vector<std::string>{"3"}));
    EXPECT_FALSE(camera->IsFeeding());
}

TEST_F(KernelCameraTest, AFormatOfNoSizeOnlyRemovesTheOutput) {
    FollowNoDriver();
    Feed(640, 480);
    ASSERT_EQ(Events().back(), "4");
    const INT none[2] = {0, 0};
    const DWORD rate[2] = {30, 1};
    camera->OnFormat(none, &kNv12, rate);
    EXPECT_EQ(Events(), (std::vector<std::string>{"3"}));
}

TEST_F(KernelCameraTest, ANewDriverIdOrShutdownDropsTheOutputAndTheClient) {
    const struct {
        const char16_t* id;
        HRESULT result;
        bool client;
    } cases[] = {
        {u"", S_OK, true},
        {u"{11111111-2222-3333-4444-555555555555}", S_OK, true},
        {u"{11111111-2222-3333-4444-55555555555}", E_INVALIDARG, false},
        {u"11111111-2222-3333-4444-555555555555", E_INVALIDARG, false},
    };
    for (const auto& entry : cases) {
        FollowNoDriver();
        Feed(640, 480);
        Events();
        EXPECT_EQ(camera->SetDriverId(entry.id), entry.result) << Utf16ToUtf8(entry.id);
        EXPECT_EQ(camera->HasClient(), entry.client);
        EXPECT_EQ(Events(), (std::vector<std::string>{"3"}));
        EXPECT_FALSE(camera->IsFeeding());
    }
    Feed(640, 480);
    EXPECT_TRUE(Events().empty()) << "reports of no client change nothing";
    camera->Shutdown();
    EXPECT_FALSE(camera->HasClient());
    CString consumers;
    EXPECT_EQ(camera->FindConsumers(consumers), E_POINTER);
}

// The program streaming from the driver, with a double quote and backslashes in its path,
// reaches the page as JSON strings.
TEST_F(KernelCameraTest, TheDriverFeedsTheCameraWhileAProgramStreamsFromIt) {
    ASSERT_TRUE(InstallCameraDriver());
    SetCameraFormats({1280, 720, kNv12}, {1280, 720, kNv12});
    SetCameraConsumers({{4321, u"\\Device\\HarddiskVolume1\\apps\\say \"hi\"\\cam.exe"}});
    camera = std::make_unique<CHaldorCamFormatKernel>(&dialog);
    ASSERT_EQ(camera->SetDriverId(u""), S_OK);
    ASSERT_TRUE(StepTheClockUntil([] { return CameraEventsRegistered(); }, 100));

    SetCameraStreaming(true);
    const std::vector<std::string> kinds = EventsUntil(4);
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(kinds.end() - 3, kinds.end()),
              (std::vector<std::string>{"3", "2", "4"}));
    const KernelEvent& added = *taken[taken.size() - 2].Get();
    EXPECT_EQ(added.m_outputSet.width, 1280);
    EXPECT_EQ(added.m_number, 4321u);
    EXPECT_EQ(added.m_text2, u"{00000000-0000-0000-0000-000000000000}");
    const KernelEvent& status = *taken.back().Get();
    EXPECT_EQ(status.m_number, 4321u);
    const std::string text = Utf16ToUtf8(status.m_text2.GetString());
    EXPECT_NE(text.find(R"("image":"C:\\apps\\say \"hi\"\\cam.exe")"), std::string::npos) << text;
    const nlohmann::json json = nlohmann::json::parse(text);
    EXPECT_EQ(json["pid"], "4321");
    EXPECT_EQ(json["image"], "C:\\apps\\say \"hi\"\\cam.exe");

    SetCameraStreaming(false);
    EXPECT_EQ(EventsUntil(3), (std::vector<std::string>{"3"}));
}

// The system's camera service streams for other programs: the status names the service and the
// programs the camera-consumers component lists as active for the capture device of the driver
// that is followed, which need not be the product's default one.
TEST_F(KernelCameraTest, ThroughTheCameraServiceTheActiveProgramsOfTheFollowedDriverAreFound) {
    ASSERT_EQ(RegisterCompanionClasses(), S_OK);
    RegisterDirectShowClasses();
    CameraDriverSetup setup;
    setup.hardwareIds = {u"ROOT\\OtherCam{11111111-2222-3333-4444-555555555555}"};
    ASSERT_TRUE(InstallCameraDriver(setup));
    haldor::devices::DeviceCatalogue catalogue =
        haldor::devices::testing::CatalogueBuilder()
            .Camera(u"@device:pnp:\\\\?\\usb#vid_1234#{65e8773d-8f56-11d0-a3b9-00a0c9223196}",
                    u"Desk Camera")
            .Camera(u"@device:pnp:" + setup.interfacePath, u"Studio Camera")
            .Build();
    catalogue.devices.front().consumers = {u"pid:140,active:1"};
    catalogue.devices.back().consumers = {u"pid:120,active:1", u"pid:0,active:1",
                                          u"pid:130,active:0", u"pid:150,active:1"};
    haldor::devices::SetCatalogue(catalogue);
    process_testing::SetFakeProcesses({
        {120, u"\\Device\\HarddiskVolume1\\apps\\meet.exe"},
        {130, u"\\Device\\HarddiskVolume1\\apps\\idle.exe"},
        {140, u"\\Device\\HarddiskVolume1\\apps\\other.exe"},
        {150, u""},
    });
    SetCameraConsumers({{900, u"\\Device\\HarddiskVolume1\\Windows\\System32\\svchost.exe"}});
    camera = std::make_unique<CHaldorCamFormatKernel>(&dialog);
    ASSERT_EQ(camera->SetDriverId(u"{11111111-2222-3333-4444-555555555555}"), S_OK);
    ASSERT_TRUE(StepTheClockUntil([] { return CameraEventsRegistered(); }, 100));

    CString consumers;
    ASSERT_EQ(camera->FindConsumers(consumers), S_OK);
    EXPECT_EQ(consumers, u"C:\\Windows\\System32\\svchost.exe|C:\\apps\\meet.exe");

    // When the companion cannot answer, the service's own path stays.
    companions_testing::Failures().Add("GetConsumers", E_FAIL, 1, "CameraConsumers");
    consumers.Empty();
    ASSERT_EQ(camera->FindConsumers(consumers), S_OK);
    EXPECT_EQ(consumers, u"C:\\Windows\\System32\\svchost.exe");
}

// A status report that waits for the consumers holds no lock the camera's other work needs.
TEST_F(KernelCameraTest, ReportsOnTwoThreadsQueueTheirEventsInDecisionOrder) {
    FollowNoDriver();
    Feed(640, 480);
    Events();
    std::thread sources([&] {
        for (int i = 0; i < 20; ++i) {
            camera->SetSource(i % 2 ? u"view,1" : u"view,0");
        }
    });
    for (int i = 0; i < 20; ++i) {
        const INT size[2] = {320 + i, 240};
        const DWORD rate[2] = {30, 1};
        camera->OnFormat(size, &kNv12, rate);
    }
    sources.join();
    // Every added event follows a removed one, and a status report only the added event it
    // belongs to.
    const std::vector<std::string> kinds = Events();
    ASSERT_FALSE(kinds.empty());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == "2") {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(kinds[i - 1], "3");
        } else if (kinds[i] == "4") {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(kinds[i - 1], "2");
        }
    }
    EXPECT_EQ(kinds.back(), "4") << "the last decision is reported";
}

}  // namespace
