// The page's browser downloads as the page lives them: it takes them or not, chooses their
// folder, hears of each step and cancels them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "common/globals/global_objects.h"
#include "engines/browser/browser_component_test_support.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_template.h"
#include "htmlui/script_call_test_support.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/kernel/wait.h"
#include "platform/text/convert.h"
#include "platform/ui/ui_test_support.h"

namespace {

using browser_testing::DownloadOutcome;
using browser_testing::DownloadState;
using browser_testing::Inspect;
using browser_testing::PageCallOutcome;
using browser_testing::PageValue;
using browser_testing::TestPage;
using haldor::ui::testing::PumpUntil;

constexpr const WCHAR* kDownloadsPageAddress = u"html:downloads.html";

struct Notice {
    std::u16string function;
    nlohmann::json state;
};

class HtmlDialogDownloadsTest : public browser_testing::BrowserComponentTest {
protected:
    void SetUp() override {
        BrowserComponentTest::SetUp();
        std::filesystem::create_directories(downloads / "dl");
        main.m_settings.m_downloadFolder = Wide(downloads);
        dialog->m_mainDialog = &main;
        RegisterHtmlDialogTemplate();
        browser_testing::InstallPage(kDownloadsPageAddress, page);
        dialog->SetPage(kDownloadsPageAddress, u"");
        ASSERT_TRUE(dialog->Create(kControlHtmlDlgTemplate));
        ASSERT_EQ(dialog->NavigateAndWait(0), S_OK);
        ASSERT_TRUE(PumpUntil(
            [this] { return WaitForSingleObject(dialog->PageLoadedEvent(), 0) == WAIT_OBJECT_0; }));
        scriptsBefore = MainFrameScripts().size();
    }
    void TearDown() override {
        dialog.reset();
        page.reset();  // with the downloads it still runs
        BrowserComponentTest::TearDown();
    }

