#include "sources/video_source.h"

#include <gtest/gtest.h>

#include "platform/com/com_test_objects.h"

namespace {

TEST(VideoSourceTest, CreatingGivesASourceHoldingItsOwnNestedScene) {
    const LONG before = CUnknown::ObjectsActive();
    ComPtr<CVideoSource> source;
    ASSERT_EQ(CreateVideoSource(source), S_OK);
    ASSERT_TRUE(source);
    EXPECT_EQ(RefCount(source.Get()), 1u);
    ASSERT_TRUE(source->nestedScene);
    EXPECT_EQ(RefCount(source->nestedScene.Get()), 1u);
    EXPECT_TRUE(source->nestedScene->items.empty());
    EXPECT_EQ(source->owner, nullptr);
    EXPECT_NE(source->srcid, GUID_NULL) << "the settings record starts with an id of its own";
    EXPECT_EQ(CUnknown::ObjectsActive(), before + 2);

    ComPtr<CVideoSource> kept = source;
    ASSERT_EQ(CreateVideoSource(source), S_OK);
    EXPECT_NE(source, kept);
    EXPECT_NE(source->nestedScene, kept->nestedScene);
    EXPECT_EQ(RefCount(kept.Get()), 1u) << "the reference held before was released";

    kept.Reset();
    source.Reset();
    EXPECT_EQ(CUnknown::ObjectsActive(), before) << "a source frees its nested scene";
}

}  // namespace
