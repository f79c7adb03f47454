#include "special/haldor_skype.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "app/app_config_test_support.h"
#include "platform/com/com_testing.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_test_support.h"
#include "special/chat_program_test_support.h"
#include "special/chat_test_support.h"

namespace {

using haldor::testing::ChatDialogTest;
using haldor::testing::FakeChatMessage;
using haldor::testing::FakeChatProgram;

class ChatSinkTest : public ChatDialogTest {
protected:
    void SetUp() override {
        ChatDialogTest::SetUp();
        haldor::testing::RegisterChatProgram(program);
        // Commands reach the dialog through its window's queue of UI events.
        dialog.m_hWnd = haldor::ui::testing::CreateRecordingWindow();
        dialog.m_uiEvents.BindWindow(dialog.m_hWnd);
    }
    void TearDown() override {
        FollowChatInteraction(dialog, false);
        com_testing::ResetComClassTable();
        dialog.m_uiEvents.UnbindWindow();
        DestroyWindow(dialog.m_hWnd);
        dialog.m_hWnd = nullptr;
        ChatDialogTest::TearDown();
    }

    // The chat program delivers a message, and the dialog's window thread (this one) runs what
    // was queued for it.
    void Deliver(const char16_t* body, const char16_t* sender, LONG status = kChatMessageReceived) {
        program->RaiseMessage(body, sender, status);
        dialog.m_uiEvents.RunQueuedEvents();
    }

    const ComPtr<FakeChatProgram> program{new FakeChatProgram};
};

TEST_F(ChatSinkTest, TheSinkConnectsWhileChatInteractionIsOnAndLetsGoWhenOff) {
    FollowChatInteraction(dialog, true);
    ASSERT_TRUE(dialog.m_skype);
    EXPECT_TRUE(dialog.m_skype->IsConnected());
    EXPECT_EQ(program->SinkCount(), 1u);
    EXPECT_EQ(program->attaches, (std::vector<std::pair<LONG, BOOL>>{{5, FALSE}}));

    // On again: the one sink stays, so no command would run twice.
    FollowChatInteraction(dialog, true);
    EXPECT_EQ(program->SinkCount(), 1u);

    FollowChatInteraction(dialog, false);
    EXPECT_FALSE(dialog.m_skype);
    EXPECT_EQ(program->SinkCount(), 0u);
}

TEST_F(ChatSinkTest, WithoutAChatProgramTheSinkHearsNothing) {
    com_testing::ResetComClassTable();
    FollowChatInteraction(dialog, true);
    ASSERT_TRUE(dialog.m_skype);
    EXPECT_FALSE(dialog.m_skype->IsConnected());
}

TEST_F(ChatSinkTest, OnlyReceivedCommandsFromTheUsersOwnAccountSwitchScenes) {
    FollowChatInteraction(dialog, true);
    const struct {
        const char16_t* body;
        const char16_t* sender;
        LONG status;
        INT shown;  // SceneRef::kNone: nothing ran
    } cases[] = {
        // The whole message, product word included, reaches the command.
        {u"Haldor ChangePreset Live Show", u"studio.owner", kChatMessageReceived, 1},
        {u"Haldor ChangePreset Intro", u"Studio.Owner", kChatMessageReceived, 0},
        // Sent by the user, or in another state: not a command.
        {u"Haldor ChangePreset Intro", u"studio.owner", 1, SceneRef::kNone},
        {u"Haldor ChangePreset Intro", u"studio.owner", 3, SceneRef::kNone},
        // The product word with its case and one blank after it, at the start.
        {u"haldor ChangePreset Intro", u"studio.owner", kChatMessageReceived, SceneRef::kNone},
        {u"HaldorChangePreset Intro", u"studio.owner", kChatMessageReceived, SceneRef::kNone},
        {u" Haldor ChangePreset Intro", u"studio.owner", kChatMessageReceived, SceneRef::kNone},
        {u"", u"studio.owner", kChatMessageReceived, SceneRef::kNone},
        // Anyone else who may write to the user.
        {u"Haldor ChangePreset Intro", u"stranger", kChatMessageReceived, SceneRef::kNone},
        {u"Haldor ChangePreset Intro", u"", kChatMessageReceived, SceneRef::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStringA(c.body).GetString() + std::string(" from ") +
                     CStringA(c.sender).GetString());
        dialog.m_views[0]->m_scenePanel->m_shownSceneRef = SceneRef{};
        Deliver(c.body, c.sender, c.status);
        EXPECT_EQ(ShownScene(), c.shown);
    }
}

TEST_F(ChatSinkTest, ACommandDeliveredOnAnotherThreadSwitchesOnTheDialogsThread) {
    FollowChatInteraction(dialog, true);
    std::thread delivery(
        [&] { program->RaiseMessage(u"Haldor ChangePreset Live Show", u"studio.owner"); });
    delivery.join();
    // Nothing switched on the delivering thread: the command waits for the dialog's thread.
    EXPECT_EQ(ShownScene(), SceneRef::kNone);
    EXPECT_EQ(dialog.m_uiEvents.QueuedEventCount(), 1u);
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, dialog.m_hWnd, dialog.m_uiEvents.Message(),
                             dialog.m_uiEvents.Message(), PM_REMOVE));
    dialog.m_uiEvents.RunQueuedEvents();
    EXPECT_EQ(ShownScene(), 1);

    // A dialog whose window has gone drops the command instead of running it where it arrived.
    dialog.m_uiEvents.UnbindWindow();
    dialog.m_views[0]->m_scenePanel->m_shownSceneRef = SceneRef{};
    program->RaiseMessage(u"Haldor ChangePreset Intro", u"studio.owner");
    EXPECT_EQ(dialog.m_uiEvents.QueuedEventCount(), 0u);
    EXPECT_EQ(ShownScene(), SceneRef::kNone);
}

