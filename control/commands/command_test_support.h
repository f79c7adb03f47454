// For the tests of the command bodies: a dialog whose items start on the stand-ins, with two
// listed scenes (view 0 shows scene 1, view 1 shows scene 0) and a shell page that keeps what it
// is told. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "control/events/shell_page_test_support.h"
#include "control/properties/property_call.h"
#include "scenes/render_view_test_support.h"
#include "scenes/scene_test_support.h"
#include "scenes/video_dlg.h"

// Two listed scenes; view 0 shows scene 1 and view 1 shows scene 0.
class CommandBodiesTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        scenes[0] = NewScene(true);
        scenes[1] = NewScene(true);
        AddView(1);
        AddView(0);
        dialog.m_appEventQueue.SetPageHost(&page);
    }

    void TearDown() override {
        {
            // Capture items share device graphs through the dialog; they go first.
            CAutoLock lock(&dialog.m_sourcesLock);
            for (auto& [id, entry] : dialog.m_preloadedSources) {
                entry.ReleaseDeviceGraphs(nullptr);
            }
            dialog.m_preloadedSources.clear();
        }
        for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
            view->m_videoDlg->SetScene(nullptr);
        }
        dialog.m_views.clear();
        for (ComPtr<CVideoPlaceConfig>& scene : scenes) {
            scene.Reset();
        }
        SceneUsersTest::TearDown();
        dialog.m_appEventQueue.SetPageHost(nullptr);
    }

    void AddView(INT sceneNumber) {
        CHaldorView& view = render_thread_testing::AddView(dialog);
        view.m_currentSceneRef.number = sceneNumber;
        view.m_videoDlg->SetScene(scenes[sceneNumber].Get());
    }

    HRESULT Call(const WCHAR* name, const WCHAR* argument, UINT level = kTrustFull) {
        return dialog.CallFunction(name, argument, level);
    }

    // The item at `index` of listed scene `scene`.
    CVideoItem* Item(int scene, std::size_t index) {
        auto& items = scenes[scene]->items;
        return index < items.size() ? std::next(items.begin(), static_cast<long>(index))->Get()
                                    : nullptr;
    }

    // The item-added notices the page heard, as "event text|item id".
    std::vector<std::u16string> AddedNotices() const {
        std::vector<std::u16string> notices;
        for (const std::u16string& script : page.scripts) {
            if (script.starts_with(u"AppOnItemAdded(")) {
                notices.push_back(script);
            }
        }
        return notices;
    }

    RecordingShellPage page;
    ComPtr<CVideoPlaceConfig> scenes[2];
};
