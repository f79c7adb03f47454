// What other users of the machine, clients and files can do to the real program: each test
// attacks the program as the attacker would reach it, and shows it answering as it should.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/automation_serving.h"
#include "app/instance_identity.h"
#include "app/server_registration.h"
#include "app/studio_program_test_support.h"
#include "outputs/camera_client_test_support.h"
#include "outputs/cameras_share_test_support.h"
#include "outputs/haldor_cam_format.h"
#include "platform/automation/automation_protocol.h"
#include "platform/automation/registry_form.h"
#include "platform/clock/test_watchdog.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/ipc/automation_socket.h"
#include "platform/module/child_process_test_support.h"
#include "platform/text/convert.h"

namespace {

using cameras_share_testing::ListRequest;
using cameras_share_testing::ListTexts;
using cameras_share_testing::ShareClient;
using cameras_share_testing::Subscription;
using haldor::testing::ProgramResult;

// The demonstration catalogue's camera.
constexpr const char* kCamera =
    "@device:pnp:\\\\?\\usb#vid_1d6b&amp;pid_0102&amp;mi_00#7&amp;1a2b3c4d&amp;0&amp;0000#"
    "{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global";

class SecurityProgramTest : public studio_testing::StudioProgramTest {
protected:
    // What haldorctl printed for `arguments`, its last line end dropped; fails the test when it
    // did not succeed.
    static std::string Answer(const std::vector<std::string>& arguments) {
        ProgramResult result = Ctl(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments.front() << ": " << result.output;
        while (!result.output.empty() &&
               (result.output.back() == '\n' || result.output.back() == '\r')) {
            result.output.pop_back();
        }
        return result.output;
    }

    // The number after `text` in the program's log, once a line holds it; 0 when none does.
    int LoggedNumberAfter(const std::string& text) {
        if (!LogShows(text)) {
            return 0;
        }
        return std::atoi(log_.c_str() + log_.rfind(text) + text.size());
    }

    // The program and a few dozen clients: on a busy machine that takes a while.
    haldor::testing::Watchdog watchdog_{3 * haldor::testing::kRealTimeLimit};
};

// Camera sharing listens where every user of the machine can connect. A client that does not
// know the run's secret, which the program gives only to its user's own clients, learns nothing
// and receives nothing, however many connections it opens; the user's client is served.
TEST_F(SecurityProgramTest, CameraSharingServesOnlyClientsThatKnowTheSecret) {
    CachePresentation(Utf8ToUtf16(std::string("<configuration cur=\"0\"><placement name=\"Studio\">"
                                              "<item type=\"2\" item=\"") +
                                  kCamera +
                                  "\" pos=\"l:0|t:0|r:1|b:1\"/></placement></configuration>"));
    StartStudio();
    EXPECT_EQ(Answer({"get", "camsharesecret"}), "") << "nothing to prove while sharing is off";
    Answer({"set", "camshare", "1"});
    const int port = LoggedNumberAfter("camera sharing: listening on 127.0.0.1 port ");
    ASSERT_GE(port, 2000) << log_;
    const std::string secret = Answer({"get", "camsharesecret"});
    ASSERT_EQ(secret.size(), 64u);
    EXPECT_EQ(log_.find(secret), std::string::npos) << "the secret is never logged";

    // The user's own client lists the camera: the key a stranger would subscribe to.
    ShareClient owner(static_cast<WORD>(port));
    ASSERT_TRUE(owner.Prove(Utf8ToUtf16(secret)));
    ASSERT_TRUE(owner.Send(ListRequest()));
    const std::optional<std::vector<BYTE>> list = owner.Read();
    ASSERT_TRUE(list.has_value());
    const std::vector<std::u16string> texts = ListTexts(*list);
    ASSERT_EQ(texts.size(), 2u);
    const std::u16string cameraKey = texts[1];

    // A stranger asks for the list, subscribes to the camera, or guesses: the connection ends
    // with nothing said.
    std::string guess = secret;
    guess.front() = guess.front() == 'a' ? 'b' : 'a';
    for (const std::vector<BYTE>& first : {ListRequest(), Subscription(cameraKey),
                                           cameras_share_testing::Proof(Utf8ToUtf16(guess))}) {
        ShareClient stranger(static_cast<WORD>(port));
        ASSERT_TRUE(stranger.connected());
        ASSERT_TRUE(stranger.Send(first));
        EXPECT_EQ(stranger.Read(), std::nullopt);
        EXPECT_TRUE(stranger.ClosedByTheService());
    }

    // Dozens of connections that never prove anything do not keep the user's next client out.
    std::vector<std::unique_ptr<ShareClient>> flood;
    for (int i = 0; i < 40; ++i) {
        flood.push_back(std::make_unique<ShareClient>(static_cast<WORD>(port)));
    }
    ShareClient viewer(static_cast<WORD>(port));
    ASSERT_TRUE(viewer.Prove(Utf8ToUtf16(secret)));
    ASSERT_TRUE(viewer.Send(Subscription(cameraKey)));
    EXPECT_EQ(viewer.Read(), Subscription(cameraKey));
    // The camera's pictures reach the subscriber; none reach the flood.
    std::optional<std::vector<BYTE>> frame = viewer.Read();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(ReadLittleEndian(frame->data()), kCamerasShareFrameTag);
    EXPECT_GT(frame->size(), 12u);
    EXPECT_TRUE(flood.front()->ClosedByTheService());

    Answer({"set", "camshare", "0"});
    StopStudio();
}

// A virtual-camera client of this user's machine says "format" as fast as it can, 20,000 times,
// between two formats of the catalogue: each would have the dialog rebuild the client's output,
// far slower than the client asks. The program answers its user throughout, and ends in order.
TEST_F(SecurityProgramTest, AFloodOfCameraFormatsLeavesTheProgramAnswering) {
    StartStudio({"-p:vcamchannel=flood"});
    BOOL registrationPending = FALSE;
    HANDLE client = outputs_testing::OpenCameraClient(CHaldorCamFormat::PipeName(
        haldor::app::VirtualCameraChannelName(u"flood", 1, registrationPending)));
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(outputs_testing::ReadCameraMessage(client).empty()) << "the channel";
    EXPECT_FALSE(outputs_testing::ReadCameraMessage(client).empty()) << "the catalogue";
    const std::u16string formats[] = {
        outputs_testing::CameraFormatMessage(MEDIASUBTYPE_NV12, 320, 180),
        outputs_testing::CameraFormatMessage(MEDIASUBTYPE_RGB32, 640, 360)};
    std::atomic<int> sent{0};
    std::thread flood([&] {
        for (int i = 0; i < 20000; ++i) {
            if (!outputs_testing::WriteCameraMessage(client, formats[i % 2])) {
                return;
            }
            sent = i + 1;
        }
    });
    int answered = 0;
    while (sent < 20000 && answered < 20) {
        EXPECT_EQ(Ctl({"get", "version"}).exitCode, 0) << "after " << sent << " formats";
        ++answered;
    }
    flood.join();
    EXPECT_EQ(sent, 20000) << "the program went while the client wrote";
    EXPECT_EQ(Ctl({"get", "version"}).exitCode, 0);
    CloseHandle(client);
    StopStudio();
}

// An automation client of this user holds an object on each of 64 connections and says nothing
// more: every place of the program is taken. The user's haldorctl is told the program is busy,
// and why; once those connections were silent for the idle time, the one silent longest gives
// its place (and is told why), and the user's command is served.
TEST_F(SecurityProgramTest, QuietConnectionsHoldingObjectsDoNotKeepTheUserOut) {
    StartStudio();
    std::vector<haldor::ipc::AutomationConnection> held(64);
    for (haldor::ipc::AutomationConnection& connection : held) {
        ASSERT_EQ(haldor::ipc::ConnectAutomation(
                      haldor::automation::RegistryForm(haldor::app::kHaldorClassId), &connection),
                  ERROR_SUCCESS);
        haldor::ipc::AutomationFrame ask{
            static_cast<std::uint16_t>(haldor::automation::Operation::kGetActiveObject), 1, 0, {}};
        ask.arguments.emplace_back(haldor::ipc::AutomationText(
            haldor::automation::RegistryForm(haldor::app::kHaldorClassId)));
        ASSERT_EQ(connection.Send(ask), ERROR_SUCCESS);
        haldor::ipc::AutomationFrame answer;
        haldor::ipc::AutomationFrameError refused{};
        ASSERT_EQ(connection.Receive(&answer, &refused), ERROR_SUCCESS);
        ASSERT_EQ(std::get<std::int32_t>(answer.arguments.at(0)), S_OK);
    }
    const ProgramResult busy = Ctl({"get", "version"});
    EXPECT_EQ(busy.exitCode, 1) << busy.output;
    EXPECT_NE(busy.output.find("the program is busy"), std::string::npos) << busy.output;
    EXPECT_EQ(busy.output.find("went away"), std::string::npos) << busy.output;

    const auto silentSince = std::chrono::steady_clock::now();
    // The program's automation server lets a silent connection's place go after this long.
    std::this_thread::sleep_until(silentSince +
                                  std::chrono::milliseconds(HaldorServerOptions().idleTimeoutMs));
    ProgramResult served = Ctl({"get", "version"});
    for (int attempt = 0; attempt < 50 && served.exitCode != 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        served = Ctl({"get", "version"});
    }
    EXPECT_EQ(served.exitCode, 0) << served.output;
    haldor::ipc::AutomationFrame notice;
    haldor::ipc::AutomationFrameError refused{};
    ASSERT_EQ(held.front().Receive(&notice, &refused), ERROR_SUCCESS);
    EXPECT_EQ(notice.operation, static_cast<std::uint16_t>(haldor::automation::Operation::kClose));
    EXPECT_EQ(std::get<std::int32_t>(notice.arguments.at(0)), HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    held.clear();
    StopStudio();
}

}  // namespace
