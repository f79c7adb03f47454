// Scene presets: their numbers and names, copies between layouts, switching and the animation
// of a switch on the program view.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>
#include <vector>

#include "control/events/app_event_queue.h"
#include "engines/render/reference_clock.h"
#include "platform/base/guid_testing.h"
#include "platform/text/bstr.h"
#include "scenes/haldor_view.h"
#include "scenes/render_view_test_support.h"
#include "scenes/scene_preset_animation.h"
#include "scenes/scene_test_support.h"
#include "scenes/video_dlg.h"

namespace {

class ScenePresetsTest : public SceneUsersTest {
protected:
    GUID Add(CVideoPlaceConfig& scene) {
        GUID id = GUID_NULL;
        EXPECT_EQ(scene.AddPreset(&id), S_OK);
        return id;
    }

    static ComPtr<CVideoItemPreset> PresetOf(CVideoItem& item, REFGUID id) {
        ComPtr<CVideoItemPreset> preset;
        item.FindPreset(id, &preset);
        return preset;
    }

    bool Animated(const CVideoItem* item) const {
        return std::any_of(
            dialog.m_animatedItems.begin(), dialog.m_animatedItems.end(),
            [item](const ComPtr<CVideoItem>& listed) { return listed.Get() == item; });
    }

    static constexpr GUID kStranger = {0xDEADBEEF, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
};

// A preset whose id cannot be drawn would carry the all-zero id of the scene's own layout: the
// scene refuses it and keeps the presets it had.
TEST_F(ScenePresetsTest, APresetWithoutAnIdOfItsOwnIsNeverAdded) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    const GUID first = Add(*scene);
    guid_testing::FailNextGuids(1);
    GUID id = kStranger;
    EXPECT_EQ(scene->AddPreset(&id), E_FAIL);
    EXPECT_EQ(id, kStranger);
    EXPECT_EQ(scene->GetPresetChoiceCount(), 2);
    ComPtr<CScenePreset> made;
    guid_testing::FailNextGuids(1);
    EXPECT_EQ(CreateScenePreset(made), E_FAIL);
    ASSERT_TRUE(made) << "the preset is handed out with the failure";
    EXPECT_EQ(made->id, GUID_NULL);
    EXPECT_NE(Add(*scene), first);
}

TEST_F(ScenePresetsTest, PresetsAreNumberedAfterTheOwnLayoutAndNamedByTheCountPlusTwo) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    EXPECT_EQ(scene->GetPresetChoiceCount(), 1);
    const GUID first = Add(*scene);
    const GUID second = Add(*scene);
    EXPECT_EQ(scene->presets.front()->name, u"Preset 2");
    EXPECT_EQ(scene->presets.back()->name, u"Preset 3");
    EXPECT_EQ(scene->GetPresetChoiceCount(), 3);

    ASSERT_EQ(scene->RemovePreset(first), S_OK);
    const GUID third = Add(*scene);
    EXPECT_EQ(scene->presets.front()->name, u"Preset 3");
    EXPECT_EQ(scene->presets.back()->name, u"Preset 3") << "names may repeat after a removal";

    std::vector<GUID> ids;
    scene->GetPresets(ids);
    EXPECT_EQ(ids, (std::vector<GUID>{second, third}));
    struct Case {
        INT index;
        HRESULT expected;
        GUID id;
    };
    const Case cases[] = {
        {-1, E_INVALIDARG, GUID_NULL}, {0, S_OK, GUID_NULL}, {1, S_OK, second}, {2, S_OK, third},
        {3, E_INVALIDARG, GUID_NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        GUID id = kStranger;
        EXPECT_EQ(scene->GetPresetIdByIndex(id, c.index), c.expected);
        if (SUCCEEDED(c.expected)) {
            EXPECT_EQ(id, c.id);
            INT index = -5;
            EXPECT_EQ(scene->GetPresetIndex(index, c.id), S_OK);
            EXPECT_EQ(index, c.index);
        }
    }
    INT index = 0;
    EXPECT_EQ(scene->GetPresetIndex(index, kStranger), E_INVALIDARG);
    EXPECT_EQ(scene->ApplyPresetByIndex(3), E_INVALIDARG);
    EXPECT_EQ(scene->ApplyPresetByIndex(2), S_OK) << "the count itself is the last preset";
    EXPECT_EQ(scene->GetCurrentPresetIndex(), 2);
    scene->preset_id = kStranger;
    EXPECT_EQ(scene->GetCurrentPresetIndex(), -1);
}

TEST_F(ScenePresetsTest, CopiesGoBetweenTheOwnLayoutAndPresetsOfTheScene) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* item = AddItem(*scene);
    const GUID first = Add(*scene);
    const GUID second = Add(*scene);
    item->alpha = 10;
    PresetOf(*item, first)->alpha = 20;
    PresetOf(*item, second)->alpha = 30;

