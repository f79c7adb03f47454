// What the dialog's request executor does with each code, and what it answers the calling frame.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/preloaded_sources.h"
#include "common/xml/xml_parser2.h"
#include "control/automation/duplication_context.h"
#include "dialogs/native_dialog_templates.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_call_request_codes.h"
#include "htmlui/page_dialog_test_support.h"
#include "items/video_item.h"
#include "platform/mfc/mfc_testing.h"
#include "platform/text/convert.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/ui_testing.h"
#include "platform/ui/window_functions.h"
#include "records/object_id.h"
#include "scenes/render_view_test_support.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"
#include "sources/scripted_graph_test_support.h"
#include "sources/video_source.h"

namespace {

using ExecutorRequest = ComPtr<CControlHtmlDlg::CHtmlUIEvent>;

constexpr INT kCallId = 7;
constexpr HRESULT kBusy = HRESULT_FROM_WIN32(ERROR_BUSY);

// A main dialog whose external workspaces are plain contexts, with the descriptions asked for.
class WorkspaceMainDialog : public CHaldorDlg {
public:
    HRESULT CreateExternalWorkspace(CDuplicationCtx** context,
                                    const CString& description) override {
        descriptions.push_back(description);
        return refuse ? E_FAIL : CreateDuplicationCtx(context);
    }
    std::vector<CString> descriptions;
    bool refuse = false;
};

class RequestExecutorTest : public page_dialog_testing::PageDialogTest {
protected:
    void TearDown() override {
        haldor::mfc::testing::ClearModalSteps();
        haldor::ui::testing::TakeShownFileDialogs();
        haldor::ui::testing::TakeCaptionDrags();
        PageDialogTest::TearDown();
    }
    CHaldorDlg& mainDialog() override { return workspaces; }

    static void SetText(BSTR& field, const WCHAR* text) {
        SysFreeString(field);
        field = SysAllocString(text);
    }
    // A dialog that runs a modal loop: neither request may delete it meanwhile.
    static std::unique_ptr<CControlHtmlDlg> DialogInUse() {
        auto busy = std::make_unique<CControlHtmlDlg>();
        busy->EnterModalChild();
        return busy;
    }

