// The page functions on files, the screen and the system, called as a page calls them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <string>
#include <vector>

#include "control/properties/property_call.h"
#include "engines/browser/browser_component_testing.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_dialog_test_support.h"
#include "htmlui/page_value_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/file_test_support.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/text/convert.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/shell_execute_testing.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_position.h"

namespace {

using browser_testing::PageCallOutcome;
using browser_testing::PageValue;
using haldor::files::testing::ScratchFolder;

class FilesAndScreenPageCallTest : public page_dialog_testing::PageDialogTest {
protected:
    std::u16string PathOf(const std::string& name) const {
        return ScratchFolder::ModelPath(folder / name);
    }

    ScratchFolder folder;
};

TEST_F(FilesAndScreenPageCallTest, FileContentIsBase64OrNull) {
    ScratchFolder::Write(folder / "three", "abc");
    ScratchFolder::Write(folder / "empty", "");
    EXPECT_EQ(CallTexts(u"GetFileContent", {PathOf("three")}).result, PageValue::Text(u"YWJj"));
    for (const std::string name : {"empty", "missing"}) {
        const PageCallOutcome none = CallTexts(u"GetFileContent", {PathOf(name)});
        EXPECT_EQ(none.status, S_OK) << name;
        EXPECT_EQ(none.result, PageValue::NullText()) << name;
    }
    // A folder and a FIFO are not regular files: null, and no wait for a writer.
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(CallTexts(u"GetFileContent", {PathOf("fifo")}).result, PageValue::NullText());
    EXPECT_EQ(CallTexts(u"GetFileContent", {ScratchFolder::ModelPath(folder.path())}).result,
              PageValue::NullText());
    EXPECT_EQ(CallTexts(u"GetFileContent", {PathOf("three"), u"x"}).status, E_INVALIDARG);
    EXPECT_EQ(Call(u"GetFileContent").status, E_INVALIDARG);
}

// A file beyond the stated size is not read into memory: null.
TEST_F(FilesAndScreenPageCallTest, AFileBeyondTheCapIsNotRead) {
    std::filesystem::resize_file((ScratchFolder::Write(folder / "big", ""), folder / "big"),
                                 kMaxPageFileContentBytes + 1);
    EXPECT_EQ(CallTexts(u"GetFileContent", {PathOf("big")}).result, PageValue::NullText());
}

// A movie's frame in pixels; null for a file that is no movie.
TEST_F(FilesAndScreenPageCallTest, FlashMovieSizes) {
    // "FWS", version 10, length, then Nbits 15 and 0, 11000, 0, 8000 twips.
    const std::string movie("FWS\x0A\x1D\x00\x00\x00\x78\x00\x05\x5F\x00\x00\x0F\xA0\x00", 17);
    ScratchFolder::Write(folder / "m.swf", movie + std::string(12, '\0'));
    EXPECT_EQ(CallTexts(u"GetSwfSize", {PathOf("m.swf")}).result, PageValue::Text(u"550,400"));
    EXPECT_EQ(CallTexts(u"GetSwfSize", {PathOf("none.swf")}).result.type, VT_NULL);
    EXPECT_EQ(Call(u"GetSwfSize").status, E_INVALIDARG);
    // Crafted compressed movies, one claiming 2 GiB with a body that is no stream and one whose
    // length cannot hold its header, are answered null from their heads.
    ScratchFolder::Write(folder / "claims.swf",
                         std::string("CWS\x0A\xFF\xFF\xFF\x7F", 8) + std::string(1 << 20, 'x'));
    ScratchFolder::Write(folder / "negative.swf",
                         std::string("CWS\x0A\xFF\xFF\xFF\xFF", 8) + std::string(64, 'x'));
    for (const char* crafted : {"claims.swf", "negative.swf"}) {
        EXPECT_EQ(CallTexts(u"GetSwfSize", {PathOf(crafted)}).result.type, VT_NULL) << crafted;
    }
}

// Below full trust a page opens only what the user chose for it in this dialog's picker: to read
// it whole, to read a movie's size or to measure a clip.
TEST_F(FilesAndScreenPageCallTest, BelowFullTrustOnlyPickedFilesAreOpened) {
    ScratchFolder::Write(folder / "secret", "s");
    ScratchFolder::Write(folder / "chosen", "c");
    JoinGroup(20);
    const std::u16string functions[] = {u"GetFileContent", u"GetSwfSize", u"GetVideoDuration"};
    for (const std::u16string& function : functions) {
        EXPECT_EQ(CallTexts(function, {PathOf("secret")}).status, E_ACCESSDENIED)
            << Utf16ToUtf8(function);
    }
    EXPECT_EQ(CallTexts(u"GetVideoDuration", {u"rtmp://example.com/live/a"}).status, S_OK)
        << "an address is no file of this machine";
    haldor::ui::testing::ScriptFileDialogAnswer({true, {PathOf("chosen")}});
    const PageCallOutcome picked = Call(u"OpenFileDialog");
    EXPECT_EQ(picked.result, PageValue::Text(PathOf("chosen")));
    for (const std::u16string& function : functions) {
        EXPECT_EQ(CallTexts(function, {PathOf("chosen")}).status, S_OK) << Utf16ToUtf8(function);
        EXPECT_EQ(CallTexts(function, {PathOf("secret")}).status, E_ACCESSDENIED)
            << Utf16ToUtf8(function);
    }
    EXPECT_EQ(CallTexts(u"GetFileContent", {PathOf("chosen")}).result, PageValue::Text(u"Yw=="));
}

// The user's clipboard takes text from pages the user vouched for, never from a web page.
TEST_F(FilesAndScreenPageCallTest, OnlyVouchedForPagesWriteTheClipboard) {
    JoinGroup(kTrustBrowser);
    EXPECT_EQ(CallTexts(u"CopyToClipboard", {u"planted"}).status, E_ACCESSDENIED);
    JoinGroup(kTrustScenes);
    const PageCallOutcome copied = CallTexts(u"CopyToClipboard", {u"chosen"});
    EXPECT_EQ(copied.status, S_OK);
    EXPECT_EQ(copied.result.type, VT_BOOL);
}

// The pickers: the synchronous forms answer the path or null; the asynchronous ones answer the
// calling frame with the paths as a literal the page reads whatever they hold.
TEST_F(FilesAndScreenPageCallTest, PickersAnswerThePathsChosen) {
    haldor::ui::testing::ScriptFileDialogAnswer({false, {}});
    EXPECT_EQ(Call(u"SaveFileDialog", {PageValue::Text(u"txt")}).result.type, VT_NULL);
    const std::u16string odd = u"C:\\a \"b\"\r\n\u2028</script>.txt";
    haldor::ui::testing::ScriptFileDialogAnswer({true, {odd, u"/x/second"}});
    const std::size_t before = FrameScripts().size();
    const PageCallOutcome asked =
        Call(u"OpenFileDialogAsync", {PageValue::Text(u"txt"), PageValue::Text(u"start.txt"),
                                      PageValue::Text(u"512"), PageValue::Text(u"Text|*.txt")});
    ASSERT_EQ(asked.status, S_OK);
    ASSERT_TRUE(AnsweredTimes(before + 1));
    const std::vector<haldor::ui::FileDialogRequest> shown =
        haldor::ui::testing::TakeShownFileDialogs();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().initialName, u"start.txt");
    EXPECT_EQ(shown.back().defaultExtension, u"txt");
    const std::u16string answer = FrameScripts().back();
    EXPECT_EQ(answer.find_first_of(u"\r\n\u2028"), std::u16string::npos);
    EXPECT_EQ(answer.find(u"</script>"), std::u16string::npos);
    EXPECT_NE(answer.find(u"|/x/second"), std::u16string::npos);
}

