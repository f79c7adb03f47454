// Camera sharing switched on as the "camshare" property switches it: clients of this machine
// list the preloaded cameras, subscribe, and receive the frames the cameras' grab effects hand
// over.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_dialog.h"
#include "app/preloaded_source_frame_callback.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/media_graph_testing.h"
#include "outputs/cameras_share.h"
#include "outputs/cameras_share_test_support.h"
#include "platform/com/com_testing.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/dshow_classes.h"
#include "platform/net/tcp_listener.h"
#include "records/object_id.h"

namespace {

using cameras_share_testing::ListRequest;
using cameras_share_testing::ListTexts;
using cameras_share_testing::ShareClient;
using cameras_share_testing::Subscription;
using media_graph_testing::MediaGraphHooks;

constexpr char16_t kCameraMoniker[] = u"@device:pnp:\\\\?\\usb#vid_1234&pid_0001#cam1#{65e8773d}";

class CameraSharingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
        RegisterDirectShowClasses();
        haldor::devices::testing::CatalogueBuilder()
            .Camera(kCameraMoniker, u"Desk Camera")
            .Install();
        cameraKey = MakeObjectId(kCaptureDeviceSharingKind, CString(kCameraMoniker));
        PreloadedSourceEntry& camera = dialog.m_preloadedSources[cameraKey];
        camera.sharingKind = kCaptureDeviceSharingKind;
        camera.graph = NewMediaGraph();
        camera.frameCallback = new CZorvicPreloadedSourceId(cameraKey, &dialog);
        PreloadedSourceEntry& feed = dialog.m_preloadedSources[u"obj-extsrc-feed"];
        feed.sharingKind = kExternalSourceSharingKind;
        feed.graph = NewMediaGraph();
    }
    void TearDown() override {
        dialog.SwitchCamerasShare(FALSE);
        dialog.m_preloadedSources.clear();
        haldor::devices::testing::ResetDeviceCatalogue();
        com_testing::ResetComClassTable();
    }

    // The "camsharesecret" property at full trust.
    CString Secret() {
        CString value;
        EXPECT_EQ(dialog.DispatchProperty(u"camsharesecret", value, true, 255), S_OK);
        return value;
    }
    WORD Port() {
        CAutoLock lock(&dialog.m_camerasShareLock);
        return dialog.m_camerasShare ? dialog.m_camerasShare->Port() : 0;
    }
    // The last "enable" the entry's graph was told; empty when never.
    std::string LastEnable(const CString& key) {
        const auto calls = MediaGraphHooks::Of(dialog.m_preloadedSources[key].graph.Get())
                               ->Journal()
                               .EntriesOf("SetInt");
        return calls.empty() ? std::string() : calls.back().arguments;
    }

    CHaldorDlg dialog;
    CString cameraKey;
};

TEST_F(CameraSharingTest, AClientListsSubscribesAndReceivesTheCamerasFrames) {
    ASSERT_EQ(dialog.SwitchCamerasShare(TRUE), S_OK);
    const WORD port = Port();
    ASSERT_GE(port, 2000);
    ASSERT_LE(port, 2999);

    // The secret a client proves itself with is the program's to give: a client without it
    // learns nothing.
    const CString secret = Secret();
    ASSERT_EQ(secret.GetLength(), 64);
    {
        ShareClient stranger(port);
        ASSERT_TRUE(stranger.Send(ListRequest()));
        EXPECT_EQ(stranger.Read(), std::nullopt);
    }
    ShareClient client(port);
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Prove(secret.str()));
    ASSERT_TRUE(client.Send(ListRequest()));
    const std::optional<std::vector<BYTE>> list = client.Read();
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(ListTexts(*list),
              (std::vector<std::u16string>{u"Desk Camera", std::u16string(cameraKey.GetString())}))
        << "only capture devices are listed, named by their device";

    ASSERT_TRUE(client.Send(Subscription(cameraKey.str())));
    EXPECT_EQ(client.Read(), Subscription(cameraKey.str()));
    EXPECT_EQ(LastEnable(cameraKey), "enable=1");
    EXPECT_EQ(LastEnable(u"obj-extsrc-feed"), "enable=0");

    // A frame the camera's grab hands over reaches the subscriber with its size.
    const std::vector<BYTE> pixels(2 * 2 * 3, 0x7F);
    IJXVideoGrabCB* grab = dialog.m_preloadedSources[cameraKey].frameCallback.Get();
    EXPECT_EQ(grab->OnFrame(0, 2, 2, pixels.data(), static_cast<LONG>(pixels.size())), 0);
    EXPECT_EQ(grab->OnFrame(0, 2, 2, nullptr, 12), 0) << "no bytes, nothing sent";
    const std::optional<std::vector<BYTE>> frame = client.Read();
    ASSERT_TRUE(frame.has_value());
    ASSERT_EQ(frame->size(), 12u + pixels.size());
    EXPECT_EQ(ReadLittleEndian(frame->data()), kCamerasShareFrameTag);
    EXPECT_EQ(ReadLittleEndian(frame->data() + 4), 2u);
    EXPECT_EQ(ReadLittleEndian(frame->data() + 8), 2u);
    EXPECT_EQ(std::vector<BYTE>(frame->begin() + 12, frame->end()), pixels);

    // Switching off ends the service and every grab; the secret stays that of the run.
    ASSERT_EQ(dialog.SwitchCamerasShare(FALSE), S_OK);
    EXPECT_EQ(Port(), 0);
    EXPECT_EQ(Secret(), CString()) << "nothing to prove while sharing is off";
    EXPECT_TRUE(client.ClosedByTheService());
    EXPECT_EQ(LastEnable(cameraKey), "enable=0");
    EXPECT_EQ(grab->OnFrame(0, 2, 2, pixels.data(), static_cast<LONG>(pixels.size())), 0);
}