    WorkspaceMainDialog workspaces;
};

// Each answer is a whole statement, so they parse together exactly when each parses alone.
void ExpectValidScripts(const std::vector<std::u16string>& answers) {
    std::u16string all;
    for (const std::u16string& answer : answers) {
        all += answer + u"\n";
    }
    browser_testing::ExpectValidJavaScript(all);
}

TEST_F(RequestExecutorTest, CodesNoRequestHasAreRefusedWithoutAnAnswer) {
    for (const INT code : {0, 38, 39, 40, 55, -1, 1000}) {
        const ExecutorRequest request = Request(code, kCallId);
        HRESULT hr = S_OK;
        EXPECT_TRUE(AnswersOf(*request, &hr).empty()) << code;
        EXPECT_EQ(hr, E_INVALIDARG) << code;
    }
}

// The codes that need no view, item or engine: what each returns and answers.
TEST_F(RequestExecutorTest, AnswersAndResultsOfTheWindowAndDialogCodes) {
    struct Case {
        INT code;
        const WCHAR* text2;
        INT number2;
        HRESULT result;
        std::vector<std::u16string> answers;
    };
    const std::u16string id = Utf8ToUtf16(std::to_string(kCallId));
    const std::vector<Case> cases = {
        {kOffscreenConfigRequest, u"1", 0, S_OK, {u"OnAsyncCallback(" + id + u", 0);"}},
        {kNewWindowRequest,
         u"overlay",
         0,
         E_INVALIDARG,
         {u"OnAsyncCallback(" + id + u", 'not_supported');"}},
        {kNewWindowRequest,
         u"overlaym",
         0,
         E_INVALIDARG,
         {u"OnAsyncCallback(" + id + u", 'not_supported');"}},
        {kNewWindowRequest, u"", 0, S_FALSE, {u"OnAsyncCallback(" + id + u", 0);"}},
        // No overlay runs here: the layer is not added.
        {kNewWindowRequest, u"layer_score", 0, S_FALSE, {u"OnAsyncCallback(" + id + u", 0);"}},
        // An empty menu is shown and nothing can be chosen: 0; text that is no menu: null.
        {kPopupMenuRequest, u"<menu/>", 0, S_OK, {u"OnAsyncCallback(" + id + u", 0);"}},
        {kPopupMenuRequest, u"<menu>", 0, S_OK, {u"OnAsyncCallback(" + id + u", null);"}},
        {kPopupMenuRequest, u"<list/>", 0, S_OK, {u"OnAsyncCallback(" + id + u", null);"}},
        {kSourcesListSubscribeRequest, nullptr, 9, S_OK, {u"OnAsyncCallback(" + id + u", 0);"}},
        {kSourcesListUnsubscribeRequest, nullptr, 9, S_OK, {u"OnAsyncCallback(" + id + u", 0);"}},
        {kFileDialogRequest, nullptr, 1, S_OK, {u"OnAsyncCallback(" + id + u", null);"}},
        {kVideoDurationRequest,
         u"/no such/\"clip\".mp4",
         0,
         S_OK,
         {u"OnGetVideoDurationFailed(\"/no%20such/%22clip%22.mp4\");"}},
        // Without a render engine no encoder runs: E_UNEXPECTED as an unsigned number.
        {kEncoderCheckRequest, u"h264_hw", 0, S_OK, {u"OnAsyncCallback(" + id + u", 2147549183);"}},
        // No item is attached: no device to show the settings of.
        {kDeviceDialogRequest, u"Capture Filter", 0, E_UNEXPECTED, {}},
        {kPropsDialogSizeRequest, nullptr, 300, E_INVALIDARG, {}},
        {kSourcesListOrderRequest, u"a,b", 9, E_INVALIDARG, {}},
        {kSourcesListHighlightRequest, u"a", 9, E_INVALIDARG, {}},
        {kSourcesListSelectRequest, u"a", 9, E_INVALIDARG, {}},
        {kSourcesListShowPropsRequest, u"a", 9, E_INVALIDARG, {}},
        {kAttachViewRequest, nullptr, 9, E_FAIL, {}},
        {kDetachViewRequest, nullptr, 9, E_FAIL, {}},
        {kViewportRectRequest, nullptr, 9, E_FAIL, {}},
        {kViewportRegionRequest, u"0,0,5,5", 9, E_FAIL, {}},
        {kCloseOwnedDialogRequest, nullptr, 0, S_OK, {}},
        {kCloseNamedWindowRequest, u"none", 0, S_OK, {}},
        {kSetFocusRequest, nullptr, 0, S_OK, {}},
        {kResizingBorderRequest, nullptr, 0, S_OK, {}},
        {kMouseDownClientRequest, nullptr, 0, S_OK, {}},
    };
    std::vector<std::u16string> seen;
    for (const Case& test : cases) {
        const ExecutorRequest request = Request(test.code, kCallId);
        SetText(request->Text2, test.text2);
        request->Number2 = test.number2;
        HRESULT hr = S_OK;
        const std::vector<std::u16string> answers = AnswersOf(*request, &hr);
        EXPECT_EQ(hr, test.result) << test.code;
        EXPECT_EQ(answers, test.answers) << test.code;
        seen.insert(seen.end(), answers.begin(), answers.end());
    }
    ExpectValidScripts(seen);
}

// A page asks for a new child dialog or window of a name while the old one runs a modal loop or
// its queue: deleting it would pull it from under that code, so it stays and the request fails.
TEST_F(RequestExecutorTest, ADialogOrWindowInUseIsNeverFreed) {
    dialog->m_ownedDialog = DialogInUse();
    CControlHtmlDlg* owned = dialog->m_ownedDialog.get();
    const ExecutorRequest newDialog = Request(kNewDialogRequest);
    SetText(newDialog->Text1, u"https://pages.test/child.html");
    HRESULT hr = S_OK;
    EXPECT_TRUE(AnswersOf(*newDialog, &hr).empty());
    EXPECT_EQ(hr, kBusy);
    EXPECT_EQ(dialog->m_ownedDialog.get(), owned);
    EXPECT_EQ(haldor::mfc::testing::PendingModalSteps(), 0u);
    owned->LeaveModalChild();

    dialog->m_namedWindows[u"clock"] = DialogInUse();
    CControlHtmlDlg* named = dialog->m_namedWindows[u"clock"].get();
    const ExecutorRequest newWindow = Request(kNewWindowRequest, kCallId);
    SetText(newWindow->Text2, u"clock");
    EXPECT_EQ(AnswersOf(*newWindow, &hr), std::vector<std::u16string>{u"OnAsyncCallback(7, 0);"});
    EXPECT_EQ(hr, kBusy);
    const ExecutorRequest close = Request(kCloseNamedWindowRequest);
    SetText(close->Text2, u"clock");
    EXPECT_EQ(Execute(*close), kBusy);
    EXPECT_EQ(dialog->m_namedWindows[u"clock"].get(), named);
    EXPECT_TRUE(workspaces.descriptions.empty());

    named->LeaveModalChild();
    EXPECT_EQ(Execute(*close), S_OK);
    EXPECT_EQ(dialog->m_namedWindows.count(u"clock"), 0u);
}

TEST_F(RequestExecutorTest, ANamedWindowShowsAWorkspaceDrawnIntoIt) {
    const ExecutorRequest request = Request(kNewWindowRequest, kCallId);
    SetText(request->Text2, u"clock");
    SetText(request->Text3, u"source:clock");
    const std::vector<std::u16string> answers = AnswersOf(*request);
    ASSERT_EQ(dialog->m_namedWindows.count(u"clock"), 1u);
    CControlHtmlDlg& window = *dialog->m_namedWindows[u"clock"];
    ASSERT_TRUE(IsWindow(window.m_hWnd));
    const std::u16string handle =
        Utf8ToUtf16(std::to_string(reinterpret_cast<INT_PTR>(window.m_hWnd)));
    EXPECT_EQ(answers, std::vector<std::u16string>{u"OnAsyncCallback(7, '" + handle + u"');"});
    ASSERT_EQ(workspaces.descriptions.size(), 1u);
    EXPECT_EQ(workspaces.descriptions[0].str(), u"source:clock&hwnd:" + handle);
    EXPECT_NE(window.m_externalWorkspace, nullptr);
    // A page cannot raise its powers by opening a window.
    EXPECT_EQ(window.m_trustLevel, dialog->m_trustLevel);
    ExpectValidScripts(answers);

    // The same name again replaces the old window.
    HWND old = window.m_hWnd;
    AnswersOf(*request);
    EXPECT_FALSE(IsWindow(old));
    EXPECT_TRUE(IsWindow(dialog->m_namedWindows[u"clock"]->m_hWnd));
}

TEST_F(RequestExecutorTest, ATextureWindowHasNoWindowAndAFailedWorkspaceNoEntry) {
    const ExecutorRequest texture = Request(kNewWindowRequest, kCallId);
    SetText(texture->Text2, u"texture_logo");
    SetText(texture->Text3, u"source:logo");
    EXPECT_EQ(AnswersOf(*texture), std::vector<std::u16string>{u"OnAsyncCallback(7, '1');"});
    ASSERT_EQ(dialog->m_namedWindows.count(u"texture_logo"), 1u);
    EXPECT_EQ(dialog->m_namedWindows[u"texture_logo"]->m_hWnd, nullptr);
    EXPECT_EQ(workspaces.descriptions.back(), CString(u"source:logo"));

    workspaces.refuse = true;
    const ExecutorRequest refused = Request(kNewWindowRequest, kCallId);
    SetText(refused->Text2, u"clock");
    HRESULT hr = S_OK;
    EXPECT_EQ(AnswersOf(*refused, &hr), std::vector<std::u16string>{u"OnAsyncCallback(7, 0);"});
    EXPECT_EQ(hr, S_FALSE);
    EXPECT_EQ(dialog->m_namedWindows.count(u"clock"), 0u);
}

// The child's result reaches the page as one string literal, whatever it holds: no line break,
// separator or closing script tag may end the literal or the script around it.
TEST_F(RequestExecutorTest, TheChildDialogsResultIsAnsweredEscaped) {
    const CString result(u"a\"b\\c\r\nd\u2028e\u2029f</script><script>g");
    CControlHtmlDlg* seen = nullptr;
    haldor::mfc::testing::ScriptModalStep([&](CDialog& shown) {
        auto& child = static_cast<CControlHtmlDlg&>(shown);
        seen = &child;
        EXPECT_EQ(child.m_trustLevel, dialog->m_trustLevel);
        EXPECT_EQ(dialog->BusyCount(), 1);
        child.SetDialogResult(result.GetString());
        child.EndDialog(IDOK);
    });
    const ExecutorRequest request = Request(kNewDialogRequest);
    SetText(request->Text1, u"https://pages.test/child.html");
    request->Rect = RECT{0, 0, 300, 200};
    HRESULT hr = E_FAIL;
    std::vector<std::u16string> answers = AnswersOf(*request, &hr);
    // The child also tells the frame of its page's loads and title; only the result matters here.
    std::erase_if(answers, [](const std::u16string& script) {
        return !script.starts_with(u"OnDialogResult(");
    });
    EXPECT_EQ(hr, S_OK);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(dialog->m_ownedDialog.get(), seen);
    EXPECT_EQ(dialog->BusyCount(), 0);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0],
              u"OnDialogResult(" + QuotedScriptText(result.GetString(), u'"').str() + u");");
    EXPECT_EQ(answers[0].find_first_of(u"\r\n\u2028\u2029"), std::u16string::npos);
    EXPECT_EQ(answers[0].find(u"</"), std::u16string::npos);
    ExpectValidScripts(answers);
}

