#include "htmlui/video_place_config_activator_ref.h"

#include <gtest/gtest.h>

#include "scenes/scene_config.h"

namespace {

struct Uses {
    INT shown;
    INT hidden;
    INT objectHolders;
    bool operator==(const Uses&) const = default;
};

void PrintTo(const Uses& u, std::ostream* os) {
    *os << "{shown " << u.shown << ", hidden " << u.hidden << ", holders " << u.objectHolders
        << "}";
}

Uses UsesOf(const CVideoPlaceConfig& scene) {
    return {scene.shownUses, scene.hiddenUses, scene.objectHolders};
}

TEST(VideoPlaceConfigActivatorRefTest, AnActivationKeepsItsSceneShownUntilItsLastReferenceGoes) {
    ComPtr<CVideoPlaceConfig> scene = new CVideoPlaceConfig();
    ComPtr<CVideoPlaceConfigActivatorRef> first;
    ASSERT_EQ(CVideoPlaceConfigActivatorRef::CreateInstance(&first), S_OK);
    EXPECT_EQ(first->Scene(), nullptr);

    EXPECT_EQ(first->SetScene(scene.Get(), 1), 1);
    EXPECT_EQ(first->Scene(), scene.Get());
    EXPECT_EQ(UsesOf(*scene), (Uses{1, 0, 1}));

    ComPtr<CVideoPlaceConfigActivatorRef> second;
    ASSERT_EQ(CVideoPlaceConfigActivatorRef::CreateInstance(&second), S_OK);
    EXPECT_EQ(second->SetScene(scene.Get(), 0), 0);
    EXPECT_EQ(UsesOf(*scene), (Uses{2, 0, 1}));

    // A token held elsewhere keeps the activation alive.
    ComPtr<IUnknown> token(first.Get());
    first.Reset();
    EXPECT_EQ(UsesOf(*scene), (Uses{2, 0, 1}));
    token.Reset();
    EXPECT_EQ(UsesOf(*scene), (Uses{1, 0, 0}));
    second.Reset();
    EXPECT_EQ(UsesOf(*scene), (Uses{0, 0, 0}));
}

TEST(VideoPlaceConfigActivatorRefTest, MovingAnActivationMovesTheUse) {
    ComPtr<CVideoPlaceConfig> a = new CVideoPlaceConfig();
    ComPtr<CVideoPlaceConfig> b = new CVideoPlaceConfig();
    ComPtr<CVideoPlaceConfigActivatorRef> activation;
    ASSERT_EQ(CVideoPlaceConfigActivatorRef::CreateInstance(&activation), S_OK);
    activation->SetScene(a.Get(), 0);
    activation->SetScene(b.Get(), 0);
    EXPECT_EQ(UsesOf(*a), (Uses{0, 0, 0}));
    EXPECT_EQ(UsesOf(*b), (Uses{1, 0, 0}));
    activation->SetScene(nullptr, 0);
    EXPECT_EQ(UsesOf(*b), (Uses{0, 0, 0}));

    // A new activation in the same slot replaces the old one, which lets its scene go.
    activation->SetScene(a.Get(), 0);
    ASSERT_EQ(CVideoPlaceConfigActivatorRef::CreateInstance(&activation), S_OK);
    EXPECT_EQ(activation->Scene(), nullptr);
    EXPECT_EQ(UsesOf(*a), (Uses{0, 0, 0}));
    EXPECT_EQ(CVideoPlaceConfigActivatorRef::CreateInstance(nullptr), E_POINTER);
}

}  // namespace