    PageCallOutcome Call(const std::u16string& name, std::vector<PageValue> arguments = {}) {
        return page->CallHostHere(name, std::move(arguments));
    }
    // The page takes downloads into `folder`, the component getting `value` back with each.
    void TakeDownloads(const std::u16string& folder, LONG value = 0) {
        const PageCallOutcome set =
            Call(u"DownloadSetDetails",
                 {PageValue::Text(folder), PageValue::Number(value), PageValue::Text(u"1")});
        ASSERT_EQ(set.status, S_OK);
        ASSERT_EQ(set.result, PageValue::Number(1));
    }
    static DownloadOutcome Answer(std::future<DownloadOutcome> outcome) {
        PumpUntil([&outcome] {
            return outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        return outcome.get();
    }
    DownloadOutcome Start(const std::u16string& path) {
        DownloadState state;
        state.fullPath = path;
        return Answer(page->StartDownload(state));
    }
    DownloadOutcome Update(UINT id, bool complete = false) {
        DownloadState state;
        state.complete = complete;
        state.inProgress = !complete;
        return Answer(page->UpdateDownload(id, state));
    }
    LONG Cancel(UINT id) {
        const PageCallOutcome cancel =
            Call(u"DownloadCancel", {PageValue::Text(Utf8ToUtf16(std::to_string(id)))});
        EXPECT_EQ(cancel.status, S_OK);
        return cancel.result.number;
    }
    std::vector<std::u16string> MainFrameScripts() const {
        return Inspect(dialog->Browser())->frames.at(u"").scripts;
    }
    // What the page's main frame heard since the page loaded, read as the page reads it.
    std::vector<Notice> Notices() const {
        std::vector<Notice> notices;
        const std::vector<std::u16string> scripts = MainFrameScripts();
        for (std::size_t index = scriptsBefore; index < scripts.size(); ++index) {
            const auto call = script_testing::ParseCall(CString(scripts[index]));
            EXPECT_TRUE(call.has_value()) << Utf16ToUtf8(scripts[index]);
            if (call) {
                notices.push_back({call->function, nlohmann::json::parse(Utf16ToUtf8(call->text))});
            }
        }
        return notices;
    }
    std::vector<std::u16string> NoticeNames() const {
        std::vector<std::u16string> names;
        for (const Notice& notice : Notices()) {
            names.push_back(notice.function);
        }
        return names;
    }

    static std::u16string Wide(const std::filesystem::path& path) {
        return Utf8ToUtf16(path.string());
    }

    // Page calls look for the program's registered page functions first.
    GlobalObjectsScope globals;
    const haldor::testing::TemporaryFolder home;
    // The user's download folder, and the page's folder inside it.
    const std::filesystem::path downloads = std::filesystem::canonical(home.path()) / "Downloads";
    const std::u16string dl = Wide(downloads / "dl");
    CHaldorDlg main;
    std::shared_ptr<TestPage> page = std::make_shared<TestPage>();
    std::unique_ptr<CControlHtmlDlg> dialog = std::make_unique<CControlHtmlDlg>();
    std::size_t scriptsBefore = 0;
};

// Until the page says it takes downloads, each is declined and the page hears nothing; the
// component still gets the page's value back.
TEST_F(HtmlDialogDownloadsTest, ADownloadThePageDoesNotTakeIsDeclinedUnseen) {
    const DownloadOutcome untouched = Start(u"C:\\tmp\\a.bin");
    EXPECT_EQ(untouched.status, S_FALSE);
    EXPECT_EQ(untouched.path, u"C:\\tmp\\a.bin");
    ASSERT_EQ(Call(u"DownloadSetDetails",
                   {PageValue::Text(dl), PageValue::Number(9), PageValue::Number(0)})
                  .status,
              S_OK);
    const DownloadOutcome declined = Start(u"C:\\tmp\\b.bin");
    EXPECT_EQ(declined.status, S_FALSE);
    EXPECT_EQ(declined.flag, 9);
    EXPECT_EQ(declined.path, u"C:\\tmp\\b.bin");
    EXPECT_EQ(Cancel(declined.id), 0);
    EXPECT_TRUE(Notices().empty());
}

// A taken download goes into the page's folder under its own name and the page hears of it
// with its state.
TEST_F(HtmlDialogDownloadsTest, ATakenDownloadGoesIntoThePagesFolder) {
    TakeDownloads(dl + u"\\\\", 7);
    const DownloadOutcome begun = Start(u"C:\\Users\\me\\dir\\x/y.bin");
    EXPECT_EQ(begun.status, S_OK);
    EXPECT_EQ(begun.path, dl + u"/y.bin");
    EXPECT_EQ(begun.flag, 7);
    const std::vector<Notice> notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].function, u"OnDownloadBegin");
    EXPECT_EQ(notices[0].state["Id"], begun.id);
    EXPECT_EQ(notices[0].state["FullPath"], "C:\\Users\\me\\dir\\x/y.bin");
    EXPECT_EQ(notices[0].state["InProgress"], 1);
}

// The page's cancel reaches the component with the next update, which the page hears of, and
// the page hears "OnDownloadCancel" once; the download is then unknown.
TEST_F(HtmlDialogDownloadsTest, ADownloadThePageCancelsIsCancelledOnce) {
    TakeDownloads(u"");
    const DownloadOutcome begun = Start(u"a.bin");
    ASSERT_EQ(begun.status, S_OK);
    EXPECT_EQ(Update(begun.id).status, S_OK);
    EXPECT_EQ(Cancel(begun.id), 1);
    EXPECT_EQ(Cancel(begun.id), 1);  // still the same one cancel
    const DownloadOutcome canceled = Update(begun.id);
    EXPECT_EQ(canceled.status, S_FALSE);
    EXPECT_TRUE(canceled.canceled);
    EXPECT_EQ(Cancel(begun.id), 0);
    EXPECT_EQ(Update(begun.id).status, E_INVALIDARG);  // the component dropped it
    EXPECT_EQ(NoticeNames(),
              (std::vector<std::u16string>{u"OnDownloadBegin", u"OnDownloadUpdate",
                                           u"OnDownloadUpdate", u"OnDownloadCancel"}));
    EXPECT_EQ(Notices().back().state["Id"], begun.id);
}

// A download that completes is only forgotten, even one the page had cancelled meanwhile.
TEST_F(HtmlDialogDownloadsTest, ACompletedDownloadIsOnlyForgotten) {
    TakeDownloads(u"");
    const DownloadOutcome begun = Start(u"a.bin");
    ASSERT_EQ(Cancel(begun.id), 1);
    const DownloadOutcome completed = Update(begun.id, true);
    EXPECT_EQ(completed.status, S_OK);
    EXPECT_FALSE(completed.canceled);
    EXPECT_EQ(Cancel(begun.id), 0);
    const std::vector<Notice> notices = Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].function, u"OnDownloadUpdate");
    EXPECT_EQ(notices[1].state["Complete"], 1);
}

