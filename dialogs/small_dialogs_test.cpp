// The small asking dialogs, answered by a scripted user: what they show, what they give back and
// the URL prompt's history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/dialogs_test_support.h"
#include "dialogs/input_dlg.h"
#include "dialogs/native_dialog_templates.h"
#include "dialogs/select_url_dlg.h"
#include "dialogs/url_history.h"
#include "dialogs/video_fps_dlg.h"
#include "dialogs/video_size_dlg.h"
#include "platform/controls/controls_testing.h"
#include "platform/mfc/mfc_test_support.h"
#include "platform/text/convert.h"
#include "platform/ui/window_focus.h"

namespace {

using dialogs_testing::NativeDialogTest;
using haldor::mfc::testing::ControlText;
using haldor::mfc::testing::PressButton;
using haldor::mfc::testing::ScriptModalStep;
using haldor::mfc::testing::TypeText;

class SmallDialogsTest : public NativeDialogTest {
protected:
    // Clicks into a field and types, as a user does.
    static void TypeInto(HWND dialog, int id, const std::u16string& text) {
        ::SetFocus(::GetDlgItem(dialog, id));
        TypeText(dialog, id, text);
    }
    static std::vector<std::u16string> ComboItems(HWND dialog) {
        haldor::controls::testing::ComboBoxState state;
        EXPECT_TRUE(haldor::controls::testing::ReadComboBox(
            ::GetDlgItem(dialog, native_dialog_ids::kUrlCombo), state));
        return state.items;
    }
};

TEST_F(SmallDialogsTest, TheInputDialogShowsItsCaptionAndTextAndGivesBackTheTyped) {
    for (const bool confirm : {true, false}) {
        CInputDlg input;
        input.m_title = u"Stop streaming";
        input.m_inputText = u"CustomRTMP";
        std::u16string caption;
        std::u16string shown;
        ScriptModalStep([&](CDialog& running) {
            CString text;
            running.GetWindowText(text);
            caption = text.GetString();
            shown = ControlText(running.m_hWnd, native_dialog_ids::kInputText);
            TypeText(running.m_hWnd, native_dialog_ids::kInputText, u"line one\r\nline two");
            PressButton(running.m_hWnd, confirm ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(input.DoModal(), confirm ? IDOK : IDCANCEL);
        EXPECT_EQ(caption, u"Stop streaming");
        EXPECT_EQ(shown, u"CustomRTMP");
        EXPECT_EQ(input.m_inputText, CString(confirm ? u"line one\r\nline two" : u"CustomRTMP"));
    }
}

// A history of the URLs `urls`, most recent first.
CString History(const std::vector<std::u16string>& urls) {
    std::vector<CString> texts;
    for (const std::u16string& url : urls) {
        texts.emplace_back(url);
    }
    return WriteUrlHistory(texts).value();
}

std::vector<std::u16string> Urls(const CString& history) {
    std::vector<std::u16string> urls;
    for (const CString& url : ReadUrlHistory(history, SIZE_MAX)) {
        urls.push_back(url.GetString());
    }
    return urls;
}

TEST_F(SmallDialogsTest, TheUrlPromptOffersItsHistoryAndPutsTheChosenAddressFirst) {
    std::vector<std::u16string> fifty;
    for (int i = 0; i < 50; ++i) {
        fifty.push_back(u"rtmp://h" + Utf8ToUtf16(std::to_string(i)) + u"/live");
    }
    struct Case {
        const char* what;
        std::vector<std::u16string> history;
        std::u16string typed;
        std::vector<std::u16string> expected;
    };
    std::vector<std::u16string> fiftyAfterNew{u"rtmp://new/live"};
    fiftyAfterNew.insert(fiftyAfterNew.end(), fifty.begin(), fifty.end() - 1);
    const Case cases[] = {
        {"a new address pushes the oldest out", fifty, u"rtmp://new/live", fiftyAfterNew},
        {"an address again, in other letters, moves to the front as typed",
         {u"rtmp://a/x", u"rtmp://b/y", u"rtmp://c/z"},
         u"RTMP://B/Y",
         {u"RTMP://B/Y", u"rtmp://a/x", u"rtmp://c/z"}},
        {"the stream key stays out of the history",
         {u"rtmp://a/x"},
         u"rtmp://h/app+S3CR3T",
         {u"rtmp://h/app", u"rtmp://a/x"}},
        {"an address of any characters comes back whole",
         {},
         u"http://例え.jp/über?x=ĉ",
         {u"http://例え.jp/über?x=ĉ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSelectUrlDlg prompt;
        prompt.m_history = History(c.history);
        std::vector<std::u16string> offered;
        std::u16string shown;
        ScriptModalStep([&](CDialog& running) {
            offered = ComboItems(running.m_hWnd);
            shown = ControlText(running.m_hWnd, native_dialog_ids::kUrlCombo);
            TypeText(running.m_hWnd, native_dialog_ids::kUrlCombo, c.typed);
            PressButton(running.m_hWnd, IDOK);
        });
        ASSERT_EQ(prompt.DoModal(), IDOK);
        EXPECT_EQ(offered, c.history);
        if (!c.history.empty()) {
            EXPECT_EQ(shown, c.history.front());  // the most recent is offered first
        }
        EXPECT_EQ(prompt.m_url, CString(c.typed));
        EXPECT_EQ(Urls(prompt.m_history), c.expected);
        EXPECT_NE(prompt.m_history.Find(u"encoding=\"iso-8859-1\""), -1);
    }
}

TEST_F(SmallDialogsTest, WithoutAHistoryTheGivenAddressIsShownAndAnEmptyOneKeepsThePromptOpen) {
    for (const CString& history : {CString(), CString(u"<configuration><val val=")}) {
        CSelectUrlDlg prompt;
        prompt.m_url = u"rtmp://given/live";
        prompt.m_history = history;
        std::u16string shown;
        std::vector<std::u16string> offered{u"not read"};
        bool stillOpen = false;
        ScriptModalStep([&](CDialog& running) {
            shown = ControlText(running.m_hWnd, native_dialog_ids::kUrlCombo);
            offered = ComboItems(running.m_hWnd);
            TypeText(running.m_hWnd, native_dialog_ids::kUrlCombo, u"");
            PressButton(running.m_hWnd, IDOK);
        });
        ScriptModalStep([&](CDialog& running) {
            stillOpen = running.IsModalLoopRunning();
            PressButton(running.m_hWnd, IDCANCEL);
        });
        EXPECT_EQ(prompt.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, u"rtmp://given/live");
        EXPECT_TRUE(offered.empty());
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(prompt.m_history, history);
    }
}

// A stored history far longer than the prompt writes is read once and offers only its first
// fifty addresses.
TEST_F(SmallDialogsTest, AHugeHistoryOffersOnlyWhatThePromptKeeps) {
    std::vector<std::u16string> many;
    for (int i = 0; i < 100000; ++i) {
        many.push_back(u"rtmp://h/" + Utf8ToUtf16(std::to_string(i)));
    }
    CSelectUrlDlg prompt;
    prompt.m_history = History(many);
    std::size_t offered = 0;
    ScriptModalStep([&](CDialog& running) {
        offered = ComboItems(running.m_hWnd).size();
        PressButton(running.m_hWnd, IDOK);
    });
    ASSERT_EQ(prompt.DoModal(), IDOK);
    EXPECT_EQ(offered, kMaxUrlHistory);
    EXPECT_EQ(Urls(prompt.m_history).size(), kMaxUrlHistory);
}

TEST_F(SmallDialogsTest, TheFrameRateIsHeldBetweenOneAndAHundredFramesASecond) {
    struct Typed {
        const char16_t* rate;
        INT64 duration;
    };
    for (const Typed& c :
         {Typed{u"0", 400000}, Typed{u"abc", 400000}, Typed{u"-3", 400000}, Typed{u"200", 100000},
          Typed{u"0.5", 10000000}, Typed{u"29.97", 333667}, Typed{u"50fps", 200000}}) {
        EXPECT_EQ(CVideoFpsDlg::DurationOfRate(c.rate), c.duration) << Utf16ToUtf8(c.rate);
    }
    struct Shown {
        INT64 duration;
        const char16_t* rate;
    };
    for (const Shown& c : {Shown{333333, u"30"}, Shown{400000, u"25"}, Shown{50000, u"100"},
                           Shown{0, u"25"}, Shown{20000000, u"1"}, Shown{800000, u"12.5"}}) {
        CVideoFpsDlg rate;
        rate.m_frameDuration = c.duration;
        std::u16string shown;
        ScriptModalStep([&](CDialog& running) {
            shown = ControlText(running.m_hWnd, native_dialog_ids::kFrameRate);
            TypeText(running.m_hWnd, native_dialog_ids::kFrameRate, u"29.97");
            PressButton(running.m_hWnd, IDOK);
        });
        ASSERT_EQ(rate.DoModal(), IDOK);
        EXPECT_EQ(shown, c.rate) << c.duration;
        EXPECT_EQ(rate.m_frameDuration, 333667);
    }
}

TEST_F(SmallDialogsTest, ASizeFieldLeftTooSmallShowsTheSmallestSize) {
    CVideoSizeDlg size;
    size.m_width = 320;
    size.m_height = 240;
    std::u16string widthShown;
    std::u16string widthAfterLeaving;
    ScriptModalStep([&](CDialog& running) {
        widthShown = ControlText(running.m_hWnd, native_dialog_ids::kVideoWidth);
        TypeInto(running.m_hWnd, native_dialog_ids::kVideoWidth, u"50");
        TypeInto(running.m_hWnd, native_dialog_ids::kVideoHeight, u"x");
        widthAfterLeaving = ControlText(running.m_hWnd, native_dialog_ids::kVideoWidth);
        PressButton(running.m_hWnd, IDOK);
    });
    ASSERT_EQ(size.DoModal(), IDOK);
    EXPECT_EQ(widthShown, u"320");
    EXPECT_EQ(widthAfterLeaving, u"80");
    EXPECT_EQ(size.m_width, 80);
    EXPECT_EQ(size.m_height, 60);

    // Enter in a field that keeps the focus takes what it holds.
    CVideoSizeDlg typed;
    ScriptModalStep([&](CDialog& running) {
        TypeInto(running.m_hWnd, native_dialog_ids::kVideoHeight, u"720");
        running.SendMessage(WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(typed.DoModal(), IDOK);
    EXPECT_EQ(typed.m_height, 720);
}

}  // namespace
