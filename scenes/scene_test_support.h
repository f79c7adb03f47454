// Test support for scenes with users: a main dialog with a render engine of the stand-in, so
// that item sources start and scenes make their engine objects, and helpers that build scenes
// and items. Teardown checks that no engine object is left.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "common/util/text_helpers.h"
#include "common/xml/serialize_node_testing.h"
#include "engines/browser/browser_component_testing.h"
#include "engines/render/render_engine_testing.h"
#include "items/video_item.h"
#include "platform/com/com_test_objects.h"
#include "platform/com/com_testing.h"
#include "scenes/scene_config.h"
#include "sources/source_graph_test_support.h"

class SceneUsersTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser_testing::ResetHooks();
        ASSERT_EQ(RegisterBrowserComponent(), S_OK);
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(CoCreateInstance(
                      CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                      reinterpret_cast<void**>(dialog.m_renderEngine.ReleaseAndGetAddressOf())),
                  S_OK);
        hooks = render_testing::RenderEngineHooks::Of(dialog.m_renderEngine.Get());
        ASSERT_TRUE(hooks.has_value());
        dialog.presentation.owner = &dialog;
        clip = stage.MediaFile("clip.mp4");
    }

    void TearDown() override {
        {
            // Taken out of the presentation before they go: sources that unload on the way look
            // the scene list up.
            const auto listed = std::move(dialog.presentation.placements);
            const auto internal = std::move(dialog.presentation.internalScenes);
            const auto nested = std::move(dialog.presentation.nestedScenes);
        }
        hooks.reset();
        dialog.m_renderEngine.Reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u)
            << ::testing::PrintToString(render_testing::LiveObjects().Describe());
        browser_testing::ResetHooks();
        com_testing::ResetComClassTable();
    }

    // A new scene of the dialog; listed in the presentation when asked.
    ComPtr<CVideoPlaceConfig> NewScene(bool listed = false) {
        ComPtr<CVideoPlaceConfig> scene;
        EXPECT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        scene->SetOwnerDialog(&dialog);
        if (listed) {
            dialog.presentation.placements.push_back(scene);
        }
        return scene;
    }

    // Appends an item showing `text` of `kind` (by default `clip`, a media file) to `scene`.
    CVideoItem* AddItem(CVideoPlaceConfig& scene, const WCHAR* text = nullptr,
                        SourceKind kind = SOURCE_KIND_MEDIA_FILE) {
        if (text == nullptr) {
            text = clip.c_str();
        }
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        scene.items.push_back(item);
        item->SetSceneConfig(&scene);
        item->source->SetSourceText(text, kind);
        return item.Get();
    }

    // A group item in `scene`; its nested scene is the group's own.
    CVideoItem* AddGroup(CVideoPlaceConfig& scene) {
        CVideoItem* group = AddItem(scene, u"", SOURCE_KIND_GROUP);
        group->PropagateOwnerToSource();
        return group;
    }

    static CString Braced(REFGUID guid) {
        CString text;
        GuidToString(text, guid);
        return text;
    }

    // Whether the engine holds a live object with this id.
    bool Exists(const CString& id) {
        return hooks->Description(std::u16string(id.GetString())).has_value();
    }

    // The program's globals, built before the dialog: a device source's graph reads the known
    // capture filters.
    GlobalObjectsScope globals;
    // The media-graph engine and a media file it plays, for media-file items.
    SourceGraphStage stage;
    std::u16string clip;
    CHaldorDlg dialog;
    std::optional<render_testing::RenderEngineHooks> hooks;
};