// The chosen paths arrive joined by '|' in one literal; the choice is remembered as the user's.
TEST_F(RequestExecutorTest, TheFilePickerAnswersThePathsChosen) {
    using haldor::ui::testing::FileDialogAnswer;
    const std::vector<std::u16string> paths = {u"C:\\clips\\a\"b.mp4", u"C:\\clips\\c\nd.mp4",
                                               u"C:\\clips\\e.mp4"};
    struct Case {
        DWORD flags;
        std::u16string answer;
    };
    const std::vector<Case> cases = {
        {OFN_ALLOWMULTISELECT,
         u"OnAsyncCallback(7, \"C:\\\\clips\\\\a\\\"b.mp4|C:\\\\clips\\\\c\\nd.mp4|"
         u"C:\\\\clips\\\\e.mp4\");"},
        {0, u"OnAsyncCallback(7, \"C:\\\\clips\\\\a\\\"b.mp4\");"},
    };
    std::vector<std::u16string> seen;
    for (const Case& test : cases) {
        haldor::ui::testing::ScriptFileDialogAnswer(FileDialogAnswer{true, paths});
        const ExecutorRequest request = Request(kFileDialogRequest, kCallId);
        request->Number1 = test.flags;
        request->Number2 = 1;
        SetText(request->Text1, u"mp4");
        SetText(request->Text3, u"Clips|*.mp4|All|*.*");
        const std::vector<std::u16string> answers = AnswersOf(*request);
        EXPECT_EQ(answers, std::vector<std::u16string>{test.answer});
        seen.insert(seen.end(), answers.begin(), answers.end());
        const auto shown = haldor::ui::testing::TakeShownFileDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, haldor::ui::FileDialogKind::kOpen);
        EXPECT_EQ(shown[0].flags, test.flags);
        EXPECT_EQ(shown[0].defaultExtension, u"mp4");
        EXPECT_EQ(shown[0].filter, std::u16string(u"Clips\0*.mp4\0All\0*.*", 19));
        EXPECT_EQ(dialog->BusyCount(), 0);
    }
    EXPECT_TRUE(dialog->m_pickerChoices.ContainsFile(CString(paths[0])));
    ExpectValidScripts(seen);
}

