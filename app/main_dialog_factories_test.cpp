#include <gtest/gtest.h>

#include "app/main_dialog.h"
#include "devices/audio_engine_sources_mix.h"
#include "devices/preloaded_source_isolate.h"
#include "devices/vid_cap_handler_ref.h"
#include "platform/base/guid_text.h"
#include "platform/com/com_ptr.h"
#include "special/game_source_control_cb.h"

namespace {

TEST(MainDialogFactoriesTest, ASourcesMixGetsAnIdOfItsOwnAndEmptyMaps) {
    ComPtr<CZorvicAudioEngineSourcesMix> first;
    ComPtr<CZorvicAudioEngineSourcesMix> second;
    ASSERT_EQ(CreateAudioSourcesMix(first.GetAddressOf()), S_OK);
    ASSERT_EQ(CreateAudioSourcesMix(second.GetAddressOf()), S_OK);
    const CString& id = first->Id();
    ASSERT_EQ(id.GetLength(), 11 + GUID_STRING_LENGTH);
    EXPECT_EQ(id.Left(11), u"obj-srcmix-");
    GUID guid{};
    EXPECT_EQ(IIDFromString(id.Mid(11).GetString(), &guid), S_OK);
    EXPECT_NE(first->Id(), second->Id());
    EXPECT_TRUE(first->m_objectReferences.empty());
    EXPECT_TRUE(first->m_processes.empty());
    EXPECT_EQ(first->m_audioEngine.Get(), nullptr);
    EXPECT_EQ(first->m_mixObject.Get(), nullptr);
}

TEST(MainDialogFactoriesTest,
     ACallbackAnIsolateAndACaptureHandlerStartEmptyAndReplaceWhatTheSlotHeld) {
    ComPtr<CZorvicGameSourceControlCB> callback;
    ASSERT_EQ(CreateGameSourceControlCB(callback.GetAddressOf()), S_OK);
    EXPECT_EQ(callback->m_owner, nullptr);

    ComPtr<CZorvicPreloadedSourceIsolate> isolate;
    ASSERT_EQ(CreatePreloadedSourceIsolate(isolate.GetAddressOf()), S_OK);
    ComPtr<CZorvicPreloadedSourceIsolate> first = isolate;
    ASSERT_EQ(CreatePreloadedSourceIsolate(isolate.GetAddressOf()), S_OK);
    EXPECT_NE(isolate.Get(), first.Get());
    EXPECT_EQ(isolate->m_process, nullptr);
    EXPECT_EQ(isolate->m_graph.Get(), nullptr);
    // The slot let go of its reference: the copy above is the last one.
    EXPECT_EQ(first.Detach()->Release(), 0u);

    ComPtr<CVideoSourceVidCapHandlerRef> handler;
    ASSERT_EQ(CreateVidCapHandlerRef(handler.GetAddressOf()), S_OK);
    EXPECT_NE(handler->m_signalEvent, nullptr);
    EXPECT_EQ(handler->m_registration.m_control.Get(), nullptr);
}

TEST(MainDialogFactoriesTest, AViewIsMadeWithItsPartsButNoOwnerAndReplacesTheOldView) {
    std::unique_ptr<CHaldorView> view;
    ASSERT_EQ(CreateHaldorView(view), S_OK);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->m_videoDlg, nullptr);
    EXPECT_EQ(view->m_owner, nullptr);
    EXPECT_EQ(view->m_number, 0);
    CHaldorView* old = view.get();
    ASSERT_EQ(CreateHaldorView(view), S_OK);
    EXPECT_NE(view.get(), old);
}

}  // namespace