TEST_F(ChatSinkTest, TheConfiguredSendersReplaceTheUsersOwnAccount) {
    CHaldorAppXML configuration;
    LoadConfigParameters(configuration, {{u"chatcommandsenders", u"producer||Director"}});
    LoadChatCommandSenders(dialog, configuration);
    EXPECT_EQ(dialog.m_chatCommandSenders, (std::vector<CString>{u"producer", u"Director"}));
    FollowChatInteraction(dialog, true);

    for (const auto& [sender, shown] : {std::pair{u"director", 0},
                                        {u"producer", 0},
                                        {u"studio.owner", SceneRef::kNone},
                                        {u"", SceneRef::kNone}}) {
        SCOPED_TRACE(CStringA(sender).GetString());
        dialog.m_views[0]->m_scenePanel->m_shownSceneRef = SceneRef{};
        Deliver(u"Haldor ChangePreset Intro", sender);
        EXPECT_EQ(ShownScene(), shown);
    }

    LoadConfigParameters(configuration, {{u"chatcommandsenders", u""}});
    LoadChatCommandSenders(dialog, configuration);
    EXPECT_TRUE(dialog.m_chatCommandSenders.empty());
}

TEST_F(ChatSinkTest, MessagesThatCannotBeReadOrEventsOfAnotherShapeChangeNothing) {
    FollowChatInteraction(dialog, true);
    const ComPtr<FakeChatMessage> unreadable(
        new FakeChatMessage(u"Haldor ChangePreset Intro", u"studio.owner"));
    unreadable->failure = E_FAIL;
    program->RaiseMessageStatus(static_cast<IChatMessage*>(unreadable.Get()), kChatMessageReceived);
    // An object that is no chat message.
    const ComPtr<FakeChatProgram> other(new FakeChatProgram);
    program->RaiseMessageStatus(static_cast<IChatProgram*>(other.Get()), kChatMessageReceived);
    dialog.m_uiEvents.RunQueuedEvents();
    EXPECT_EQ(ShownScene(), SceneRef::kNone);

    IDispatch* sink = dialog.m_skype.Get();
    VARIANT swapped[2];
    swapped[0].vt = VT_UNKNOWN;
    swapped[0].punkVal = static_cast<IChatMessage*>(unreadable.Get());
    swapped[1].vt = VT_I4;
    swapped[1].lVal = kChatMessageReceived;
    DISPPARAMS parameters{swapped, nullptr, 2, 0};
    UINT argumentError = 99;
    EXPECT_EQ(sink->Invoke(kChatMessageStatusEvent, IID_NULL, 0, DISPATCH_METHOD, &parameters,
                           nullptr, nullptr, &argumentError),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argumentError, 0u);
    parameters.cArgs = 1;
    EXPECT_EQ(sink->Invoke(kChatMessageStatusEvent, IID_NULL, 0, DISPATCH_METHOD, &parameters,
                           nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    // Events the studio does not follow are taken and dropped.
    EXPECT_EQ(
        sink->Invoke(12, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(ShownScene(), SceneRef::kNone);
}

TEST_F(ChatSinkTest, TheSinkAnswersTheEventsInterfaceAsItself) {
    FollowChatInteraction(dialog, true);
    for (const IID& iid : {DIID_ChatProgramEvents, uuidof<IDispatch>(), uuidof<IUnknown>()}) {
        ComPtr<IUnknown> answer;
        EXPECT_EQ(
            dialog.m_skype->QueryInterface(iid, reinterpret_cast<void**>(answer.GetAddressOf())),
            S_OK);
    }
    ComPtr<IUnknown> none;
    EXPECT_EQ(dialog.m_skype->QueryInterface(uuidof<IChatMessage>(),
                                             reinterpret_cast<void**>(none.GetAddressOf())),
              E_NOINTERFACE);
    EXPECT_EQ(dialog.m_skype->QueryInterface(DIID_ChatProgramEvents, nullptr), E_POINTER);
}

}  // namespace
