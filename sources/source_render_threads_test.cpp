// The source names that change engine objects ("mipmaps", "zoom", "or_enable", "or_angle") do
// so under the render lock, so that the render thread never composes a frame from half-changed
// objects. Run under ThreadSanitizer, the second test shows the changes and the frames share
// the engine objects safely.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/kernel/lock_test_support.h"
#include "platform/text/convert.h"
#include "scenes/scene_test_support.h"
#include "scenes/scene_use_ref.h"
#include "sources/source_properties.h"

namespace {

class SourceRenderThreadsTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        scene = NewScene(true);
        item = AddItem(*scene);
        shown.Assign(scene.Get(), 0);
        ASSERT_TRUE(item->source->renderObject);
    }
    void TearDown() override {
        shown.Assign(nullptr, 0);
        scene.Reset();
        SceneUsersTest::TearDown();
    }

    ComPtr<CVideoPlaceConfig> scene;
    CVideoItem* item = nullptr;
    SceneUseRef shown;
};

// Each set waits while another thread holds the render lock.
TEST_F(SourceRenderThreadsTest, EngineObjectNamesWaitForTheRenderLock) {
    const struct {
        const WCHAR* name;
        const WCHAR* value;
    } cases[] = {
        {u"prop:mipmaps", u"1"},
        {u"prop:zoom", u"0.1,0.1,0.9,0.9"},
        {u"prop:or_enable", u"1"},
        {u"prop:or_angle", u"90"},
    };
    for (const auto& c : cases) {
        const bool waited = haldor::kernel::testing::CallWaitsForLock(dialog.m_renderLock, [&] {
            EXPECT_EQ(SetSourceProperty(*item->source, c.name, c.value, 255), S_OK);
        });
        EXPECT_TRUE(waited) << Narrow(CString(c.name));
    }
}

// The names change the objects while the render thread composes frames from them.
TEST_F(SourceRenderThreadsTest, EngineObjectNamesChangeWhileFramesAreComposed) {
    constexpr int kRounds = 60;
    std::atomic<bool> done{false};
    std::thread renderer([&] {
        while (!done) {
            CAutoLock lock(&dialog.m_renderLock);
            dialog.m_renderEngine->RenderFrame(0);
        }
    });
    CVideoSource& source = *item->source;
    for (int round = 0; round < kRounds; ++round) {
        const bool odd = round % 2 != 0;
        EXPECT_EQ(SetSourceProperty(source, u"prop:mipmaps", odd ? u"1" : u"0", 255), S_OK);
        EXPECT_EQ(SetSourceProperty(source, u"prop:zoom", odd ? u"0,0,0.5,0.5" : u"0,0,1,1", 255),
                  S_OK);
        EXPECT_EQ(SetSourceProperty(source, u"prop:or_enable", odd ? u"1" : u"0", 255), S_OK);
        EXPECT_EQ(SetSourceProperty(source, u"prop:or_angle", odd ? u"90" : u"180", 255), S_OK);
    }
    done = true;
    renderer.join();
    EXPECT_EQ(source.or_angle, 90);
    EXPECT_EQ(source.zoom.right, 0.5f);
}

}  // namespace
