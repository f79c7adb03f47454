#include "outputs/haldor_cam_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <string>
#include <thread>
#include <vector>

#include "app/dialog_ui_event.h"
#include "app/engine_messages_test_support.h"
#include "common/settings/kv_node.h"
#include "outputs/camera_media_types.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/ui/ui_test_support.h"

#include "outputs/camera_client_test_support.h"
#include "platform/clock/test_watchdog.h"
#include "platform/kernel/named_mutex.h"
#include "platform/kernel/wait.h"
#include "platform/text/convert.h"

namespace {

using haldor::testing::WaitUntil;
using outputs_testing::CameraFormatMessage;
using outputs_testing::OpenCameraClient;
using outputs_testing::ReadCameraMessage;
using outputs_testing::ReadUntilDropped;
using outputs_testing::WriteCameraMessage;

TEST(HaldorCamFormatTest, NamesThePipeAndMutexAfterTheChannel) {
    EXPECT_EQ(CHaldorCamFormat::PipeName(u"Haldor_1_staticsource"),
              u"\\\\.\\pipe\\Ostrel_JXForkProcServ_Haldor_1_staticsource_VIDEO");
    EXPECT_EQ(CHaldorCamFormat::MutexName(u"HaldorCustom_studio"),
              u"Ostrel_JXForkProcServMutex_HaldorCustom_studio_VIDEO");
}

TEST(HaldorCamFormatTest, AcceptsAClientOnTheChannelAndStopDropsIt) {
    CHaldorCamFormat server(nullptr);
    ASSERT_EQ(server.Start(u"accepts"), S_OK);
    HANDLE client = OpenCameraClient(CHaldorCamFormat::PipeName(u"accepts"));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return server.AcceptedClientCount() == 1; }));

    EXPECT_EQ(server.Stop(0), S_OK);
    EXPECT_EQ(ReadUntilDropped(client), ERROR_BROKEN_PIPE);
    // No server takes clients on the name any more.
    EXPECT_EQ(CreateFileW(CHaldorCamFormat::PipeName(u"accepts").GetString(), GENERIC_READ, 0,
                          nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    CloseHandle(client);
}

TEST(HaldorCamFormatTest, HoldsTheChannelMutexWhileServing) {
    CHaldorCamFormat server(nullptr);
    ASSERT_EQ(server.Start(u"held"), S_OK);
    HANDLE other = CreateMutexW(nullptr, FALSE, CHaldorCamFormat::MutexName(u"held").GetString());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Owned by the thread that started the server, so another thread cannot take it.
    DWORD waited = WAIT_FAILED;
    std::thread([&] { waited = WaitForSingleObject(other, 0); }).join();
    EXPECT_EQ(waited, WAIT_TIMEOUT);
    CloseHandle(other);
}

TEST(HaldorCamFormatTest, ServingAnotherChannelDropsTheClientsOfTheFirst) {
    CHaldorCamFormat server(nullptr);
    ASSERT_EQ(server.Start(u"first"), S_OK);
    HANDLE client = OpenCameraClient(CHaldorCamFormat::PipeName(u"first"));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return server.AcceptedClientCount() == 1; }));

    ASSERT_EQ(server.Start(u"second"), S_OK);
    EXPECT_EQ(ReadUntilDropped(client), ERROR_BROKEN_PIPE);
    CloseHandle(client);
    HANDLE next = OpenCameraClient(CHaldorCamFormat::PipeName(u"second"));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return server.AcceptedClientCount() == 1; }));
    CloseHandle(next);
}

TEST(HaldorCamFormatTest, DestroyingAServerWithAClientEndsItsThreadsAndTheConnection) {
    HANDLE client = nullptr;
    {
        CHaldorCamFormat server(nullptr);
        ASSERT_EQ(server.Start(u"destroyed"), S_OK);
        client = OpenCameraClient(CHaldorCamFormat::PipeName(u"destroyed"));
        ASSERT_NE(client, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return server.AcceptedClientCount() == 1; }));
    }
    EXPECT_EQ(ReadUntilDropped(client), ERROR_BROKEN_PIPE);
    CloseHandle(client);
}

