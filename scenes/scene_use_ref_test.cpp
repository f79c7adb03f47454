// Scene users: the counts that holders keep, the activation and hold of the items they drive, the
// scene's engine objects, and scene-reference sources that would show themselves.
#include "scenes/scene_use_ref.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "scenes/scene_test_support.h"

namespace {

using SceneUseRefTest = SceneUsersTest;

struct Counts {
    INT shown;
    INT hidden;
    INT objectHolders;
    bool operator==(const Counts&) const = default;
};

struct ItemState {
    INT active;
    INT holdHidden;
    bool restarted;  // its source was made again after the first step
    bool operator==(const ItemState&) const = default;
};

void PrintTo(const Counts& c, std::ostream* os) {
    *os << "{shown " << c.shown << ", hidden " << c.hidden << ", holders " << c.objectHolders
        << "}";
}
void PrintTo(const ItemState& s, std::ostream* os) {
    *os << "{active " << s.active << ", hold " << s.holdHidden << ", restarted " << s.restarted
        << "}";
}

// Holders 0 and 2 count shown, holder 1 hidden. Scenes: 0 = A, 1 = B, -1 = none.
enum class Op { Assign, SetHidden, Swap };
struct Step {
    Op op;
    int holder;
    int argument;  // the scene, the hidden flag, or the other holder
    INT keepsObject = 0;
};

struct HolderCase {
    const char* name;
    std::vector<Step> setup;  // before the item states are noted
    std::vector<Step> steps;
    Counts a;
    Counts b;
    ItemState itemA;
    ItemState itemB;
};

TEST_F(SceneUseRefTest, HolderSequencesKeepCountsAndItemsInStep) {
    const HolderCase cases[] = {
        {"shown to hidden with no other user keeps the items running, held hidden",
         {{Op::Assign, 0, 0}},
         {{Op::SetHidden, 0, 1}},
         {0, 1, 0},
         {0, 0, 0},
         {1, 1, false},
         {0, 1, false}},
        {"hidden back to shown",
         {{Op::Assign, 1, 0}},
         {{Op::SetHidden, 1, 0}},
         {1, 0, 0},
         {0, 0, 0},
         {1, 0, false},
         {0, 1, false}},
        {"swapping shown A with hidden B moves each scene's count once",
         {{Op::Assign, 0, 0}, {Op::Assign, 1, 1}},
         {{Op::Swap, 0, 1}},
         {0, 1, 0},
         {1, 0, 0},
         {1, 1, false},
         {1, 0, false}},
        {"re-assigning the sole holder's scene passes through idle",
         {{Op::Assign, 0, 0}},
         {{Op::Assign, 0, 0}},
         {1, 0, 0},
         {0, 0, 0},
         {1, 0, true},
         {0, 1, false}},
        {"re-assigning while another holder uses the scene does not stop it",
         {{Op::Assign, 0, 0}, {Op::Assign, 1, 0}},
         {{Op::Assign, 0, 0}},
         {1, 1, 0},
         {0, 0, 0},
         {1, 0, false},
         {0, 1, false}},
        {"moving a holder to another scene stops the first",
         {{Op::Assign, 0, 0}},
         {{Op::Assign, 0, 1, 1}},
         {0, 0, 0},
         {1, 0, 1},
         {0, 1, false},
         {1, 0, false}},
        {"letting go of every holder leaves both scenes idle",
         {{Op::Assign, 0, 0, 1}, {Op::Assign, 1, 1}, {Op::Assign, 2, 0}},
         {{Op::Assign, 0, -1}, {Op::Assign, 1, -1}, {Op::Assign, 2, -1}},
         {0, 0, 0},
         {0, 0, 0},
         {0, 1, false},
         {0, 1, false}}};

    for (const HolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<ComPtr<CVideoPlaceConfig>, 2> scenes{NewScene(), NewScene()};
        std::array<CVideoItem*, 2> items{AddItem(*scenes[0]), AddItem(*scenes[1])};
        {
            std::array<SceneUseRef, 3> holders{SceneUseRef(0), SceneUseRef(1), SceneUseRef(0)};
            const auto run = [&](const Step& step) {
                SceneUseRef& holder = holders[step.holder];
                switch (step.op) {
                    case Op::Assign:
                        holder.Assign(step.argument < 0 ? nullptr : scenes[step.argument].Get(),
                                      step.keepsObject);
                        break;
                    case Op::SetHidden:
                        holder.SetHidden(step.argument);
                        break;
                    case Op::Swap:
                        holder.Swap(holders[step.argument]);
                        break;
                }
            };
            for (const Step& step : c.setup) {
                run(step);
            }
            const std::array<CString, 2> startedAs{items[0]->source->objectId,
                                                   items[1]->source->objectId};
            for (const Step& step : c.steps) {
                run(step);
            }
            const std::array<Counts, 2> expected{c.a, c.b};
            const std::array<ItemState, 2> expectedItems{c.itemA, c.itemB};
            for (int s = 0; s < 2; ++s) {
                const CVideoPlaceConfig& scene = *scenes[s];
                EXPECT_EQ((Counts{scene.shownUses, scene.hiddenUses, scene.objectHolders}),
                          expected[s])
                    << "scene " << s;
                const CVideoItem& item = *items[s];
                const bool restarted =
                    !startedAs[s].IsEmpty() && item.source->objectId != startedAs[s];
                EXPECT_EQ((ItemState{item.active, item.holdHidden, restarted}), expectedItems[s])
                    << "scene " << s;
                // The source runs exactly while its item is active.
                EXPECT_EQ(static_cast<bool>(item.source->renderObject), item.active != 0);
            }
        }
        for (const ComPtr<CVideoPlaceConfig>& scene : scenes) {
            EXPECT_EQ((Counts{scene->shownUses, scene->hiddenUses, scene->objectHolders}),
                      (Counts{0, 0, 0}))
                << "every holder undoes what it counted";
        }
    }
}

TEST_F(SceneUseRefTest, AssignAnswersWhetherTheSceneWentFromIdleToUsed) {
    ComPtr<CVideoPlaceConfig> scene = NewScene();
    SceneUseRef first(1);
    SceneUseRef second;
    EXPECT_EQ(first.Assign(scene.Get(), 0), 1);
    EXPECT_EQ(second.Assign(scene.Get(), 0), 0) << "already held hidden";
    EXPECT_EQ(second.Assign(nullptr, 0), 1) << "no scene assigned";
}

TEST_F(SceneUseRefTest, ReassigningTheLastReferenceKeepsTheSceneAlive) {
    SceneUseRef holder;
    {
        ComPtr<CVideoPlaceConfig> scene = NewScene();
        AddItem(*scene);
        holder.Assign(scene.Get(), 1);
    }
    CVideoPlaceConfig* scene = holder.Get();
    EXPECT_EQ(RefCount(scene), 1u);
    holder.Assign(scene, 1);  // the sanitizer build catches a use after free here
    EXPECT_EQ(holder.Get(), scene);
    EXPECT_EQ(scene->shownUses, 1);
    EXPECT_EQ(scene->objectHolders, 1);
    EXPECT_TRUE(Exists(scene->GetEngineId()));
}

TEST_F(SceneUseRefTest, TheFirstAndLastObjectHolderMakeAndReleaseTheSceneObject) {
    ComPtr<CVideoPlaceConfig> scene = NewScene();
    AddItem(*scene);
    const CString sceneId = scene->GetEngineId();
    const CString itemsId = scene->GetObjectsEngineId();
    const CString copyId = scene->GetObjectsDupEngineId();
    SceneUseRef view;
    SceneUseRef firstOutput;
    SceneUseRef secondOutput;

    view.Assign(scene.Get(), 0);
    EXPECT_FALSE(Exists(sceneId)) << "no holder needs the full object";
    EXPECT_TRUE(Exists(itemsId));
    EXPECT_TRUE(Exists(copyId));

    firstOutput.Assign(scene.Get(), 1);
    EXPECT_TRUE(Exists(sceneId));
    secondOutput.Assign(scene.Get(), 1);
    firstOutput.Assign(nullptr, 0);
    EXPECT_TRUE(Exists(sceneId)) << "one holder still needs it";
    secondOutput.Assign(nullptr, 0);
    EXPECT_FALSE(Exists(sceneId));
    EXPECT_TRUE(Exists(itemsId)) << "the view still shows the scene";

    view.Assign(nullptr, 0);
    EXPECT_FALSE(Exists(itemsId));
    EXPECT_FALSE(Exists(copyId));
    EXPECT_FALSE(scene->itemsObject);
}

TEST_F(SceneUseRefTest, TakeHandsThePreviousScenePointerBackWithoutCounts) {
    ComPtr<CVideoPlaceConfig> shown = NewScene();
    ComPtr<CVideoPlaceConfig> empty = NewScene();
    SceneUseRef view;
    view.Assign(shown.Get(), 0);
    ComPtr<CVideoPlaceConfig> exchanged = empty;
    view.Take(exchanged, 0);
    EXPECT_EQ(view.Get(), empty.Get());
    EXPECT_EQ(exchanged.Get(), shown.Get());
    EXPECT_EQ(shown->shownUses, 0);
    EXPECT_EQ(empty->shownUses, 1);

    view.SwapPointer(exchanged);
    EXPECT_EQ(view.Get(), shown.Get());
    EXPECT_EQ(empty->shownUses, 1) << "only the pointers moved";
    view.SwapPointer(exchanged);
}

TEST_F(SceneUseRefTest, RefreshSceneActivationNeedsAScene) {
    EXPECT_EQ(dialog.RefreshSceneActivation(nullptr), E_POINTER);
    ComPtr<CVideoPlaceConfig> scene = NewScene();
    CVideoItem* item = AddItem(*scene);
    SceneUseRef view;
    view.Assign(scene.Get(), 0);
    item->ResetActivation();
    EXPECT_EQ(dialog.RefreshSceneActivation(scene.Get()), S_OK);
    EXPECT_EQ(item->active, 1);
    EXPECT_EQ(item->holdHidden, 0);
}

// ---- Scene-reference sources that would show their own scene ----

class SceneReferenceCycleTest : public SceneUsersTest {
protected:
    CVideoItem* AddReference(CVideoPlaceConfig& scene, const CVideoPlaceConfig& target) {
        return AddItem(scene, Braced(target.id).GetString(), SOURCE_KIND_SCENE_REFERENCE);
    }

