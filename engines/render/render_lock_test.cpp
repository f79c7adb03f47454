// The engine never calls host code while holding its own mutex: host objects it holds are
// released after it unlocks, so a host that takes its render lock around engine calls, and in
// its own objects' destructors, cannot deadlock against it. Run under ThreadSanitizer
// (scripts/tsan), a lock-order inversion here is reported even when the timing avoids the hang.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engines/render/render_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/com/com_object.h"

namespace haldor::render::testing {
namespace {

std::recursive_mutex g_renderLock;  // the host's render lock

// A host object whose last release takes the render lock, as host objects do.
class HostObject final : public ComObject<IUnknown> {
public:
    HostObject() = default;
    ~HostObject() override { std::lock_guard guard(g_renderLock); }
};

using RenderLockTest = RenderEngineTest;

TEST_F(RenderLockTest, HostLockAroundEngineCallsNeverDeadlocks) {
    haldor::ManualClock clock(1000);
    ComPtr<IRenderObject> picture = CreateBitmap(u"pic", 8, 8, Solid(8, 8, 0xFF336699));
    ComPtr<IRenderObject> scene;
    {
        std::lock_guard guard(g_renderLock);
        scene = Create(
            u"<object id=\"scene\" type=\"scene\"><bitmapinfoheader biWidth=\"16\" "
            u"biHeight=\"16\"/><object id=\"pic\"/></object>");
    }
    constexpr int kRounds = 200;
    std::atomic<bool> failed{false};

    // The render thread: every frame under the render lock.
    std::thread renderThread([&] {
        for (int i = 0; i < kRounds; ++i) {
            std::lock_guard guard(g_renderLock);
            LONGLONG frames = 0;
            if (FAILED(engine->RenderFrame(0)) ||
                FAILED(scene->GetInt64(u"stats\\frames", &frames)) ||
                FAILED(scene->SetText(u"objects", u"<object><object id=\"pic\"/></object>"))) {
                failed = true;
            }
        }
    });
    // The UI thread: attaches and replaces host objects without the render lock, so the
    // engine releases the old ones, whose destructors take the render lock.
    std::thread uiThread([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Each replaced object's last reference is the engine's.
            if (FAILED(scene->AttachObject(u"Cef:Callback", 0,
                                           ComPtr<IUnknown>(new HostObject).Get())) ||
                FAILED(scene->SetCompanion(ComPtr<IUnknown>(new HostObject).Get())) ||
                FAILED(picture->SetObjectProperty(u"remixremover", 0,
                                                  ComPtr<IUnknown>(new HostObject).Get()))) {
                failed = true;
            }
        }
        scene->AttachObject(u"Cef:Callback", 0, nullptr);
    });
    renderThread.join();
    uiThread.join();
    EXPECT_FALSE(failed);
    // The last references to the host objects go with the engine objects, outside its mutex.
    std::lock_guard guard(g_renderLock);
    scene.Reset();
    picture.Reset();
}

}  // namespace
}  // namespace haldor::render::testing