// A download whose id cannot be read gets that failure back, and the page hears nothing.
TEST_F(HtmlDialogDownloadsTest, AnIdThatCannotBeReadIsTheAnswer) {
    TakeDownloads(dl);
    browser_testing::Failures().Add("GetId", E_ACCESSDENIED, 1, "download-1");
    const DownloadOutcome begun = Start(u"a.bin");
    EXPECT_EQ(begun.status, E_ACCESSDENIED);
    EXPECT_EQ(begun.path, u"a.bin");

    const DownloadOutcome second = Start(u"b.bin");
    ASSERT_EQ(second.status, S_OK);
    browser_testing::Failures().Add("GetId", E_OUTOFMEMORY, 1, "download");
    EXPECT_EQ(Update(second.id).status, E_OUTOFMEMORY);
    EXPECT_EQ(NoticeNames(), (std::vector<std::u16string>{u"OnDownloadBegin"}));
}

TEST_F(HtmlDialogDownloadsTest, NoDownloadIsAPointerFault) {
    CString path(u"a.bin");
    LONG flag = 0;
    EXPECT_EQ(dialog->OnDownloadBegin(nullptr, path, &flag), E_POINTER);
    EXPECT_EQ(dialog->OnDownloadUpdate(nullptr, 0, &flag), E_POINTER);
    EXPECT_TRUE(Notices().empty());
}

