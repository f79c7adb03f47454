// A steady frame allocates nothing: the render thread composes and presents every frame for as
// long as the program runs, and fresh picture-sized blocks cost a page fault per page. The
// sanitizers' allocator tells its hooks of every allocation, so the test counts those made on
// its own thread, which is where RenderFrame composes and presents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "engines/render/render_test_support.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_functions.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HALDOR_FRAME_ALLOCATIONS_COUNTED 1
#endif
#endif

#ifdef HALDOR_FRAME_ALLOCATIONS_COUNTED
#include <sanitizer/allocator_interface.h>
#endif

namespace haldor::render::testing {
namespace {

#ifdef HALDOR_FRAME_ALLOCATIONS_COUNTED
thread_local bool countingFrameAllocations = false;
thread_local std::size_t frameAllocations = 0;

void CountFrameAllocation(const volatile void*, std::size_t) {
    if (countingFrameAllocations) {
        ++frameAllocations;
    }
}

void IgnoreFrameFree(const volatile void*) {}

// The allocations `work` makes on this thread.
template <class Work>
std::size_t AllocationsOf(Work&& work) {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(CountFrameAllocation, IgnoreFrameFree) != 0;
    EXPECT_TRUE(installed);
    frameAllocations = 0;
    countingFrameAllocations = true;
    work();
    countingFrameAllocations = false;
    return frameAllocations;
}
#endif

std::u16string SteadyFrameDecimal(std::intptr_t value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

using SteadyFrameTest = RenderEngineTest;

// A program view as the host describes one: pictures scaled and tinted, one through a shader with
// registers, one drawn onto a quad, an outline the window alone shows, a post-processing pass,
// the window smaller than the scene, an encoder taking the scene for an output, and the view's
// counters read every frame.
TEST_F(SteadyFrameTest, AProgramViewComposesAndPresentsWithoutAllocating) {
#ifndef HALDOR_FRAME_ALLOCATIONS_COUNTED
    GTEST_SKIP() << "this build has no allocator hooks";
#else
    // An engine as the program makes it: without the test journal.
    hooks.reset();
    SetRenderEngineJournal(false);
    const HRESULT made =
        CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                         reinterpret_cast<void**>(engine.ReleaseAndGetAddressOf()));
    SetRenderEngineJournal(true);
    ASSERT_EQ(made, S_OK);
    hooks = render_testing::RenderEngineHooks::Of(engine.Get());
    ASSERT_TRUE(hooks.has_value());
    HWND window = CreateRenderTargetWindow(32, 18);
    ASSERT_NE(window, nullptr);
    auto red = CreateBitmap(u"red-picture-of-the-left-camera", 16, 9, Solid(16, 9, kRed));
    auto blue = CreateBitmap(u"blue-picture-of-the-right-camera", 16, 9, Solid(16, 9, kBlue));
    auto scene = Create(
        u"<object id=\"workspace-of-the-program-view\" type=\"scene\">"
        u"<bitmapinfoheader biWidth=\"64\" biHeight=\"36\" biCompression=\"0\" biBitCount=\"0\"/>"
        u"<render left=\"0\" top=\"0\" right=\"32\" bottom=\"18\" hwnd=\"" +
        SteadyFrameDecimal(reinterpret_cast<std::intptr_t>(window)) +
        u"\" mode=\"0\"/>"
        u"<object id=\"red-picture-of-the-left-camera\" pos=\"9\" color=\"3439329279\">"
        u"<pos x=\"0.05\" y=\"0.1\" cx=\"0.6\" cy=\"0.6\"/></object>"
        u"<object id=\"blue-picture-of-the-right-camera\" name=\"right-camera-item\" pos=\"9\">"
        u"<pos x=\"0.4\" y=\"0.3\" cx=\"0.55\" cy=\"0.6\"/>"
        u"<pixshader text=\"{shader_randomnoise}\" regs=\"0,0.5,0.5,0,0|1,0.25,0,0,0\"/>"
        u"</object>"
        u"<object id=\"red-picture-of-the-left-camera\" pos=\"9\">"
        u"<pos x=\"0.1\" y=\"0.5\" cx=\"0.3\" cy=\"0.4\" "
        u"xyz=\"0.1,0.5,0,0.4,0.55,0.1,0.4,0.9,0.1,0.1,0.95,0\" xyz_c=\"0.25,0.7\"/></object>"
        u"<object type=\"rect\" invisible=\"1\" color=\"4294901760\"/>"
        u"<params postproc=\"{shader_randomnoise}\" postprocregs=\"0,0.5,0.5,0,0\"/>"
        u"</object>");
    auto encoder = Create(
        u"<object id=\"encoder-of-the-recording\" type=\"encode\"><bitmapinfoheader />"
        u"<data value=\"workspace-of-the-program-view\" /></object>");
    // One frame as the render thread makes it: the view's counter, the eye tracker's switch,
    // the frame, and the output's counter.
    const auto renderOneFrame = [&](int frame) {
        LONGLONG frames = 0;
        EXPECT_EQ(scene->GetInt64(u"stats\\framespresent", &frames), S_OK);
        EXPECT_EQ(engine->SetBoolProperty(u"objtype\\tobii\\active", frame % 2), S_OK);
        EXPECT_EQ(engine->RenderFrame(frame), S_OK);
        EXPECT_EQ(encoder->GetInt64(u"stats\\frames", &frames), S_OK);
    };
    // The first frames size every buffer.
    for (int frame = 0; frame < 3; ++frame) {
        renderOneFrame(frame);
    }
    const std::size_t allocations = AllocationsOf([&] {
        for (int frame = 3; frame < 8; ++frame) {
            renderOneFrame(frame);
        }
    });
    EXPECT_EQ(allocations, 0u);
    // The count sees what this thread allocates (a block the compiler may not leave out, since
    // a new that is deleted unseen may be).
    EXPECT_GT(AllocationsOf([] {
                  static std::uint32_t* volatile seen;
                  seen = new std::uint32_t[64 * 36];
                  delete[] seen;
              }),
              0u);
    // And the window shows the scene.
    haldor::ui::testing::WindowSurfaceSnapshot surface;
    ASSERT_TRUE(haldor::ui::testing::ReadWindowSurface(window, surface));
    ASSERT_EQ(surface.width, 32);
    const auto presented = hooks->Presented(u"workspace-of-the-program-view");
    ASSERT_TRUE(presented.has_value());
    EXPECT_EQ(presented->pixels, surface.pixels);
    EXPECT_NE(std::count(surface.pixels.begin(), surface.pixels.end(), 0u),
              static_cast<std::ptrdiff_t>(surface.pixels.size()));
    DestroyWindow(window);
#endif
}

}  // namespace
}  // namespace haldor::render::testing

#undef HALDOR_FRAME_ALLOCATIONS_COUNTED
