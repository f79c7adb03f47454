// Pages on the real browser: what they paint reaches the host as BGRA with transparency, their
// scripts call the host's functions and get its answers, and the host's scripts change them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engines/browser/chromium/chromium_engine_test_support.h"
#include "platform/files/standard_error_testing.h"

namespace haldor::chromium::testing {
namespace {

using browser_testing::PageValue;
using browser_testing::RecordingHost;

class ChromiumPagesTest : public ChromiumEngineTest {};

// A transparent page: its opaque box, its half-transparent box and the nothing around them reach
// the host as they are, and its animation moves between frames.
TEST_F(ChromiumPagesTest, ATransparentPageReachesTheHostAndItsAnimationMoves) {
    ComPtr<RecordingHost> host(new RecordingHost());
    ComPtr<ICefBrowser> browser = Open(host.Get(), OffscreenPage(160, 90));
    ASSERT_TRUE(browser);
    Load(browser.Get(), u"http://page.test/",
         u"<html><head><title>Lower third</title><style>"
         u"body{margin:0;background:transparent}"
         u"#red{position:absolute;left:10px;top:10px;width:20px;height:20px;background:#f00}"
         u"#blue{position:absolute;left:40px;top:10px;width:20px;height:20px;"
         u"background:rgba(0,0,255,0.5)}"
         u"@keyframes slide{from{left:0}to{left:140px}}"
         u"#green{position:absolute;top:60px;width:20px;height:20px;background:#0f0;"
         u"animation:slide 1s linear infinite alternate}"
         u"</style></head><body><div id=red></div><div id=blue></div><div id=green></div>"
         u"</body></html>");
    ASSERT_TRUE(Heard(*host, "LoadEnd http://page.test/ 200"));
    ASSERT_TRUE(FrameShows(*host, [](const std::vector<BYTE>& frame) {
        const Pixel red = PixelAt(frame, 160, 20, 20);
        return red.r == 255 && red.g == 0 && red.b == 0 && red.a == 255;
    }));
    const std::vector<BYTE> first = host->LastFrame();
    const Pixel blue = PixelAt(first, 160, 50, 20);
    EXPECT_EQ(blue.b, 255);
    EXPECT_NEAR(blue.a, 128, 2);
    EXPECT_EQ(PixelAt(first, 160, 100, 30).a, 0) << "unpainted parts stay transparent";

    // Where the green box is: its row's first green pixel.
    const auto greenAt = [](const std::vector<BYTE>& frame) {
        for (LONG x = 0; x < 160; ++x) {
            const Pixel p = PixelAt(frame, 160, x, 70);
            if (p.g == 255 && p.a == 255) {
                return x;
            }
        }
        return LONG(-1);
    };
    const LONG before = greenAt(first);
    ASSERT_GE(before, 0);
    EXPECT_TRUE(FrameShows(*host, [&](const std::vector<BYTE>& frame) {
        const LONG now = greenAt(frame);
        return now >= 0 && now != before;
    }));

    const std::vector<std::string> names = host->Names();
    const auto at = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    EXPECT_LT(at("BeforeNavigation http://page.test/"), at("Address http://page.test/"));
    EXPECT_LT(at("Address http://page.test/"), at("LoadStart http://page.test/"));
    EXPECT_LT(at("LoadStart http://page.test/"), at("LoadEnd http://page.test/ 200"));
    EXPECT_TRUE(Heard(*host, "Title Lower third"));
    EXPECT_TRUE(Heard(*host, "ScriptContext "));
}

// The host's functions are the page's from its first script: a call gets the host's answer as
// its value, with its arguments in the types the page gave them, and names the frame that made
// it. A frame without a name gets one of its own, so answers never go to the main frame.
TEST_F(ChromiumPagesTest, APageCallsTheHostAndGetsItsAnswer) {
    ComPtr<RecordingHost> host(new RecordingHost());
    host->functionNames = u"Greet,Quiet,not a name";
    std::vector<std::u16string> frames;
    std::vector<std::u16string> arguments;
    host->onPageCall = [&](const std::u16string& name, const std::vector<PageValue>& values,
                           const std::u16string& frame, UINT64, VARIANT* result) {
        frames.push_back(frame);
        if (name != u"Greet") {
            return S_OK;  // the result stays empty
        }
        std::u16string said;
        for (const PageValue& value : values) {
            said += value.type == VT_BSTR   ? value.text
                    : value.type == VT_I4   ? Utf8ToUtf16(std::to_string(value.number))
                    : value.type == VT_BOOL ? u"bool"
                                            : u"empty";
            said += u",";
        }
        arguments.push_back(said);
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString((u"hi " + said).c_str());
        return S_OK;
    };
    ComPtr<ICefBrowser> browser = Open(host.Get(), OffscreenPage(64, 36));
    ASSERT_TRUE(browser);
    Load(browser.Get(), u"http://page.test/calls",
         u"<script>document.title = Greet('x', 5, true, null) + '|' + typeof Quiet() + '|' +"
         u" typeof window['not a name'];</script>"
         u"<iframe srcdoc=\"<script>parent.document.title += '|' + Greet('inner')</script>\">"
         u"</iframe>");
    ASSERT_TRUE(Heard(*host, "Title hi x,5,bool,empty,|undefined|undefined|hi inner,"));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], u"");
    EXPECT_EQ(frames[1], u"");
    EXPECT_EQ(frames[2].rfind(u"<!--frame", 0), 0u) << Utf16ToUtf8(frames[2]);
}