// Each number comes from a decimal text or an integer; anything else, or nothing, is 0. The
// folder is a text or nothing.
TEST_F(HtmlDialogDownloadsTest, TheDetailsAreReadFromTextsOrIntegers) {
    struct Case {
        const char* name;
        std::vector<PageValue> arguments;
        HRESULT begins;  // the component's answer to the next download
        LONG flag;
        std::u16string path;
    };
    const std::u16string inDownloads = Wide(downloads / "a.bin");
    const Case cases[] = {
        {"texts",
         {PageValue::Text(dl), PageValue::Text(u" 12x"), PageValue::Text(u"1")},
         S_OK,
         12,
         dl + u"/a.bin"},
        {"integers",
         {PageValue::Text(dl), PageValue::Number(-3), PageValue::Number(2)},
         S_OK,
         -3,
         dl + u"/a.bin"},
        {"folder not a text",
         {PageValue::Number(5), PageValue::Number(4), PageValue::Number(1)},
         S_OK,
         4,
         inDownloads},
        {"null texts",
         {PageValue::NullText(), PageValue::NullText(), PageValue::Number(1)},
         S_OK,
         0,
         inDownloads},
        {"flag not a number",
         {PageValue::Text(dl), PageValue::Number(1), PageValue::Empty()},
         S_FALSE,
         1,
         u"x\\a.bin"},
        {"folder only", {PageValue::Text(dl)}, S_FALSE, 0, u"x\\a.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageCallOutcome set = Call(u"DownloadSetDetails", c.arguments);
        ASSERT_EQ(set.status, S_OK);
        EXPECT_EQ(set.result, PageValue::Number(1));
        const DownloadOutcome begun = Start(u"x\\a.bin");
        EXPECT_EQ(begun.status, c.begins);
        EXPECT_EQ(begun.flag, c.flag);
        EXPECT_EQ(begun.path, c.path);
    }
    // Without arguments nothing is handled and the details stay.
    const PageCallOutcome bare = Call(u"DownloadSetDetails");
    EXPECT_EQ(bare.status, S_FALSE);
    EXPECT_EQ(bare.result, PageValue::Empty());
}

// Downloads land in the user's download folder or a folder within it, or in a folder the user
// chose in this dialog's picker: a page cannot name another folder, reach out through a link or
// "..", or replace a file that is there.
TEST_F(HtmlDialogDownloadsTest, DownloadsStayInTheFoldersTheUserAllowed) {
    const std::filesystem::path outside = std::filesystem::canonical(home.path()) / "outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, downloads / "link");
    for (const std::u16string& refused :
         {Wide(outside), Wide(downloads / "link"), Wide(downloads / "dl" / ".." / ".." / "outside"),
          std::u16string(u"/etc"), Wide(downloads / "missing")}) {
        const PageCallOutcome set =
            Call(u"DownloadSetDetails",
                 {PageValue::Text(refused), PageValue::Number(0), PageValue::Number(1)});
        EXPECT_EQ(set.result, PageValue::Number(0)) << Utf16ToUtf8(refused);
        EXPECT_EQ(Start(u"x.bin").path, Wide(downloads / "x.bin")) << Utf16ToUtf8(refused);
    }
    // The user picks the outside folder in this dialog: the page may use it now.
    dialog->m_pickerChoices.AddFolder(Wide(outside));
    TakeDownloads(Wide(outside));
    EXPECT_EQ(Start(u"y.bin").path, Wide(outside / "y.bin"));

    // A name the server chose reaches no other folder, and an existing file is kept.
    TakeDownloads(dl);
    std::ofstream(downloads / "dl" / "report.pdf") << "mine";
    std::ofstream(downloads / "dl" / "report (1).pdf") << "mine too";
    EXPECT_EQ(Start(u"../../../.bashrc").path, dl + u"/.bashrc");
    EXPECT_EQ(Start(u"..").path, dl + u"/download");
    EXPECT_EQ(Start(u"a\\b/report.pdf").path, dl + u"/report (2).pdf");
}

// Only a fully trusted caller chooses the folder: below level 255 the folder a page names, even
// one within the user's download folder, is ignored, and its downloads land in that folder itself.
TEST_F(HtmlDialogDownloadsTest, BelowFullTrustThePageChoosesNoFolder) {
    dialog->m_groupName = u"group";
    const struct {
        UINT level;
        LONG answer;
        std::u16string folder;
    } cases[] = {
        {255, 1, dl},
        {254, 0, Wide(downloads)},
        {20, 0, Wide(downloads)},
    };
    for (const auto& c : cases) {
        dialog->m_trustLevel = c.level;
        const PageCallOutcome set =
            Call(u"DownloadSetDetails",
                 {PageValue::Text(dl), PageValue::Number(0), PageValue::Number(1)});
        EXPECT_EQ(set.result, PageValue::Number(c.answer)) << c.level;
        EXPECT_EQ(Start(u"x.bin").path, c.folder + u"/x.bin") << c.level;
    }
}

// The id is the leading unsigned decimal number of the text; a call without a text is not
// handled.
TEST_F(HtmlDialogDownloadsTest, TheCancelledIdIsReadAsALeadingUnsignedNumber) {
    TakeDownloads(u"");
    ASSERT_EQ(Start(u"a.bin").id, 1u);
    struct Case {
        const WCHAR* text;
        LONG known;
    };
    for (const Case& c : {Case{u" 1", 1}, Case{u"1abc", 1}, Case{u"+1", 1}, Case{u"x1", 0},
                          Case{u"", 0}, Case{u"4294967297", 0}, Case{u"2", 0}}) {
        const PageCallOutcome cancel = Call(u"DownloadCancel", {PageValue::Text(c.text)});
        EXPECT_EQ(cancel.status, S_OK) << Utf16ToUtf8(c.text);
        EXPECT_EQ(cancel.result, PageValue::Number(c.known)) << Utf16ToUtf8(c.text);
    }
    for (const std::vector<PageValue>& arguments :
         {std::vector<PageValue>{}, {PageValue::Number(1)}, {PageValue::NullText()}}) {
        const PageCallOutcome cancel = Call(u"DownloadCancel", arguments);
        EXPECT_EQ(cancel.status, S_FALSE);
        EXPECT_EQ(cancel.result, PageValue::Empty());
    }
}

}  // namespace