// The engine's frame thread holds the grab's callback and keeps handing frames over while the
// dialog lets the camera's entry go and switches sharing off: each frame is only handed to the
// sharing service, which answers 0 whether it runs or not.
TEST_F(CameraSharingTest, FramesKeepComingWhileTheEntryIsReleased) {
    ASSERT_EQ(dialog.SwitchCamerasShare(TRUE), S_OK);
    const ComPtr<IJXVideoGrabCB> grab = dialog.m_preloadedSources[cameraKey].frameCallback;
    std::atomic<bool> stop{false};
    std::atomic<int> delivered{0};
    std::thread frames([&] {
        const std::vector<BYTE> pixels(2 * 2 * 3, 0x40);
        while (!stop.load()) {
            EXPECT_EQ(grab->OnFrame(0, 2, 2, pixels.data(), static_cast<LONG>(pixels.size())), 0);
            delivered.fetch_add(1);
        }
    });
    const auto waitForFrames = [&delivered](int count) {
        const int until = delivered.load() + count;
        while (delivered.load() < until) {
            std::this_thread::yield();
        }
    };
    waitForFrames(5);
    {
        CAutoLock lock(&dialog.m_sourcesLock);
        dialog.m_preloadedSources.erase(cameraKey);
    }
    waitForFrames(5);
    EXPECT_EQ(dialog.SwitchCamerasShare(FALSE), S_OK);
    waitForFrames(5);
    stop = true;
    frames.join();
}

TEST_F(CameraSharingTest, ATakenPortMovesTheServiceToTheNextAndAgainIsNoChange) {
    int error = 0;
    HANDLE taken = nullptr;
    WORD held = 2000;
    for (; held < 2999 && taken == nullptr; ++held) {
        taken = haldor::net::ListenTcp(held, &error);
    }
    ASSERT_NE(taken, nullptr);
    --held;
    ASSERT_EQ(dialog.SwitchCamerasShare(TRUE), S_OK);
    EXPECT_GT(Port(), held);
    const WORD port = Port();
    ASSERT_EQ(dialog.SwitchCamerasShare(TRUE), S_OK);
    EXPECT_EQ(Port(), port) << "already on: the same service";
    CloseHandle(taken);
}

// Other machines reach the service only when the user chose an address they can reach.
TEST_F(CameraSharingTest, TheConfiguredAddressDecidesWhoMayConnect) {
    const std::string outside = tcp_testing::NonLoopbackAddress();
    if (outside.empty()) {
        GTEST_SKIP() << "this machine has no address beside the loopback one";
    }
    ASSERT_EQ(dialog.SwitchCamerasShare(TRUE), S_OK);
    EXPECT_FALSE(ShareClient(Port(), outside.c_str()).connected());
    ASSERT_EQ(dialog.SwitchCamerasShare(FALSE), S_OK);

    dialog.m_settings.m_camerasShareAddress = u"0.0.0.0";
    ASSERT_EQ(dialog.SwitchCamerasShare(TRUE), S_OK);
    ShareClient client(Port(), outside.c_str());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Prove(Secret().str()));
    ASSERT_TRUE(client.Send(ListRequest()));
    EXPECT_TRUE(client.Read().has_value());
}

}  // namespace