// Each call tells the host the address of the document that made it, that document's origin as
// the browser knows it (a srcdoc frame's inherited one; "null" for an opaque one) and the main
// document's origin: what the host judges a call by.
TEST_F(ChromiumPagesTest, APageCallNamesItsCallersAddressAndOrigins) {
    ComPtr<RecordingHost> host(new RecordingHost());
    host->functionNames = u"Main,Same,Sandboxed,Other";
    host->resourceContent = u"<script>Other()</script>";  // the other site's frame
    ComPtr<ICefBrowser> browser = Open(host.Get(), OffscreenPage(64, 36));
    ASSERT_TRUE(browser);
    Load(browser.Get(), u"http://page.test/origins",
         u"<script>Main()</script>"
         u"<iframe srcdoc=\"<script>Same()</script>\"></iframe>"
         u"<iframe sandbox='allow-scripts' srcdoc=\"<script>Sandboxed()</script>\"></iframe>"
         u"<iframe src='http://other.test:8080/frame'></iframe>");
    for (const char* function : {"Main", "Same", "Sandboxed", "Other"}) {
        ASSERT_TRUE(Heard(*host, std::string("PageCall ") + function));
    }
    struct Expected {
        std::u16string function, address, origin;
    };
    const Expected expected[] = {
        {u"Main", u"http://page.test/origins", u"http://page.test"},
        {u"Same", u"about:srcdoc", u"http://page.test"},
        {u"Sandboxed", u"about:srcdoc", u"null"},
        {u"Other", u"http://other.test:8080/frame", u"http://other.test:8080"},
    };
    const std::vector<browser_testing::CallerHeard> callers = host->Callers();
    for (const Expected& call : expected) {
        const auto caller = std::find_if(callers.begin(), callers.end(), [&](const auto& heard) {
            return heard.function == call.function;
        });
        ASSERT_NE(caller, callers.end()) << Utf16ToUtf8(call.function);
        EXPECT_EQ(Utf16ToUtf8(caller->address), Utf16ToUtf8(call.address));
        EXPECT_EQ(Utf16ToUtf8(caller->origin), Utf16ToUtf8(call.origin))
            << Utf16ToUtf8(call.function);
        EXPECT_EQ(Utf16ToUtf8(caller->topOrigin), "http://page.test") << Utf16ToUtf8(call.function);
    }
}

// A page left calm is asked for frames less often, never not at all: a change its own timer makes
// after it went calm, with nothing from the host to wake it, still reaches the host.
TEST_F(ChromiumPagesTest, ACalmPageThatChangesByItselfStillShowsTheChange) {
    ComPtr<RecordingHost> host(new RecordingHost());
    ComPtr<ICefBrowser> browser = Open(host.Get(), OffscreenPage(64, 36, false));
    ASSERT_TRUE(browser);
    Load(browser.Get(), u"http://page.test/later",
         u"<body style='background:#ff0'><script>setTimeout(function () {"
         u"document.body.style.background = '#00f'; }, 2500);</script></body>");
    ASSERT_TRUE(Heard(*host, "LoadEnd http://page.test/later"));
    EXPECT_TRUE(FrameShows(*host, [](const std::vector<BYTE>& frame) {
        const Pixel p = PixelAt(frame, 64, 30, 20);
        return p.r == 0 && p.g == 0 && p.b == 255 && p.a == 255;
    }));
}