    static Counts CountsOf(const CVideoPlaceConfig& scene) {
        return Counts{scene.shownUses, scene.hiddenUses, scene.objectHolders};
    }
};

TEST_F(SceneReferenceCycleTest, ASceneThatReferencesItselfShowsNothingThere) {
    ComPtr<CVideoPlaceConfig> a = NewScene(true);
    CVideoItem* self = AddReference(*a, *a);
    {
        SceneUseRef view;
        view.Assign(a.Get(), 0);
        EXPECT_EQ(self->active, 1);
        EXPECT_EQ(self->source->sceneUse.Get(), nullptr);
        EXPECT_EQ(self->source->name, CString(u"Scene: ")) << "A has no name";
        EXPECT_EQ(CountsOf(*a), (Counts{1, 0, 0}));
    }
    EXPECT_EQ(CountsOf(*a), (Counts{0, 0, 0}));
    EXPECT_EQ(self->active, 0);
}

TEST_F(SceneReferenceCycleTest, TwoScenesThatReferenceEachOtherTerminateAndLetGo) {
    ComPtr<CVideoPlaceConfig> a = NewScene(true);
    ComPtr<CVideoPlaceConfig> b = NewScene(true);
    b->name = u"B";
    CVideoItem* toB = AddReference(*a, *b);
    CVideoItem* toA = AddReference(*b, *a);
    {
        SceneUseRef view;
        view.Assign(a.Get(), 0);
        EXPECT_EQ(toB->source->sceneUse.Get(), nullptr);
        EXPECT_EQ(toB->source->name, CString(u"Scene: B")) << "the name still follows the text";
        EXPECT_EQ(CountsOf(*a), (Counts{1, 0, 0}));
        EXPECT_EQ(CountsOf(*b), (Counts{0, 0, 0}));
        EXPECT_EQ(toA->active, 0);
    }
    EXPECT_EQ(CountsOf(*a), (Counts{0, 0, 0}));
    EXPECT_EQ(CountsOf(*b), (Counts{0, 0, 0}));
}

TEST_F(SceneReferenceCycleTest, AReferenceBackThroughAGroupShowsNothing) {
    ComPtr<CVideoPlaceConfig> a = NewScene(true);
    CVideoItem* group = AddGroup(*a);
    CVideoPlaceConfig& nested = *group->source->nestedScene;
    CVideoItem* back = AddReference(nested, *a);
    {
        SceneUseRef view;
        view.Assign(a.Get(), 0);
        EXPECT_EQ(group->source->sceneUse.Get(), &nested);
        EXPECT_EQ(back->active, 1);
        EXPECT_EQ(back->source->sceneUse.Get(), nullptr);
    }
    EXPECT_EQ(CountsOf(*a), (Counts{0, 0, 0}));
    EXPECT_EQ(CountsOf(nested), (Counts{0, 0, 0}));
}

TEST_F(SceneReferenceCycleTest, AReferenceWithoutCycleHoldsItsSceneHiddenWhileShown) {
    ComPtr<CVideoPlaceConfig> a = NewScene(true);
    ComPtr<CVideoPlaceConfig> b = NewScene(true);
    CVideoItem* toB = AddReference(*a, *b);
    CVideoItem* inB = AddItem(*b);
    {
        SceneUseRef view;
        view.Assign(a.Get(), 0);
        EXPECT_EQ(toB->source->sceneUse.Get(), b.Get());
        EXPECT_EQ(CountsOf(*b), (Counts{1, 0, 0})) << "a shown reference is a shown use";
        EXPECT_EQ(inB->active, 1);
        EXPECT_TRUE(Exists(b->GetObjectsEngineId()));

        view.SetHidden(1);
        EXPECT_EQ(CountsOf(*b), (Counts{0, 1, 0})) << "a source without shown users holds hidden";
        EXPECT_EQ(inB->active, 1);
    }
    EXPECT_EQ(CountsOf(*b), (Counts{0, 0, 0}));
    EXPECT_EQ(inB->active, 0);
    EXPECT_EQ(toB->source->sceneUse.Get(), nullptr);
}

}  // namespace