// The text of the one literal in a page answer, its escapes undone: a document a page reads.
std::u16string LiteralOf(const std::u16string& answer) {
    const std::size_t open = answer.find(u'"');
    const std::size_t close = answer.rfind(u'"');
    std::u16string text;
    for (std::size_t i = open + 1; open != std::u16string::npos && i < close; ++i) {
        if (answer[i] != u'\\') {
            text.push_back(answer[i]);
        } else if (answer[++i] == u'u') {
            text.push_back(static_cast<char16_t>(
                std::stoi(Utf16ToUtf8(answer.substr(i + 1, 4)), nullptr, 16)));
            i += 4;
        } else {
            const std::u16string_view controls = u"n\nr\rt\t";
            const std::size_t control = controls.find(answer[i]);
            text.push_back(control != std::u16string_view::npos && control % 2 == 0
                               ? controls[control + 1]
                               : answer[i]);
        }
    }
    return text;
}

// A page asks for a screen region. The user drags one over the bare desktop: the page hears the
// rectangle, no window, no client area and no monitor, as the attributes of one document. The
// user cancels: the page hears the empty text.
TEST_F(RequestExecutorTest, ThePickedScreenRegionIsAnsweredAsADocument) {
    using haldor::ui::testing::InjectPointer;
    using haldor::ui::testing::PointerAction;
    RegisterNativeDialogTemplates();
    haldor::ui::testing::SetMonitors(
        {{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}, u"\\\\.\\DISPLAY1", 96, true}});
    const auto pick = [this](std::vector<std::pair<PointerAction, POINT>> actions) {
        haldor::mfc::testing::ScriptModalStep([this, actions](CDialog&) {
            // Unlike the dialogs a page opens, the picker leaves the page's dialog free.
            EXPECT_EQ(dialog->BusyCount(), 0);
            for (const auto& [action, point] : actions) {
                InjectPointer(action, point);
            }
        });
        const ExecutorRequest request = Request(kScreenAreaRequest, kCallId);
        HRESULT hr = E_FAIL;
        std::vector<std::u16string> answers = AnswersOf(*request, &hr);
        EXPECT_EQ(hr, S_OK);
        ExpectValidScripts(answers);
        return answers;
    };
    const std::vector<std::u16string> cancelled = pick({{PointerAction::kMove, {400, 300}},
                                                        {PointerAction::kRightDown, {400, 300}},
                                                        {PointerAction::kRightUp, {400, 300}}});
    EXPECT_EQ(cancelled, std::vector<std::u16string>{u"OnAsyncCallback(7, \"\");"});

    const std::vector<std::u16string> answers = pick({{PointerAction::kMove, {400, 300}},
                                                      {PointerAction::kLeftDown, {400, 300}},
                                                      {PointerAction::kMove, {500, 360}},
                                                      {PointerAction::kLeftUp, {500, 360}}});
    haldor::ui::testing::SetMonitors({});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].starts_with(u"OnAsyncCallback(7, \"<")) << Utf16ToUtf8(answers[0]);
    CJXXMLParser2 picked;
    ASSERT_EQ(picked.LoadXml(LiteralOf(answers[0]).c_str()), S_OK) << Utf16ToUtf8(answers[0]);
    const std::pair<const WCHAR*, const WCHAR*> expected[] = {
        {u"hwnd", u"0"},     {u"left", u"400"}, {u"top", u"300"},  {u"right", u"501"},
        {u"bottom", u"361"}, {u"client", u"0"}, {u"desktop", u""},
    };
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(picked.GetValueString(name, u"missing").str(), std::u16string(value))
            << Utf16ToUtf8(name);
    }
}

