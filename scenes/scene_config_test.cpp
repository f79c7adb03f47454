#include "scenes/scene_config.h"

#include <gtest/gtest.h>

#include "platform/com/com_test_objects.h"

namespace {

TEST(SceneConfigTest, CreatingStoresANewEmptySceneAndReleasesTheOneHeldBefore) {
    const LONG before = CUnknown::ObjectsActive();
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    ASSERT_TRUE(scene);
    EXPECT_EQ(RefCount(scene.Get()), 1u);
    EXPECT_EQ(scene->owner, nullptr);
    EXPECT_TRUE(scene->items.empty());

    ComPtr<IXMLSerializable> record;
    EXPECT_EQ(scene.As(&record), S_OK) << "a scene is a counted record";
    EXPECT_EQ(static_cast<void*>(record.Get()), static_cast<IXMLSerializable*>(scene.Get()));
    record.Reset();

    const CVideoPlaceConfig* first = scene.Get();
    ComPtr<CVideoPlaceConfig> kept = scene;
    ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    EXPECT_NE(scene.Get(), first);
    EXPECT_EQ(RefCount(kept.Get()), 1u) << "the old reference was released";
    kept.Reset();
    scene.Reset();
    EXPECT_EQ(CUnknown::ObjectsActive(), before);
}

}  // namespace