// Moving the pointer and reading the screen are for fully trusted pages; the pixel takes no
// argument or exactly two.
TEST_F(FilesAndScreenPageCallTest, PointerAndScreen) {
    EXPECT_EQ(CallTexts(u"GetScreenPixel", {u"5"}).status, E_INVALIDARG);
    EXPECT_EQ(Call(u"GetScreenPixel", {PageValue::Text(u"5"), PageValue::Number(6)}).status,
              E_INVALIDARG);
    EXPECT_EQ(CallTexts(u"SetCursorPos", {u"5"}).status, E_INVALIDARG);
    EXPECT_EQ(CallTexts(u"SetCursorPos", {u"40", u"50"}).result, kPageTrue);
    EXPECT_EQ(Call(u"GetCursorPos").result, PageValue::Text(u"40,50"));
    const PageCallOutcome pixel = CallTexts(u"GetScreenPixel", {u"10", u"10"});
    EXPECT_EQ(pixel.status, S_OK);
    EXPECT_EQ(pixel.result.text.size(), 8u);
    JoinGroup(20);
    EXPECT_EQ(CallTexts(u"SetCursorPos", {u"1", u"2"}).status, E_ACCESSDENIED);
    EXPECT_EQ(Call(u"GetScreenPixel").status, E_ACCESSDENIED);
    EXPECT_EQ(Call(u"GetCursorPos").result, PageValue::Text(u"40,50"));
}

