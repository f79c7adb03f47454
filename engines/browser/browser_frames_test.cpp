// Frames a windowless browser paints by itself, paced on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

#include "engines/browser/browser_component_test_support.h"
#include "engines/browser/recording_host_test_support.h"
#include "platform/clock/clock_testing.h"
#include "platform/clock/test_watchdog.h"

namespace browser_testing {
namespace {

using haldor::ManualClock;
using haldor::testing::WaitUntil;

std::u16string Offscreen(const std::u16string& root, LONG width = 2, LONG height = 2) {
    return u"<configuration" + root + u"><window type=\"offscreen\" cx=\"" +
           Utf8ToUtf16(std::to_string(width)) + u"\" cy=\"" + Utf8ToUtf16(std::to_string(height)) +
           u"\"/></configuration>";
}

class BrowserFramesTest : public BrowserComponentTest {
protected:
    void TearDown() override {
        page_ = nullptr;
        browser_ = nullptr;
        host_ = nullptr;
        BrowserComponentTest::TearDown();
    }

    // A created offscreen browser whose frames go to a recording host.
    void Open(const std::u16string& configuration) {
        host_ = new RecordingHost();
        browser_ = NewBrowser();
        ASSERT_TRUE(browser_);
        ASSERT_EQ(browser_->SetRenderCallback(host_.Get()), S_OK);
        OwnedBstr text(configuration);
        ASSERT_EQ(browser_->Create(text.Get()), S_OK);
        page_ = PageOf(browser_.Get());
    }

    size_t Frames() const {
        const std::vector<std::string> names = host_->Names();
        return std::count_if(names.begin(), names.end(), [](const std::string& name) {
            return name.rfind("Paint ", 0) == 0 || name.rfind("AcceleratedPaint ", 0) == 0;
        });
    }

    // Advances once the pump waits for its next frame, so the advance is measured from a known
    // start.
    void AdvancePump(ULONGLONG milliseconds) {
        ASSERT_TRUE(WaitUntil([] { return ManualClock::TimedWaitCount() == 1; }));
        ManualClock::Advance(milliseconds);
    }

    // Advances to the next frame and waits until the host has it.
    void AdvanceToFrame(ULONGLONG milliseconds) {
        const size_t before = Frames();
        AdvancePump(milliseconds);
        ASSERT_TRUE(WaitUntil([&] { return Frames() > before; }));
    }