// A page retitles windows of this program only; another program's window is left alone.
TEST_F(RequestExecutorTest, OnlyWindowsOfThisProcessAreRetitled) {
    haldor::ui::testing::ForeignWindow foreign;
    foreign.className = u"Other";
    foreign.title = u"Their title";
    foreign.processId = 4242;
    foreign.threadId = 4243;
    const HWND theirs = haldor::ui::testing::CreateForeignWindow(foreign);
    ASSERT_NE(theirs, nullptr);

    struct Case {
        HWND window;
        std::u16string answer;
        std::u16string title;
    };
    const std::vector<Case> cases = {
        {dialog->m_hWnd, u"OnAsyncCallback(7, 0);", u"Ours"},
        {theirs, u"OnAsyncCallback(7, -2147024891);", u"Their title"},
    };
    for (const Case& test : cases) {
        const ExecutorRequest request = Request(kWindowTitleRequest, kCallId);
        request->Window = test.window;
        SetText(request->Text2, u"Ours");
        EXPECT_EQ(AnswersOf(*request), std::vector<std::u16string>{test.answer});
        WCHAR title[64] = {};
        GetWindowTextW(test.window, title, 64);
        EXPECT_EQ(std::u16string(title), test.title);
    }
    haldor::ui::testing::DestroyForeignWindow(theirs);
}

