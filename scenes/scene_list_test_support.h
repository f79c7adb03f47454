// Test support for the scene list: a main dialog whose shell page records the scripts the
// notification queue runs, with helpers that add listed and internal scenes and items that
// show a scene reference.
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "control/events/app_event_queue.h"
#include "control/events/shell_page_test_support.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "scenes/presentation.h"
#include "sources/video_source.h"

inline std::u16string BracedId(REFGUID id) {
    WCHAR text[GUID_STRING_BUFFER];
    EXPECT_EQ(StringFromGUID2(id, text, GUID_STRING_BUFFER), GUID_STRING_BUFFER);
    return text;
}

// The script the page runs for a scene event.
inline std::u16string SceneEventScript(const std::u16string& name,
                                       const std::u16string& arguments) {
    return u"AppOnEvent('" + name + u"', 'event', '" + arguments + u"');";
}

class SceneListTest : public testing::Test {
protected:
    SceneListTest() { dialog.m_appEventQueue.SetPageHost(&page); }
    ~SceneListTest() override { dialog.m_appEventQueue.SetPageHost(nullptr); }

    // A listed scene appended without announcing it, as a loaded presentation holds one.
    CVideoPlaceConfig* AddListed(const WCHAR* name) {
        ComPtr<CVideoPlaceConfig> scene;
        EXPECT_EQ(presentation.CreateScene(scene), S_OK);
        scene->name = name;
        presentation.placements.push_back(scene);
        return scene.Get();
    }
    CVideoPlaceConfig* AddInternal(const WCHAR* id, const WCHAR* name) {
        ComPtr<CVideoPlaceConfig> scene;
        EXPECT_EQ(presentation.CreateScene(scene), S_OK);
        scene->name = name;
        presentation.internalScenes.emplace(CString(id), scene);
        return scene.Get();
    }
    CVideoPlaceConfig* Listed(int position) {
        return std::next(presentation.placements.begin(), position)->Get();
    }
    std::vector<std::u16string> Names() {
        std::vector<std::u16string> names;
        for (const ComPtr<CVideoPlaceConfig>& scene : presentation.placements) {
            names.push_back(scene->name.str());
        }
        return names;
    }
    // An item of `scene` whose source shows the scene reference `text`, idle.
    CVideoSource* AddReferenceItem(CVideoPlaceConfig* scene, const WCHAR* text) {
        ComPtr<CVideoItem> item;
        EXPECT_EQ(CreateVideoItem(item), S_OK);
        item->source->type = SOURCE_KIND_SCENE_REFERENCE;
        item->source->item = text;
        item->source->owner = &dialog;
        item->scene = scene;
        scene->items.push_back(item);
        return item->source.Get();
    }
    std::vector<std::u16string> TakeScripts() {
        std::vector<std::u16string> taken;
        taken.swap(page.scripts);
        return taken;
    }

    CHaldorDlg dialog;
    RecordingShellPage page;
    CVideoPlacementXML& presentation = dialog.presentation;
};