// The crop tolerance is clamped to 0..255: out-of-range values answer as their bounds do.
TEST_F(FilesAndScreenPageCallTest, AutoCropClampsItsTolerance) {
    EXPECT_EQ(CallTexts(u"GetAutoCrop", {u"10"}).result.type, VT_NULL);  // no frame kept yet
    // A 4 × 4 frame: a black border with a grey (100) centre of 2 × 2.
    std::vector<BYTE> frame(sizeof(BITMAPINFOHEADER) + 4 * 4 * 4, 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 4;
    header.biHeight = -4;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biSizeImage = 4 * 4 * 4;
    std::memcpy(frame.data(), &header, sizeof header);
    for (int y = 1; y < 3; ++y) {
        for (int x = 1; x < 3; ++x) {
            BYTE* pixel = frame.data() + sizeof header + (y * 4 + x) * 4;
            pixel[0] = pixel[1] = pixel[2] = 100;
            pixel[3] = 255;
        }
    }
    CString ignored;
    dialog->KeepFrameAndEncode(ignored, frame.data(), u"png", 70);
    struct Case {
        std::u16string given;
        std::u16string same;
    };
    for (const Case& test : std::vector<Case>{{u"300", u"255"}, {u"-4", u"0"}}) {
        const PageCallOutcome out = CallTexts(u"GetAutoCrop", {test.given});
        EXPECT_EQ(out.result, CallTexts(u"GetAutoCrop", {test.same}).result)
            << Utf16ToUtf8(test.given);
    }
    EXPECT_EQ(CallTexts(u"GetAutoCrop", {u"-4"}).result, PageValue::Text(u"1,1,3,3"));
    EXPECT_EQ(Call(u"GetAutoCrop").status, E_INVALIDARG);
}

TEST_F(FilesAndScreenPageCallTest, MessageNumbersAPageNames) {
    struct Case {
        std::u16string text;
        UINT number;
        bool system;
    };
    for (const Case& test : std::vector<Case>{{u"user,5", 1029, false},
                                              {u"app,1", 32769, false},
                                              {u"system,16", 16, true},
                                              {u"5", 1029, false},
                                              {u"user,", 1024, false},
                                              {u"junk", 1024, false}}) {
        const PageMessage message = ParsePageMessage(test.text);
        EXPECT_EQ(message.number, test.number) << Utf16ToUtf8(test.text);
        EXPECT_EQ(message.system, test.system) << Utf16ToUtf8(test.text);
    }
}

// Messages reach the dialog's parent with the page's parameters; never the main dialog's own
// messages, and system numbers only from fully trusted pages.
TEST_F(FilesAndScreenPageCallTest, MessagesToTheParent) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, u"STATIC", u"", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    // Without a parent nothing is posted.
    EXPECT_EQ(CallTexts(u"PostMessageToParent", {u"user,5"}).result, kPageFalse);
    const LONG style = GetWindowLongW(dialog->m_hWnd, GWL_STYLE);
    SetWindowLongW(dialog->m_hWnd, GWL_STYLE, (style & ~static_cast<LONG>(WS_POPUP)) | WS_CHILD);
    ::SetParent(dialog->m_hWnd, parent.m_hWnd);
    ASSERT_EQ(GetAncestor(dialog->m_hWnd, GA_PARENT), parent.m_hWnd);
    MSG msg;
    while (PeekMessageW(&msg, parent.m_hWnd, 0, 0, PM_REMOVE)) {
    }
    EXPECT_EQ(CallTexts(u"PostMessageToParent", {u"app,1", u"18446744073709551615", u"-2"}).result,
              kPageTrue);
    ASSERT_TRUE(PeekMessageW(&msg, parent.m_hWnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, 32769u);
    EXPECT_EQ(msg.wParam, ~WPARAM{0});
    EXPECT_EQ(msg.lParam, -2);
    for (const std::u16string text : {u"9", u"user,29", u"system,1041"}) {
        EXPECT_EQ(CallTexts(u"PostMessageToParent", {text}).status, E_ACCESSDENIED)
            << Utf16ToUtf8(text);
    }
    EXPECT_EQ(Call(u"PostMessageToParent").status, S_FALSE);
    JoinGroup(20);
    EXPECT_EQ(CallTexts(u"PostMessageToParent", {u"system,16"}).status, E_ACCESSDENIED);
    EXPECT_FALSE(PeekMessageW(&msg, parent.m_hWnd, 0, 0, PM_REMOVE));
    parent.DestroyWindow();
}

TEST_F(FilesAndScreenPageCallTest, OnlyWebAddressesAreOpened) {
    haldor::ui::testing::TakeShellExecuteRequests();
    struct Case {
        std::u16string url;
        bool opened;
    };
    for (const Case& test : std::vector<Case>{{u"ftp://files.test/a", false},
                                              {u"file:///etc/passwd", false},
                                              {u"calc.exe", false},
                                              {u"HTTPS://studio.test/", true},
                                              {u"http://studio.test/", true}}) {
        EXPECT_EQ(CallTexts(u"OpenUrl", {test.url}).result, test.opened ? kPageTrue : kPageFalse)
            << Utf16ToUtf8(test.url);
        const auto requests = haldor::ui::testing::TakeShellExecuteRequests();
        ASSERT_EQ(requests.size(), test.opened ? 1u : 0u) << Utf16ToUtf8(test.url);
        if (test.opened) {
            EXPECT_EQ(requests[0].verb, u"open");
            EXPECT_EQ(requests[0].file, test.url);
            EXPECT_EQ(requests[0].show, SW_SHOWNORMAL);
        }
    }
    EXPECT_EQ(Call(u"OpenUrl").status, S_FALSE);
}

// Cookies are set through the browser component with the page's texts in order, a non-text as
// null; pages below full trust set none.
TEST_F(FilesAndScreenPageCallTest, CookiesNeedFullTrust) {
    const std::size_t before = browser_testing::Journal().CountOf("SetCookie");
    const PageCallOutcome set =
        Call(u"CookieSet", {PageValue::Number(4), PageValue::Text(u"name"), PageValue::Text(u"v")});
    EXPECT_EQ(set.status, S_OK);
    EXPECT_EQ(set.result, PageValue::Number(E_INVALIDARG));
    const auto entries = browser_testing::Journal().EntriesOf("SetCookie");
    ASSERT_EQ(entries.size(), before + 1);
    EXPECT_EQ(entries.back().arguments, "null,\"name\",\"v\"");
    EXPECT_EQ(CallTexts(u"CookieSet", {u"https://a.test", u"name", u"v"}).result,
              PageValue::Number(S_OK));
    EXPECT_EQ(CallTexts(u"CookieDelete", {u"https://a.test", u"name"}).status, S_OK);
    EXPECT_EQ(browser_testing::Journal().EntriesOf("DeleteCookie").back().arguments,
              "\"https://a.test\",\"name\",null");
    JoinGroup(20);
    EXPECT_EQ(CallTexts(u"CookieSet", {u"https://a.test", u"n", u"v"}).status, E_ACCESSDENIED);
    EXPECT_EQ(browser_testing::Journal().CountOf("SetCookie"), before + 2);
}

}  // namespace