    haldor::testing::Watchdog watchdog_;
    ManualClock clock_{5000};
    ComPtr<RecordingHost> host_;
    ComPtr<ICefBrowser> browser_;
    std::shared_ptr<TestPage> page_;
};

TEST_F(BrowserFramesTest, FramesArriveAtTheConfiguredRateOnTheComponentThread) {
    for (UINT rate : {30u, 60u, 7u}) {
        SCOPED_TRACE(rate);
        Open(Offscreen(u" windowless_frame_rate=\"" + Utf8ToUtf16(std::to_string(rate)) + u"\""));
        EXPECT_EQ(Inspect(browser_.Get())->frameRate, rate);
        // Frame k falls due k/rate seconds into the run; step from each one to the next.
        ULONGLONG elapsed = 0;
        for (ULONGLONG frame = 1; frame <= rate; ++frame) {
            const ULONGLONG due = (frame * 1000 + rate - 1) / rate;
            AdvanceToFrame(due - elapsed);
            elapsed = due;
            ASSERT_EQ(Frames(), frame);
        }
        EXPECT_EQ(elapsed, 1000u);
        ASSERT_TRUE(page_->WaitIdle());
        EXPECT_EQ(Frames(), rate);
        EXPECT_EQ(Inspect(browser_.Get())->framesPainted, rate);

        const std::vector<HostEvent> events = host_->Events();
        EXPECT_NE(events.front().thread, std::this_thread::get_id());
        for (const HostEvent& event : events) {
            EXPECT_EQ(event.what, "Paint 2x2");
            EXPECT_EQ(event.thread, events.front().thread);
        }
        page_ = nullptr;
        browser_ = nullptr;
    }
}

TEST_F(BrowserFramesTest, TheDefaultRateIsThirtyAndALatePumpSkipsTheFramesItMissed) {
    Open(Offscreen(u""));
    EXPECT_EQ(Inspect(browser_.Get())->frameRate, 30u);
    AdvanceToFrame(1000);  // a whole second at once: one frame, not thirty
    ASSERT_TRUE(WaitUntil([] { return ManualClock::TimedWaitCount() == 1; }));
    ASSERT_TRUE(page_->WaitIdle());
    EXPECT_EQ(Frames(), 1u);
    AdvanceToFrame(34);  // the run goes on from its own schedule: frame 31 at 1034 ms
    EXPECT_EQ(Frames(), 2u);
}

TEST_F(BrowserFramesTest, AHiddenBrowserPaintsNothingUntilShownAgain) {
    Open(Offscreen(u""));
    AdvanceToFrame(34);
    ASSERT_EQ(browser_->SetHidden(1), S_OK);
    // Hidden, the pump waits without a deadline.
    ASSERT_TRUE(WaitUntil([] { return ManualClock::TimedWaitCount() == 0; }));
    ManualClock::Advance(5000);
    ASSERT_TRUE(page_->WaitIdle());
    EXPECT_EQ(Frames(), 1u);
    EXPECT_TRUE(Inspect(browser_.Get())->hidden);

    ASSERT_EQ(browser_->SetHidden(0), S_OK);
    AdvanceToFrame(34);  // a new run from the moment it was shown
    EXPECT_EQ(Frames(), 2u);
}

TEST_F(BrowserFramesTest, FramesShowThePageColourAtThePageSize) {
    Open(Offscreen(u" background_color=\"255\"", 1, 1));  // red
    AdvanceToFrame(34);
    EXPECT_EQ(host_->LastFrame(), (std::vector<BYTE>{0x00, 0x00, 0xFF, 0xFF}));

    page_->SetPaintColor(0x8000FF00);  // half-transparent green
    ASSERT_EQ(browser_->Resize(3, 2), S_OK);
    EXPECT_EQ(page_->ViewSize().cx, 3);
    EXPECT_EQ(page_->ViewSize().cy, 2);
    AdvanceToFrame(33);
    EXPECT_EQ(host_->Names().back(), "Paint 3x2");
    std::vector<BYTE> green;
    for (int pixel = 0; pixel < 6; ++pixel) {
        green.insert(green.end(), {0x00, 0xFF, 0x00, 0x80});
    }
    EXPECT_EQ(host_->LastFrame(), green);

    // At size 0 there is nothing to paint.
    ASSERT_EQ(browser_->Resize(0, 2), S_OK);
    AdvancePump(34);
    ASSERT_TRUE(WaitUntil([] { return ManualClock::TimedWaitCount() == 1; }));
    ASSERT_TRUE(page_->WaitIdle());
    EXPECT_EQ(Frames(), 2u);
}

TEST_F(BrowserFramesTest, AcceleratedFramesGoThroughThePagesSharedTexture) {
    Open(Offscreen(u" accelerated_compositing=\"1\"", 2, 1));
    EXPECT_TRUE(Inspect(browser_.Get())->accelerated);
    // Until the page gives a texture the frames are software ones.
    AdvanceToFrame(34);
    EXPECT_EQ(host_->Names().back(), "Paint 2x1");

    const HANDLE texture = CreateSharedTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(page_->UseSharedTexture(reinterpret_cast<HANDLE>(0x1234)), E_HANDLE);
    ASSERT_EQ(page_->UseSharedTexture(texture), S_OK);
    page_->SetPaintColor(0xFF0000FF);  // opaque blue
    AdvanceToFrame(33);
    EXPECT_EQ(host_->Names().back(),
              "AcceleratedPaint " + std::to_string(reinterpret_cast<UINT_PTR>(texture)) + " 2x1");
    const std::optional<TextureSnapshot> painted = ReadSharedTexture(texture);
    ASSERT_TRUE(painted);
    EXPECT_EQ(painted->width, 2);
    EXPECT_EQ(painted->height, 1);
    EXPECT_EQ(painted->pixels, (std::vector<BYTE>{0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF}));

    // A texture released under the page is not handed out any more.
    ASSERT_TRUE(ReleaseSharedTexture(texture));
    AdvancePump(33);
    ASSERT_TRUE(WaitUntil([] { return ManualClock::TimedWaitCount() == 1; }));
    ASSERT_TRUE(page_->WaitIdle());
    EXPECT_EQ(Frames(), 2u);
    EXPECT_FALSE(ReadSharedTexture(texture));
}

TEST_F(BrowserFramesTest, ASoftwareBrowserIgnoresThePagesTexture) {
    Open(Offscreen(u"", 1, 1));
    const HANDLE texture = CreateSharedTexture();
    ASSERT_EQ(page_->UseSharedTexture(texture), S_OK);
    AdvanceToFrame(34);
    EXPECT_EQ(host_->Names().back(), "Paint 1x1");
    EXPECT_EQ(ReadSharedTexture(texture)->width, 0);  // never painted
}

// The host lets the last reference go inside its frame callback; the browser's threads end and
// nothing of it is left (checked by the fixture).
class ReleasingRenderCallback final : public ComObject<ICefBrowserRenderCB> {
public:
    ComPtr<ICefBrowser> browser;
    std::atomic<bool> released{false};
    HRESULT OnPaint(const BYTE*, LONG, LONG) override {
        browser = nullptr;
        released = true;
        return S_OK;
    }
    HRESULT OnAcceleratedPaint(HANDLE, LONG, LONG, LONG) override { return S_OK; }
};

TEST_F(BrowserFramesTest, ABrowserReleasedInsideItsFrameCallbackLeavesNoThread) {
    ComPtr<ReleasingRenderCallback> host(new ReleasingRenderCallback());
    host->browser = NewBrowser();
    ASSERT_EQ(host->browser->SetRenderCallback(host.Get()), S_OK);
    OwnedBstr text(Offscreen(u""));
    ASSERT_EQ(host->browser->Create(text.Get()), S_OK);
    AdvancePump(34);
    ASSERT_TRUE(WaitUntil([&] { return host->released.load(); }));
    EXPECT_TRUE(WaitUntil([] { return LiveObjects().Count() == 0; }));
}

}  // namespace
}  // namespace browser_testing