// "MouseDownClient" starts the system's caption move only once the pointer drags; "MoveWindow"
// on current systems at once.
TEST_F(RequestExecutorTest, CaptionMovesStartAsThePointerDrags) {
    struct Case {
        INT code;
        std::optional<bool> dragged;  // none: no drag detection answers, so none would start
        std::size_t moves;
    };
    const std::vector<Case> cases = {
        {kMouseDownClientRequest, false, 0},
        {kMouseDownClientRequest, true, 1},
        {kMoveWindowRequest, std::nullopt, 1},
    };
    for (const Case& test : cases) {
        if (test.dragged) {
            haldor::ui::testing::ScriptDragDetect(*test.dragged);
        }
        const ExecutorRequest request = Request(test.code);
        EXPECT_EQ(Execute(*request), S_OK);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        const auto drags = haldor::ui::testing::TakeCaptionDrags();
        EXPECT_EQ(drags.size(), test.moves) << test.code;
        if (!drags.empty()) {
            EXPECT_EQ(drags[0].hwnd, dialog->m_hWnd);
        }
    }
}

// The old pages' "js_to_c" reaches the executor through the window's queue: the move starts
// once the pointer drags.
TEST_F(RequestExecutorTest, APagesMouseDownOnItsClientAreaMovesTheWindow) {
    haldor::ui::testing::ScriptDragDetect(true);
    EXPECT_EQ(Call(u"js_to_c", {browser_testing::PageValue::Text(u"mousedownclient,4,5")}).status,
              S_OK);
    std::vector<haldor::ui::testing::CaptionDrag> drags;
    ASSERT_TRUE(haldor::ui::testing::PumpUntil([&drags] {
        for (const auto& drag : haldor::ui::testing::TakeCaptionDrags()) {
            drags.push_back(drag);
        }
        return !drags.empty();
    }));
    EXPECT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].hwnd, dialog->m_hWnd);
}

// A frame that subscribes to a view's sources list is told the list, the highlight and the
// selection at once and again on each change of the view's items, until it unsubscribes.
TEST_F(RequestExecutorTest, ASubscribedFrameHearsTheViewsSourcesListUntilItLeaves) {
    CHaldorView& view = render_thread_testing::AddView(workspaces);
    ComPtr<CVideoPlaceConfig> scene;
    ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
    view.m_videoDlg->m_shownScene.Assign(scene.Get(), 0);
    const auto listScripts = [](const std::vector<std::u16string>& scripts) {
        std::vector<std::u16string> names;
        for (const std::u16string& script : scripts) {
            names.push_back(script.substr(0, script.find(u'(')));
        }
        return names;
    };

    const ExecutorRequest subscribe = Request(kSourcesListSubscribeRequest, kCallId);
    subscribe->Number2 = 0;
    const std::vector<std::u16string> told = AnswersOf(*subscribe);
    EXPECT_EQ(listScripts(told),
              (std::vector<std::u16string>{u"SourcesListUpdate", u"SourcesListHighlight",
                                           u"SourcesListSelect", u"OnAsyncCallback"}));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), u"OnAsyncCallback(7, 1);");
    EXPECT_EQ(told[1], u"SourcesListHighlight(0, \"\");");
    ExpectValidScripts(told);

    std::size_t before = FrameScripts().size();
    view.OnItemChanged(u"itemchanged", u"x");
    std::vector<std::u16string> changes = FrameScripts();
    changes.erase(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(listScripts(changes),
              (std::vector<std::u16string>{u"OnEvent", u"SourcesListUpdate",
                                           u"SourcesListHighlight", u"SourcesListSelect"}));

    const ExecutorRequest unsubscribe = Request(kSourcesListUnsubscribeRequest, kCallId);
    EXPECT_EQ(AnswersOf(*unsubscribe), std::vector<std::u16string>{u"OnAsyncCallback(7, 1);"});
    before = FrameScripts().size();
    view.OnItemChanged(u"itemchanged", u"x");
    EXPECT_EQ(FrameScripts().size(), before) << "the frame left";
    view.m_videoDlg->m_shownScene.Assign(nullptr, 0);
    workspaces.m_views.clear();
}

