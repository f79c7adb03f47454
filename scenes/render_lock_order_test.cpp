// The lock order between the UI side, the property locks and the render thread, under load:
// while the render thread composes frames, several threads switch and swap the views' scenes
// with transitions, move, add and remove items, and read and write the frame-timing properties.
// The UI-side operations run from worker threads that each hold one mutex around each operation,
// standing in for the one UI thread that every caller is marshalled onto; the properties whose
// keys guard themselves with their own locks are used without it. A lock-order inversion shows
// as a deadlock, which the watchdog turns into a failure; afterwards the model must be whole.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/main_dialog_messages.h"
#include "common/util/text_helpers.h"
#include "control/properties/property_call.h"
#include "items/item_creation.h"
#include "platform/clock/test_watchdog.h"
#include "platform/text/bstr.h"
#include "platform/text/number_parse.h"
#include "scenes/running_dialog_test_support.h"
#include "scenes/scene_use_ref.h"
#include "scenes/view_transition.h"
#include "sources/video_source.h"

namespace {

constexpr std::uint32_t kColours[] = {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 0xFFFFFFFFu};

// How much each thread does: a second or two under the sanitizers.
constexpr int kSwitches = 36;
constexpr int kItemChanges = 80;
constexpr int kPresetChanges = 40;
constexpr int kFrameTimeWrites = 30;
constexpr int kPropertyRounds = 200;
constexpr int kPropertyThreads = 2;
// The switching thread waits for a new frame this often, so that frames are composed between
// switches however fast the threads run.
constexpr int kSwitchesPerFrame = 6;

// The two frame times the settings thread writes in turn.
constexpr LONGLONG kFrameTimes[] = {333333, 400000};

std::u16string ToU16(int number) {
    CString text;
    text.Format(u"%d", number);
    return text.str();
}

// Use counts a scene should have, summed over the holders that point at it.
struct UseCounts {
    INT shown = 0;
    INT hidden = 0;
    INT objectHolders = 0;
    bool operator==(const UseCounts&) const = default;
};

void PrintTo(const UseCounts& counts, std::ostream* out) {
    *out << "{shown " << counts.shown << ", hidden " << counts.hidden << ", object holders "
         << counts.objectHolders << "}";
}

// Every scene of the model and every holder of a scene: the views' shown scenes, the views'
// transitions, and the sources of every item of every scene found, at any depth.
class SceneHolderCensus {
public:
    explicit SceneHolderCensus(CHaldorDlg& dialog) {
        dialog.presentation.ForEachScene([this](CVideoPlaceConfig* scene) { VisitScene(scene); });
        VisitScene(dialog.presentation.defaultScene.Get());
        for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
            Count(view->m_videoDlg->m_shownScene);
            VisitScene(view->m_videoDlg->m_privateScene.Get());
            Count(view->m_transition->m_oldScene);
            if (view->m_transition->m_mediaItem) {
                VisitItem(*view->m_transition->m_mediaItem);
            }
        }
    }

    // The counts every scene found should have, and the counts it has.
    std::map<CVideoPlaceConfig*, UseCounts> expected;
    std::map<CVideoPlaceConfig*, UseCounts> actual;

private:
    void VisitScene(CVideoPlaceConfig* scene) {
        if (scene == nullptr || !m_scenes.insert(scene).second) {
            return;
        }
        expected[scene];
        actual[scene] = UseCounts{scene->shownUses, scene->hiddenUses, scene->objectHolders};
        for (const ComPtr<CVideoItem>& item : scene->items) {
            VisitItem(*item);
        }
    }

    void VisitItem(CVideoItem& item) {
        CVideoSource* source = item.source.Get();
        if (source == nullptr || !m_sources.insert(source).second) {
            return;
        }
        Count(source->sceneUse);
        VisitScene(source->nestedScene.Get());
    }

    void Count(const SceneUseRef& holder) {
        if (!holder) {
            return;
        }
        VisitScene(holder.Get());
        UseCounts& counts = expected[holder.Get()];
        (holder.IsHidden() != 0 ? counts.hidden : counts.shown) += 1;
        counts.objectHolders += holder.KeepsObject() != 0 ? 1 : 0;
    }

    std::set<CVideoPlaceConfig*> m_scenes;
    std::set<CVideoSource*> m_sources;
};

class RenderLockOrderTest : public render_thread_testing::RunningDialogTest {
protected:
    RenderLockOrderTest() : RunningDialogTest(2) {}

    void SetUp() override {
        RunningDialogTest::SetUp();
        for (std::size_t number = 0; number < 4; ++number) {
            pictures.push_back(PictureFile(kColours[number]));
            AddPicture(Scene(number), kColours[number], RectF{0, 0, 1, 1});
            AddPicture(Scene(number), kColours[(number + 1) % 4], RectF{0, 0, 0.5f, 0.5f});
        }
        View(1).m_currentSceneRef.number = 1;
        ASSERT_EQ(dialog.LoadSceneInView(0, 0, nullptr, 0), S_OK);
        ASSERT_EQ(dialog.LoadSceneInView(1, 0, nullptr, 0), S_OK);
        dialog.m_settings.m_currentTransition = u"fade";
        dialog.m_settings.m_transitionTime = 100;
    }

