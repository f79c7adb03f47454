// A page's sources-list requests on a view that runs: the order the page sends is the order the
// program picture stacks and the saved presentation keeps, and the highlight and selection the
// page asks for are the preview's.
#include <gtest/gtest.h>

#include <string>

#include "common/util/text_helpers.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_request_codes.h"
#include "htmlui/page_call_requests.h"
#include "platform/text/bstr.h"
#include "scenes/running_dialog_test_support.h"

namespace {

class SourcesListRequestTest : public render_thread_testing::RunningDialogTest {
protected:
    void SetUp() override {
        RunningDialogTest::SetUp();
        html.m_mainDialog = &dialog;
        html.m_viewIndex = 0;
        dialog.m_initialised = 1;
    }
    void TearDown() override {
        html.m_mainDialog = nullptr;
        RunningDialogTest::TearDown();
    }

    // The request `code` for view `view` with the page's text, run as the dialog's queue runs it.
    HRESULT Run(INT code, INT view, const std::u16string& text, INT saveForm = 0) {
        ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
        EXPECT_EQ(CControlHtmlDlg::CHtmlUIEvent::CreateInstance(&request), S_OK);
        request->Code = code;
        request->Number1 = saveForm;
        request->Number2 = view;
        request->Text2 = SysAllocString(text.c_str());
        return RunPageCallRequest(html, *request);
    }

    // Shows scene 0 in the program view and waits for its picture.
    void ShowSceneZero() {
        CAutoLock outputsLock(&dialog.m_outputsLock);
        CAutoLock lock(&dialog.m_renderLock);
        View(0).m_currentSceneRef.number = 0;
        ASSERT_EQ(dialog.LoadSceneInView(0, 1, nullptr, 0), S_OK);
    }

    static std::u16string Id(const CVideoItem* item) {
        CString text;
        GuidToString(text, item->id);
        return text.str();
    }

    CVideoDlg& Preview() { return *View(0).m_videoDlg; }

    CControlHtmlDlg html;
};

TEST_F(SourcesListRequestTest, ThePagesOrderIsHowTheProgramStacksAndWhatTheSaveKeeps) {
    CVideoItem* red = AddPicture(Scene(0), kRed, RectF{0, 0, 1, 1});
    CVideoItem* blue = AddPicture(Scene(0), kBlue, RectF{0, 0, 1, 1});
    ShowSceneZero();
    WaitForFrameAfter(LastDue());
    ASSERT_EQ(ProgramPixel(32, 18), kBlue) << "the later item lies on top";

    // The page lists the items bottom first; the red one now lies on top.
    ASSERT_EQ(Run(kSourcesListOrderRequest, 0, Id(blue) + u"," + Id(red)), S_OK);
    WaitForFrameAfter(LastDue());
    EXPECT_EQ(ProgramPixel(32, 18), kRed);
    ASSERT_EQ(Scene(0).items.size(), 2u);
    EXPECT_EQ(Scene(0).items.front().Get(), blue);
    EXPECT_EQ(red->zorder, 1);
    EXPECT_TRUE(dialog.m_settings.m_cachedPresentation.IsEmpty()) << "the plain form saves nothing";

    // The save form keeps the order in the presentation; an item the page leaves out is gone.
    const std::u16string blueId = Id(blue);
    ASSERT_EQ(Run(kSourcesListOrderRequest, -1, Id(red) + u"," + blueId, 1), S_OK);
    WaitForFrameAfter(LastDue());
    EXPECT_EQ(ProgramPixel(32, 18), kBlue);
    const std::u16string saved = dialog.m_settings.m_cachedPresentation.str();
    const std::size_t redAt = saved.find(Id(red));
    ASSERT_NE(redAt, std::u16string::npos);
    EXPECT_LT(redAt, saved.find(blueId));

    ASSERT_EQ(Run(kSourcesListOrderRequest, 0, blueId), S_OK);
    WaitForFrameAfter(LastDue());
    ASSERT_EQ(Scene(0).items.size(), 1u);
    EXPECT_EQ(Scene(0).items.front()->id, blue->id);
    EXPECT_EQ(ProgramPixel(32, 18), kBlue);
    EXPECT_EQ(Run(kSourcesListOrderRequest, 5, blueId), E_INVALIDARG) << "no such view";
}

TEST_F(SourcesListRequestTest, TheHighlightAndSelectionThePageAsksForAreThePreviews) {
    CVideoItem* red = AddPicture(Scene(0), kRed, RectF{0, 0, 0.5f, 1});
    CVideoItem* blue = AddPicture(Scene(0), kBlue, RectF{0.5f, 0, 1, 1});
    ShowSceneZero();

    EXPECT_EQ(Run(kSourcesListHighlightRequest, 0, Id(blue)), S_OK);
    EXPECT_EQ(Preview().m_highlightedItem.Get(), blue);
    EXPECT_EQ(Run(kSourcesListHighlightRequest, 0, Id(blue)), S_FALSE) << "already highlighted";
    EXPECT_EQ(Run(kSourcesListHighlightRequest, 0, u"not an id"), S_OK);
    EXPECT_EQ(Preview().m_highlightedItem.Get(), nullptr);

    ASSERT_EQ(Run(kSourcesListSelectRequest, 0, Id(blue) + u"," + Id(red)), S_OK);
    ASSERT_EQ(Preview().m_selection.size(), 2u);
    EXPECT_EQ(Preview().m_selection[0].Get(), blue);
    EXPECT_EQ(Preview().m_selection[1].Get(), red);
    // One id that names nothing leaves the selection as it was.
    EXPECT_EQ(
        Run(kSourcesListSelectRequest, 0, Id(red) + u",{00000000-0000-0000-0000-000000000001}"),
        E_INVALIDARG);
    EXPECT_EQ(Preview().m_selection.size(), 2u);
    ASSERT_EQ(Run(kSourcesListSelectRequest, 0, u""), S_OK);
    EXPECT_TRUE(Preview().m_selection.empty());
    EXPECT_EQ(Run(kSourcesListSelectRequest, 3, Id(red)), E_INVALIDARG) << "no such view";
}

}  // namespace