// A script the host runs changes the page, and the next frame shows it: also a change made just
// as the frames of the one before went calm, where the redraw a picture causes could hide it.
TEST_F(ChromiumPagesTest, AScriptTheHostRunsShowsInTheNextFrame) {
    ComPtr<RecordingHost> host(new RecordingHost());
    ComPtr<ICefBrowser> browser = Open(host.Get(), OffscreenPage(64, 36, false));
    ASSERT_TRUE(browser);
    // Not the page's white background: the script must reach the loaded document.
    Load(browser.Get(), u"http://page.test/still", u"<body style='background:#ff0'></body>");
    ASSERT_TRUE(Heard(*host, "LoadEnd http://page.test/still"));
    const auto shows = [&](BYTE r, BYTE g, BYTE b) {
        return FrameShows(*host, [&](const std::vector<BYTE>& frame) {
            const Pixel p = PixelAt(frame, 64, 30, 20);
            return p.r == r && p.g == g && p.b == b && p.a == 255;
        });
    };
    ASSERT_TRUE(shows(255, 255, 0));
    struct Colour {
        const char16_t* css;
        BYTE r, g, b;
    };
    for (const Colour& colour : {Colour{u"#00f", 0, 0, 255}, Colour{u"#f00", 255, 0, 0},
                                 Colour{u"#0f0", 0, 255, 0}, Colour{u"#000", 0, 0, 0}}) {
        Run(browser.Get(),
            std::u16string(u"document.body.style.background = '") + colour.css + u"';");
        EXPECT_TRUE(shows(colour.r, colour.g, colour.b)) << Utf16ToUtf8(colour.css);
    }
    OwnedBstr script(u"x");
    OwnedBstr frame(u"no such frame");
    EXPECT_EQ(browser->ExecuteScriptInFrame(script.Get(), frame.Get()), E_INVALIDARG);
}

// A console line reaches the host up to 500 characters long, cut there when longer; a page's
// lines the host leaves to the log are logged up to 200, and no more, however many it writes.
TEST_F(ChromiumPagesTest, ConsoleLinesAreCutAtTheirLengthAndLoggedUpToTheirCount) {
    constexpr int kMaxLength = 500;
    constexpr int kMaxLogged = 200;
    ComPtr<RecordingHost> host(new RecordingHost());
    ComPtr<ICefBrowser> browser = Open(host.Get(), OffscreenPage(64, 36, false));
    ASSERT_TRUE(browser);
    Load(browser.Get(), u"http://page.test/console", u"<body></body>");
    ASSERT_TRUE(Heard(*host, "LoadEnd http://page.test/console"));
    std::string logged;
    {
        standard_error_testing::StandardErrorCapture capture;
        Run(browser.Get(),
            u"console.log('a'.repeat(500)); console.log('b'.repeat(501));"
            u"for (let i = 3; i <= 201; ++i) console.log('line ' + i);"
            u"document.title = 'written';");
        ASSERT_TRUE(Heard(*host, "Title written"));
        logged = capture.Captured();
    }
    EXPECT_TRUE(Heard(*host, "Console " + std::string(kMaxLength, 'a') + " "));
    EXPECT_TRUE(Heard(*host, "Console " + std::string(kMaxLength, 'b') + " "));
    EXPECT_TRUE(Heard(*host, "Console line 201 "));
    std::size_t lines = 0;
    for (std::size_t at = logged.find("page console: "); at != std::string::npos;
         at = logged.find("page console: ", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(kMaxLogged)) << logged;
    EXPECT_NE(logged.find("page console: line 200 ("), std::string::npos);
    EXPECT_EQ(logged.find("page console: line 201 ("), std::string::npos);
}

}  // namespace
}  // namespace haldor::chromium::testing