TEST(HaldorCamFormatTest, KeepsItsSourceText) {
    CHaldorCamFormat server(nullptr);
    EXPECT_EQ(server.GetSource(), u"");
    server.SetSource(u"scene:2");
    EXPECT_EQ(server.GetSource(), u"scene:2");
}

// A camera client of the server, in this test, against a dialog whose UI events the test takes
// off its queue as the window thread would.
class CameraClientProtocolTest : public haldor::testing::EngineMessagesTest {
protected:
    void SetUp() override {
        EngineMessagesTest::SetUp();
        dialog.m_uiEvents.BindWindow(window);
    }
    void TearDown() override {
        server.reset();
        dialog.m_uiEvents.UnbindWindow();
        while (dialog.m_uiEvents.PopUIEvent()) {
        }
        DestroyWindow(window);
        EngineMessagesTest::TearDown();
    }

    HANDLE Connect(const WCHAR* channel) {
        server = std::make_unique<CHaldorCamFormat>(&dialog);
        EXPECT_EQ(server->Start(channel), S_OK);
        return OpenCameraClient(CHaldorCamFormat::PipeName(channel));
    }

    // The next `count` events queued, as "<kind> <name> <value>" with the name of the client
    // replaced by "C"; the events themselves are kept in `taken`.
    std::vector<std::string> TakeEvents(std::size_t count, const CString& clientName) {
        std::vector<std::string> events;
        WaitUntil([&] {
            while (ComPtr<CUIEvent> event = dialog.m_uiEvents.PopUIEvent()) {
                auto* camera = static_cast<CHaldorDlg::CHaldorDlgUIEvent*>(event.Get());
                taken.push_back(ComPtr<CHaldorDlg::CHaldorDlgUIEvent>(camera));
                events.push_back(std::to_string(camera->Code) + " " +
                                 (camera->m_text1 == clientName ? "C" : "?") + " " +
                                 std::to_string(camera->m_value));
            }
            return events.size() >= count;
        });
        return events;
    }

    // The client's name, from its channel message "<channel>-{guid}_VIDEO".
    static CString NameOf(const std::u16string& channelMessage, const CString& channel) {
        KvNode message;
        EXPECT_EQ(message.Parse(CString(channelMessage.c_str())), S_OK);
        const CString value = message.value;
        const int start = channel.GetLength() + 1;
        return value.Mid(start, value.GetLength() - start - 6);
    }

    HWND window = haldor::ui::testing::CreateRecordingWindow();
    std::unique_ptr<CHaldorCamFormat> server;
    std::vector<ComPtr<CHaldorDlg::CHaldorDlgUIEvent>> taken;
};

TEST_F(CameraClientProtocolTest, AClientIsToldItsChannelThenOfferedTheCatalogue) {
    HANDLE client = Connect(u"offer");
    ASSERT_NE(client, nullptr);
    const std::u16string channel = ReadCameraMessage(client);
    ASSERT_EQ(channel.rfind(u"channel=offer-&ba;", 0), 0u) << Utf16ToUtf8(channel);
    EXPECT_EQ(channel.substr(channel.size() - 10), u"&ea;_VIDEO");
    EXPECT_EQ(ReadCameraMessage(client), server->FormatCatalogue().GetString());
    CloseHandle(client);
}