    EXPECT_EQ(scene->CopyPresetByIndex(2, 0), S_OK);
    EXPECT_EQ(PresetOf(*item, second)->alpha, 10) << "the own layout into preset 2";
    PresetOf(*item, second)->alpha = 30;
    EXPECT_EQ(scene->CopyPresetByIndex(0, 2), S_OK);
    EXPECT_EQ(item->alpha, 30) << "preset 2 over the own layout";
    EXPECT_EQ(scene->CopyPreset(first, second), S_OK);
    EXPECT_EQ(PresetOf(*item, first)->alpha, 30);

    EXPECT_EQ(scene->CopyPresetByIndex(3, 0), E_INVALIDARG);
    EXPECT_EQ(scene->CopyPresetByIndex(0, -1), E_INVALIDARG);
    const std::size_t records = item->presets.size();
    EXPECT_EQ(scene->CopyPreset(kStranger, first), E_INVALIDARG);
    EXPECT_EQ(scene->CopyPreset(first, kStranger), E_INVALIDARG);
    EXPECT_EQ(item->presets.size(), records) << "a GUID of no preset makes no orphan record";
}

TEST_F(ScenePresetsTest, RemovingAPresetOfNoneCleansOrphanRecordsAndFails) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* item = AddItem(*scene);
    const GUID kept = Add(*scene);
    PresetOf(*item, kept);
    PresetOf(*item, kStranger);  // as a stored file may hold it
    ASSERT_EQ(item->presets.size(), 2u);

    EXPECT_EQ(scene->RemovePreset(GUID_NULL), E_INVALIDARG);

    ASSERT_EQ(item->presets.size(), 1u);
    EXPECT_EQ(item->presets.front()->id, kept);
    EXPECT_EQ(scene->presets.size(), 1u);
}

TEST_F(ScenePresetsTest, RemovingTheCurrentPresetReturnsToTheOwnLayout) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* item = AddItem(*scene);
    const GUID id = Add(*scene);
    item->alpha = 200;
    PresetOf(*item, id)->alpha = 50;
    ASSERT_EQ(scene->ApplyPreset(id), S_OK);
    ASSERT_EQ(item->GetAlpha(), 50);

    ASSERT_EQ(scene->RemovePreset(id), S_OK);

    EXPECT_EQ(scene->preset_id, GUID_NULL);
    EXPECT_EQ(item->GetAlpha(), 200);
}

TEST_F(ScenePresetsTest, ApplyingOutsideTheProgramViewSwitchesWithoutAnimation) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    CVideoItem* item = AddItem(*scene);
    const GUID id = Add(*scene);
    EXPECT_TRUE(item->presets.empty());

    EXPECT_EQ(scene->ApplyPreset(kStranger), E_INVALIDARG);
    EXPECT_EQ(scene->ApplyPreset(GUID_NULL), S_FALSE) << "the own layout is current";
    ASSERT_EQ(scene->ApplyPreset(id), S_OK);

    EXPECT_EQ(scene->preset_id, id);
    ASSERT_EQ(item->presets.size(), 1u) << "every item gets a record of the new preset";
    EXPECT_EQ(item->presets.front()->id, id);
    EXPECT_TRUE(dialog.m_animatedItems.empty());
    EXPECT_EQ(item->transition.flags, 0);
    EXPECT_EQ(scene->ApplyPreset(id), S_FALSE);
}