// "DlgShow" shows the settings dialog of the attached item's device on the graph that captures
// it, inside the dialog's modal frame; a device that cannot connect afterwards is opened again.
TEST_F(RequestExecutorTest, ADeviceDialogRunsInTheModalFrameAndReconnectsWhenItMust) {
    class DialogGraph final : public haldor::testing::ScriptedGraph {
    public:
        HRESULT ShowFilterProperties(const WCHAR* part, HWND owner, LONG flags) override {
            busyWhileShown = page->BusyCount();
            shownOver = owner;
            shownFlags = flags;
            return ScriptedGraph::ShowFilterProperties(part, owner, flags);
        }
        CControlHtmlDlg* page = nullptr;
        LONG busyWhileShown = -1;
        HWND shownOver = nullptr;
        LONG shownFlags = 0;
    };
    ComPtr<CVideoItem> item;
    ASSERT_EQ(CreateVideoItem(item), S_OK);
    item->source->SetSourceText(u"@device:pnp:cam", SOURCE_KIND_CAPTURE_DEVICE);
    item->source->owner = &workspaces;
    dialog->m_attachedItems[1].Attach(item.Get());
    // A shared camera: its graph is the preloaded entry's.
    const ComPtr<DialogGraph> graph(new DialogGraph);
    graph->page = dialog.get();
    PreloadedSourceEntry& entry = workspaces.m_preloadedSources[item->source->BuildObjectId()];
    entry.sharingKind = kCaptureDeviceSharingKind;
    entry.graph = graph;

    struct Case {
        HRESULT shown;
        std::vector<std::string> afterwards;  // what the graph is told after the dialog
    };
    const Case cases[] = {
        {S_OK, {}},
        // The device is opened again, and the card's routes are looked up again.
        {VFW_E_CANNOT_CONNECT,
         {"SetText state\\state=stopped", "SetInt target\\video\\update=1",
          "SetText state\\state=running", "FindPart Live:VideoCrossbar1"}},
    };
    for (const Case& c : cases) {
        graph->dialogs[u"Capture Filter"] = c.shown;
        graph->calls.clear();
        const ExecutorRequest request = Request(kDeviceDialogRequest);
        SetText(request->Text1, u"Capture Filter");
        request->Number1 = 1;
        request->Number2 = 16;
        EXPECT_EQ(Execute(*request), S_OK);
        EXPECT_EQ(graph->busyWhileShown, 1) << "the dialog runs inside the modal frame";
        EXPECT_EQ(graph->shownOver, dialog->m_hWnd);
        EXPECT_EQ(graph->shownFlags, 16);
        EXPECT_EQ(dialog->BusyCount(), 0);
        std::vector<std::string> calls = graph->calls;
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[1], "ShowFilterProperties Capture Filter");
        calls.erase(calls.begin(), calls.begin() + 2);
        std::erase_if(calls, [](const std::string& call) {
            return call.rfind("FindPart Live:VideoCrossbar1", 0) != 0 &&
                   call.rfind("SetText state", 0) != 0 && call.rfind("SetInt target", 0) != 0;
        });
        EXPECT_EQ(calls, c.afterwards);
    }
    dialog->m_attachedItems[1].Attach(nullptr);
    workspaces.m_preloadedSources.clear();
}

}  // namespace