TEST_F(CameraClientProtocolTest, FormatsAndActivityBecomeTheClientsEventsInOrder) {
    HANDLE client = Connect(u"events");
    ASSERT_NE(client, nullptr);
    const CString name = NameOf(ReadCameraMessage(client), u"events");
    ReadCameraMessage(client);

    ASSERT_TRUE(WriteCameraMessage(client, CameraFormatMessage(MEDIASUBTYPE_NV12, 640, 360)));
    EXPECT_EQ(TakeEvents(3, name), (std::vector<std::string>{"3 C 0", "2 C 0", "4 C 0"}));
    const CHaldorDlg::CHaldorDlgUIEvent& added = *taken[1].Get();
    EXPECT_EQ(added.m_outputSet.width, 640);
    EXPECT_EQ(added.m_outputSet.height, 360);
    EXPECT_EQ(added.m_outputSet.sourceId, u"workspace_wm-0");
    EXPECT_EQ(added.m_text2, CString(u"events-") + name);
    EXPECT_EQ(added.m_number, GetCurrentProcessId());

    // The same format again rebuilds nothing; activity is passed on as it comes.
    ASSERT_TRUE(WriteCameraMessage(client, CameraFormatMessage(MEDIASUBTYPE_NV12, 640, 360)));
    ASSERT_TRUE(WriteCameraMessage(client, u"active=1"));
    EXPECT_EQ(TakeEvents(1, name), (std::vector<std::string>{"4 C 1"}));
    ASSERT_TRUE(WriteCameraMessage(client, u"other=5"));
    ASSERT_TRUE(WriteCameraMessage(client, u"active="));
    EXPECT_EQ(TakeEvents(1, name), (std::vector<std::string>{"4 C 0"}));

    // A format that cannot be used only removes the client's output.
    ASSERT_TRUE(WriteCameraMessage(client, u"format={majortype=x}"));
    EXPECT_EQ(TakeEvents(1, name), (std::vector<std::string>{"3 C 0"}));

    // A new source rebuilds the output of a client with a usable format on it.
    ASSERT_TRUE(WriteCameraMessage(client, CameraFormatMessage(MEDIASUBTYPE_RGB32, 320, 180)));
    EXPECT_EQ(TakeEvents(3, name).size(), 3u);
    server->SetSource(u"view,2");
    EXPECT_EQ(TakeEvents(3, name), (std::vector<std::string>{"3 C 0", "2 C 0", "4 C 0"}));
    EXPECT_EQ(taken.back().Get()->Code, 4);
    EXPECT_EQ(taken[taken.size() - 2].Get()->m_outputSet.sourceId, u"workspace_wm-2");

    // The client's departure removes it: the broken pipe queues the removal and the
    // connection's end queues it again, maybe before the first is taken.
    CloseHandle(client);
    const std::vector<std::string> departure = TakeEvents(1, name);
    ASSERT_FALSE(departure.empty());
    EXPECT_LE(departure.size(), 2u);
    for (const std::string& event : departure) {
        EXPECT_EQ(event, "3 C 0");
    }
}

// A client that decides faster than the window thread runs its decisions: while the thread takes
// none, thousands of formats leave one removal, one output and one activation waiting, each
// changed to the latest decision, instead of three events each; once the thread takes them, the
// output it builds is the last one asked for.
TEST_F(CameraClientProtocolTest, AFloodOfFormatsKeepsThreeEventsWaitingAtMost) {
    HANDLE client = Connect(u"flood");
    ASSERT_NE(client, nullptr);
    const CString name = NameOf(ReadCameraMessage(client), u"flood");
    ReadCameraMessage(client);
    const std::u16string formats[] = {CameraFormatMessage(MEDIASUBTYPE_NV12, 640, 360),
                                      CameraFormatMessage(MEDIASUBTYPE_RGB32, 320, 180)};
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            ASSERT_TRUE(WriteCameraMessage(client, formats[i % 2]));
        }
        ASSERT_TRUE(WriteCameraMessage(client, CameraFormatMessage(MEDIASUBTYPE_NV12, 160, 90)));
        writing = false;
    });
    std::size_t most = 0;
    while (writing) {
        most = std::max(most, dialog.m_uiEvents.QueuedEventCount());
    }
    writer.join();
    EXPECT_LE(most, 3u);
    EXPECT_TRUE(WaitUntil([&] {
        TakeEvents(0, name);
        return !taken.empty() && taken.back()->Code == 4 && taken.size() >= 2 &&
               taken[taken.size() - 2]->m_outputSet.width == 160;
    })) << "the last format becomes the client's output";
    EXPECT_LE(dialog.m_uiEvents.QueuedEventCount(), 3u);
    CloseHandle(client);
}

}  // namespace