TEST_F(ScenePresetsTest, TheAnimationTimesEachGroupOfItems) {
    constexpr LONGLONG kNow = 1000000;
    constexpr LONGLONG kMs = kReferenceTimePerMillisecond;
    dialog.m_transitionsList.entries[u"fade"].name = u"Fade";
    enum Kind { kAppearsWithEffect, kAppears, kDisappearsWithEffect, kDisappears, kMoves, kStays };
    struct Expected {
        LONGLONG start;  // the fade's or the move's start, from now
        LONGLONG duration;
    };
    struct Case {
        const char* name;
        INT presetTime;
        INT appearingEffectTime;
        Expected expected[5];  // by kind, kStays left alone
    };
    const Case cases[] = {
        {"an 800 ms appearing effect outlasts a 500 ms preset time",
         500,
         800,
         {{0, 0}, {800 * kMs, 0}, {300 * kMs, 0}, {300 * kMs, 0}, {300 * kMs, 500 * kMs}}},
        {"a short appearing effect ends with the move",
         500,
         200,
         {{300 * kMs, 0}, {500 * kMs, 0}, {0, 0}, {0, 0}, {0, 500 * kMs}}},
        {"a negative preset time counts as 0", -500, 0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<CVideoPlaceConfig> scene = NewScene(true);
        scene->preset_trtime = c.presetTime;
        scene->preset_trfunc = u"easeInQuad";
        const GUID id = Add(*scene);
        std::vector<CVideoItem*> items;
        for (int kind = kAppearsWithEffect; kind <= kStays; ++kind) {
            CVideoItem* item = AddItem(*scene);
            const bool appears = kind == kAppearsWithEffect || kind == kAppears;
            const bool effect = kind == kAppearsWithEffect || kind == kDisappearsWithEffect;
            item->transitionid = effect ? u"fade" : u"";
            item->transitiontime = kind == kAppearsWithEffect ? c.appearingEffectTime : 100;
            item->visible = appears ? 0 : 1;
            PresetOf(*item, id)->visible = appears || kind == kMoves || kind == kStays ? 1 : 0;
            PresetOf(*item, id)->pos = RectF{0.5f, 0.5f, 1, 1};
            if (kind == kStays) {
                item->pos_an = item->crop_an = item->alpha_an = item->visible_an = 0;
                item->cc_brightness_an = item->cc_contrast_an = item->cc_hue_an = 0;
                item->cc_saturation_an = item->rotate_x_an = item->rotate_y_an = 0;
                item->rotate_z_an = 0;
            }
            item->SnapshotLayout(item->transition.startValues);
            items.push_back(item);
        }
        if (c.appearingEffectTime == 0) {
            items[kAppearsWithEffect]->transitionid = u"";  // no effect in this case
        }
        scene->preset_id = id;

        AnimatePresetChange(*scene, kNow);

        for (int kind = kAppearsWithEffect; kind <= kMoves; ++kind) {
            SCOPED_TRACE(kind);
            const CVideoItem& item = *items[static_cast<std::size_t>(kind)];
            const Expected& e = c.expected[kind];
            EXPECT_TRUE(Animated(&item));
            const bool fades = (kind == kAppearsWithEffect && c.appearingEffectTime > 0) ||
                               kind == kDisappearsWithEffect;
            if (fades) {
                EXPECT_EQ(item.itemTransitionRunning, 1);
                EXPECT_EQ(item.fadeStart, kNow + e.start);
                EXPECT_EQ(item.fadeDirection, kind == kDisappearsWithEffect ? -1 : 1);
                continue;
            }
            EXPECT_EQ(item.itemTransitionRunning, 0);
            EXPECT_EQ(item.transition.switchTime, kNow + e.start);
            EXPECT_EQ(item.transition.duration, e.duration);
            if (kind == kMoves) {
                EXPECT_EQ(item.transition.flags, kTransitionAnimatesPlacement);
                EXPECT_EQ(item.transition.mode, kTransitionModeLinear);
                EXPECT_EQ(item.transition.easingName, u"easeInQuad");
            } else {
                EXPECT_EQ(item.transition.flags, kTransitionAnimatesVisible);
                EXPECT_EQ(item.transition.mode, kTransitionModeStep);
            }
        }
        EXPECT_FALSE(Animated(items[kStays]));
        EXPECT_EQ(items[kStays]->transition.flags, 0);
        dialog.m_animatedItems.clear();
    }
}

TEST_F(ScenePresetsTest, AStepInVisibilityShowsTheStartValueUntilItsTime) {
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    scene->preset_trtime = 500;
    const GUID id = Add(*scene);
    CVideoItem* item = AddItem(*scene);
    item->visible = 0;
    PresetOf(*item, id)->visible = 1;
    item->SnapshotLayout(item->transition.startValues);
    scene->preset_id = id;

    AnimatePresetChange(*scene, 10);

    EXPECT_EQ(item->GetAnimatedVisible(), 0) << "appears only when the moves end";
    item->transition.currentTime = 10 + 500 * kReferenceTimePerMillisecond;
    EXPECT_EQ(item->GetAnimatedVisible(), 1);
}

// A page that notes, for every script it runs, whether another thread could take the render
// lock at that moment.
class LockWitnessPage : public ShellPageHost {
public:
    explicit LockWitnessPage(CCritSec& renderLock) : m_renderLock(renderLock) {}
    bool IsPageReady(const CString&) override { return true; }
    HRESULT RunScript(const CString&, const CString& script) override {
        bool free = false;
        std::thread probe([&] {
            if (m_renderLock.TryLock() != FALSE) {
                free = true;
                m_renderLock.Unlock();
            }
        });
        probe.join();
        scripts.emplace_back(script.str(), free);
        return S_OK;
    }
    std::vector<std::pair<std::u16string, bool>> scripts;

private:
    CCritSec& m_renderLock;
};

TEST_F(ScenePresetsTest, OnTheProgramViewTheChangeAnimatesAndMediaOutOfSightPauseAfterTheLock) {
    CHaldorView& program = render_thread_testing::AddView(dialog);
    LockWitnessPage page(dialog.m_renderLock);
    dialog.m_appEventQueue.SetPageHost(&page);
    ComPtr<CVideoPlaceConfig> scene = NewScene(true);
    scene->preset_trtime = 400;
    CVideoItem* hidden = AddItem(*scene);
    CVideoItem* moved = AddItem(*scene);
    const GUID id = Add(*scene);
    PresetOf(*hidden, id)->visible = 0;
    PresetOf(*moved, id)->pos = RectF{0.5f, 0.5f, 1, 1};
    program.m_videoDlg->SetScene(scene.Get());
    CVideoSource& clip = *hidden->source;
    ASSERT_TRUE(clip.graphObject);
    clip.graphObject->SetText(u"state\\state", u"running");
    moved->SetSource(nullptr);  // only the hidden clip has media that could pause
    dialog.m_animatedItems.clear();

    ASSERT_EQ(scene->ApplyPreset(id), S_OK);

    EXPECT_TRUE(Animated(hidden));
    EXPECT_EQ(hidden->transition.flags, kTransitionAnimatesVisible);
    EXPECT_TRUE(Animated(moved));
    EXPECT_EQ(moved->transition.flags, kTransitionAnimatesPlacement);
    EXPECT_EQ(moved->transition.duration, 400 * kReferenceTimePerMillisecond);
    BSTR state = nullptr;
    clip.graphObject->GetText(u"state\\state", &state);
    EXPECT_EQ(CString(state), u"paused");
    SysFreeString(state);
    const std::u16string event = u"AppOnEvent('videoitem:lastinsthideinprimaryview', '" +
                                 Braced(hidden->id).str() + u"', '');";
    std::vector<std::pair<std::u16string, bool>> expected = {{event, true}};
    EXPECT_EQ(page.scripts, expected) << "raised once, with the render lock free";

    dialog.m_appEventQueue.SetPageHost(nullptr);
    program.m_videoDlg->SetScene(nullptr);
    dialog.m_animatedItems.clear();
    dialog.m_views.clear();
}

}  // namespace