    CString Read(const WCHAR* key) {
        BSTR value = nullptr;
        EXPECT_EQ(dialog.GetProperty(key, &value, kTrustFull), S_OK)
            << ::testing::PrintToString(std::u16string(key));
        CString text(value);
        SysFreeString(value);
        return text;
    }

    LONGLONG FramesRendered() { return ParseInt64(Read(u"framesrendered").str(), 10); }

    // Program view: loads a scene, or swaps with view 1, every switch with a transition.
    void SwitchScenes(std::minstd_rand& random) {
        for (int i = 0; i < kSwitches; ++i) {
            CString token;
            token.Format(u"s%d", i);
            OnUiThread([&] {
                if (i % 3 == 2) {
                    EXPECT_EQ(dialog.SwapViewScenes(0, 1, token.GetString(), 1), S_OK);
                } else {
                    View(0).m_currentSceneRef.number = static_cast<INT>(random() % 4);
                    EXPECT_EQ(dialog.LoadSceneInView(0, 1, token.GetString(), 1), S_OK);
                }
            });
            if (i % kSwitchesPerFrame == 0) {
                const LONGLONG before = FramesRendered();
                EXPECT_TRUE(haldor::testing::WaitUntil([&] { return FramesRendered() > before; }));
            }
        }
    }

    // Moves an item, adds one or removes one, in a scene shown or not.
    void ChangeItems(std::minstd_rand& random) {
        for (int i = 0; i < kItemChanges; ++i) {
            OnUiThread([&] {
                const std::size_t number = random() % 4;
                CVideoPlaceConfig& scene = Scene(number);
                switch (i % 4) {
                    case 0:
                    case 1:
                        if (!scene.items.empty()) {
                            CVideoItem& item = *scene.items.front();
                            const float left = static_cast<float>(random() % 50) / 100;
                            item.GetPosRect() = RectF{left, left, left + 0.5f, left + 0.5f};
                            item.UpdateRender();
                            scene.NotifyChanged();
                        }
                        // The render thread frames the selected and the highlighted items of
                        // the view on show.
                        if (CVideoPlaceConfig* shown = View(0).m_videoDlg->m_shownScene.Get();
                            shown != nullptr && !shown->items.empty()) {
                            CVideoDlg& window = *View(0).m_videoDlg;
                            CVideoItem* first = shown->items.front().Get();
                            if (i % 2 == 0) {
                                window.SelectSingleItem(first);
                                window.SetHighlightedItem(shown->items.back().Get());
                            } else {
                                window.DeselectItem(first);
                                window.SetHighlightedItem(nullptr);
                            }
                        }
                        break;
                    case 2: {
                        ComPtr<CVideoItem> item;
                        EXPECT_EQ(CreateItemFromSpec(&scene, ItemAddRequest{u"stress"},
                                                     pictures[number].c_str(), nullptr,
                                                     SOURCE_KIND_PICTURE, &item),
                                  S_OK);
                        break;
                    }
                    default: {
                        // Every item but the first stays, in reverse order.
                        CString kept;
                        for (auto item = scene.items.rbegin(); item != scene.items.rend(); ++item) {
                            if (item->Get() != scene.items.front().Get()) {
                                CString id;
                                GuidToString(id, (*item)->id);
                                kept += kept.IsEmpty() ? id : CString(u",") + id;
                            }
                        }
                        EXPECT_EQ(scene.RetainItemsByIds(kept.GetString(), nullptr), S_OK);
                        break;
                    }
                }
            });
        }
    }

    // Switches scenes between their own layout and two presets that move the first item, so
    // that the render thread plays preset moves of shown scenes.
    void ApplyPresets(std::minstd_rand& random) {
        for (int i = 0; i < kPresetChanges; ++i) {
            OnUiThread([&] {
                CVideoPlaceConfig& scene = Scene(random() % 4);
                scene.preset_trtime = 100;
                while (scene.GetPresetChoiceCount() < 3) {
                    GUID id = GUID_NULL;
                    EXPECT_EQ(scene.AddPreset(&id), S_OK);
                    if (!scene.items.empty()) {
                        ComPtr<CVideoItemPreset> preset;
                        scene.items.front()->FindPreset(id, &preset);
                        const float left = static_cast<float>(scene.presets.size()) / 4;
                        preset->pos = RectF{left, left, left + 0.5f, left + 0.5f};
                    }
                }
                const HRESULT hr = scene.ApplyPresetByIndex(static_cast<INT>(random() % 3));
                EXPECT_TRUE(hr == S_OK || hr == S_FALSE) << hr;
            });
        }
    }

    // The frame time goes through the settings, the menus and the engine: a UI-thread write.
    void WriteFrameTimes() {
        for (int i = 0; i < kFrameTimeWrites; ++i) {
            CString value;
            value.Format(u"%I64d", kFrameTimes[i % 2]);
            OnUiThread([&] {
                EXPECT_EQ(dialog.SetProperty(u"frametime", value.GetString(), kTrustFull), S_OK);
            });
        }
    }

    // The keys that guard themselves: written and read with no UI thread, each answer one that
    // some writer could have given.
    void UseFrameTimingKeys(int thread) {
        LONGLONG lastRendered = 0;
        LONGLONG lastPresented = 0;
        for (int i = 0; i < kPropertyRounds; ++i) {
            const LONG lead = (i * 7 + thread * 13) % 120;  // some beyond the limit of 100
            CString value;
            value.Format(u"%d", lead);
            EXPECT_EQ(dialog.SetProperty(u"framepre_post", value.GetString(), kTrustFull), S_OK);
            const LONG read = ParseLong(Read(u"framepre_post").str(), 10);
            EXPECT_TRUE(read >= 0 && read <= 100) << read;
            const LONGLONG frameTime = ParseInt64(Read(u"frametime").str(), 10);
            EXPECT_TRUE(frameTime == kFrameTimes[0] || frameTime == kFrameTimes[1]) << frameTime;
            const LONGLONG rendered = FramesRendered();
            const LONGLONG presented = ParseInt64(Read(u"framespresented").str(), 10);
            EXPECT_GE(rendered, lastRendered) << "the counters only grow";
            EXPECT_GE(presented, lastPresented);
            lastRendered = rendered;
            lastPresented = presented;
        }
    }

    // How often the page was told that the program view's transition for each token is done.
    std::map<std::u16string, int> ProgramViewAnswers() const {
        constexpr std::u16string_view kMark = u"'view:0,tr:";
        std::map<std::u16string, int> answers;
        for (const std::u16string& script : page.scripts) {
            const std::size_t mark = script.find(kMark);
            if (script.find(u"OnTransitionDone") == std::u16string::npos ||
                mark == std::u16string::npos) {
                continue;
            }
            const std::size_t start = mark + kMark.size();
            ++answers[script.substr(start, script.find(u'\'', start) - start)];
        }
        return answers;
    }

    std::vector<std::u16string> pictures;  // one picture file per scene, for new items
};

TEST_F(RenderLockOrderTest, SwitchesItemChangesAndPropertiesRunWithTheRenderThread) {
    // A deadlock ends the run here rather than hanging it.
    haldor::testing::Watchdog watchdog(2 * haldor::testing::kRealTimeLimit);
    const LONGLONG framesBefore = FramesRendered();

    std::atomic<int> running{0};
    std::vector<std::thread> threads;
    auto launch = [&](std::function<void()> work) {
        ++running;
        threads.emplace_back([&running, work = std::move(work)] {
            work();
            --running;
        });
    };
    launch([this] {
        std::minstd_rand random(1);
        SwitchScenes(random);
    });
    launch([this] {
        std::minstd_rand random(2);
        ChangeItems(random);
    });
    launch([this] {
        std::minstd_rand random(3);
        ApplyPresets(random);
    });
    launch([this] { WriteFrameTimes(); });
    for (int thread = 0; thread < kPropertyThreads; ++thread) {
        launch([this, thread] { UseFrameTimingKeys(thread); });
    }

    // This thread moves the clock whenever the render thread waits for it, and finishes the
    // transitions that end meanwhile.
    EXPECT_TRUE(render_thread_testing::RunFramesUntil([&] {
        FinishEndedTransitions();
        return running == 0;
    }));
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_GE(FramesRendered() - framesBefore, kSwitches / kSwitchesPerFrame);

    // Once the last transition has run out, every switch of the program view was answered once.
    EXPECT_TRUE(render_thread_testing::RunFramesUntil([&] {
        FinishEndedTransitions();
        CAutoLock lock(&dialog.m_renderLock);
        return View(0).m_transition->m_startTime == 0;
    }));
    const std::map<std::u16string, int> answers = ProgramViewAnswers();
    for (int i = 0; i < kSwitches; ++i) {
        const std::u16string token = u"s" + ToU16(i);
        EXPECT_EQ(answers.count(token) != 0 ? answers.at(token) : 0, 1)
            << "switch " << i << " answered once";
    }

    // The render thread answers its exit command, and ends.
    EXPECT_EQ(dialog.m_videoThread->CallCommand(kVideoThreadExitCommand), 0);
    dialog.m_videoThread->Stop();
    EXPECT_FALSE(dialog.m_videoThread->IsRunning());

    const SceneHolderCensus census(dialog);
    EXPECT_EQ(census.actual, census.expected) << "every scene's use counts match its holders";
    for (std::size_t number = 0; number < 4; ++number) {
        EXPECT_EQ(census.actual.count(&Scene(number)), 1u);
    }
    // Teardown checks that no engine object is left once the model lets go of them.
}

}  // namespace
