#include <gtest/gtest.h>

#include <thread>

#include "engines/browser/browser_component_test_support.h"
#include "engines/browser/owned_bstr.h"
#include "engines/browser/recording_host_test_support.h"

namespace browser_testing {
namespace {

// A created browser showing `url` with a recording host attached, its load delivered.
class TestPageTest : public BrowserComponentTest {
protected:
    void Open(const std::u16string& url, std::shared_ptr<TestPage> page = nullptr) {
        if (page != nullptr) {
            InstallPage(url, page);
        }
        host_ = new RecordingHost();
        browser_ = NewCreatedBrowser();
        ASSERT_TRUE(browser_);
        ASSERT_EQ(browser_->SetCallback(host_.Get()), S_OK);
        ASSERT_EQ(browser_->SetRenderCallback(host_.Get()), S_OK);
        OwnedBstr address(url);
        ASSERT_EQ(browser_->Navigate(address.Get()), S_OK);
        page_ = PageOf(browser_.Get());
        ASSERT_TRUE(page_->WaitIdle());
    }
    void TearDown() override {
        page_ = nullptr;
        browser_ = nullptr;
        host_ = nullptr;
        BrowserComponentTest::TearDown();
    }

    ComPtr<RecordingHost> host_;
    ComPtr<ICefBrowser> browser_;
    std::shared_ptr<TestPage> page_;
};

TEST_F(TestPageTest, LoadStepsArriveInOrderOnOneComponentThread) {
    auto page = std::make_shared<TestPage>();
    page->SetTitle(u"Shell");
    Open(u"https://a.test/", page);
    EXPECT_EQ(page_, page);
    EXPECT_EQ(host_->Names(), (std::vector<std::string>{
                                  "BeforeNavigation https://a.test/", "Address https://a.test/",
                                  "GetFunctionNames", "ScriptContext ", "LoadStart https://a.test/",
                                  "LoadEnd https://a.test/ 200", "Title Shell"}));
    const std::vector<HostEvent> events = host_->Events();
    for (const HostEvent& event : events) {
        EXPECT_EQ(event.thread, events[0].thread) << event.what;
    }
    EXPECT_NE(events[0].thread, std::this_thread::get_id());
    const BrowserSnapshot state = *Inspect(browser_.Get());
    EXPECT_EQ(state.functionNames, u"Alpha,Beta");
    EXPECT_EQ(state.title, u"Shell");
}

TEST_F(TestPageTest, FailingAndHeldLoads) {
    auto failing = std::make_shared<TestPage>();
    failing->SetLoadError(-105, u"name not resolved");
    Open(u"https://gone.test/", failing);
    EXPECT_EQ(host_->Names().back(),
              "LoadError https://gone.test/ -105 https://gone.test/ name not resolved");

    auto held = std::make_shared<TestPage>();
    held->HoldLoads(true);
    InstallPage(u"https://slow.test/", held);
    OwnedBstr slow(u"https://slow.test/");
    ASSERT_EQ(browser_->Navigate(slow.Get()), S_OK);
    ASSERT_TRUE(held->WaitIdle());
    EXPECT_EQ(host_->Names().back(), "LoadStart https://slow.test/");
    EXPECT_EQ(held->FinishLoad(304).get(), S_OK);
    EXPECT_EQ(host_->Names().back(), "LoadEnd https://slow.test/ 304");
    EXPECT_EQ(held->FailLoad(-3, u"aborted").get(), S_OK);
    EXPECT_EQ(host_->Names().back(), "LoadError https://slow.test/ -3 https://slow.test/ aborted");
}

TEST_F(TestPageTest, PageCallsCarryArgumentsAndFrameAndReturnTheHostsAnswer) {
    auto page = std::make_shared<TestPage>();
    page->AddFrame(u"panel", u"https://a.test/panel");
    Open(u"https://a.test/", page);
    std::vector<PageValue> received;
    host_->onPageCall = [&](const std::u16string& name, const std::vector<PageValue>& arguments,
                            const std::u16string&, UINT64, VARIANT* result) {
        received = arguments;
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString((u"answer to " + name).c_str());
        return S_OK;
    };
    const PageCallOutcome outcome =
        page_
            ->CallHost(u"GetLocalProperty",
                       {PageValue::Text(u"volume"), PageValue::Number(-4), PageValue::NullText(),
                        PageValue::Empty()},
                       u"panel")
            .get();
    EXPECT_EQ(outcome.status, S_OK);
    EXPECT_EQ(outcome.result, PageValue::Text(u"answer to GetLocalProperty"));
    EXPECT_EQ(received, (std::vector<PageValue>{PageValue::Text(u"volume"), PageValue::Number(-4),
                                                PageValue::NullText(), PageValue::Empty()}));
    EXPECT_EQ(host_->Names().back(), "PageCall GetLocalProperty frame=panel id=2 args=4");

    EXPECT_EQ(page_->CallHost(u"Close", {}).get().status, S_OK);
    EXPECT_EQ(host_->Names().back(), "PageCall Close frame= id=1 args=0");

    const size_t before = host_->Events().size();
    EXPECT_EQ(page_->CallHost(u"Close", {}, u"nowhere").get().status, E_INVALIDARG);
    EXPECT_EQ(host_->Events().size(), before);
}

TEST_F(TestPageTest, PageCallsComeOnTheComponentThreadInOrderOrOnTheCallersThread) {
    Open(u"https://a.test/");
    std::vector<std::future<PageCallOutcome>> calls;
    for (int i = 0; i < 20; ++i) {
        calls.push_back(page_->CallHost(u"Step", {PageValue::Number(i)}));
    }
    std::vector<LONG> order;
    host_->onPageCall = nullptr;
    for (auto& call : calls) {
        EXPECT_EQ(call.get().status, S_FALSE);  // the host does not know the name
    }
    const std::vector<HostEvent> events = host_->Events();
    const std::thread::id componentThread = events[0].thread;
    size_t pageCalls = 0;
    for (const HostEvent& event : events) {
        pageCalls += event.what.rfind("PageCall Step", 0) == 0 ? 1 : 0;
        EXPECT_EQ(event.thread, componentThread);
    }
    EXPECT_EQ(pageCalls, 20u);

    std::thread::id answeredOn;
    host_->onPageCall = [&](auto&, auto&, auto&, UINT64, VARIANT* result) {
        answeredOn = std::this_thread::get_id();
        result->vt = VT_I4;
        result->lVal = 5;
        return S_OK;
    };
    const PageCallOutcome here = page_->CallHostHere(u"GetViewId", {});
    EXPECT_EQ(here.status, S_OK);
    EXPECT_EQ(here.result, PageValue::Number(5));
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

TEST_F(TestPageTest, NewWindowsAreOfferedToTheHostAndDroppedWhenRefused) {
    Open(u"https://a.test/");
    NewWindowOutcome refused = page_->OpenWindow(u"about:blank", u"_blank").get();
    EXPECT_EQ(refused.status, S_FALSE);
    EXPECT_FALSE(refused.adopted);
    EXPECT_EQ(host_->Names().back(), "NewWindow about:blank _blank opener=");
    // The offer is gone: what is left is the first browser, its thread and its frame pump.
    EXPECT_EQ(LiveObjects().Describe(),
              (std::vector<std::string>{"browser", "browser frame pump", "browser thread"}));

    host_->newWindowAnswer = S_OK;
    NewWindowOutcome adopted = page_->OpenWindow(u"https://a.test/popup", u"settings").get();
    EXPECT_EQ(adopted.status, S_OK);
    ASSERT_TRUE(adopted.adopted);
    EXPECT_EQ(adopted.adopted, host_->adoptedWindow);
    const std::optional<BrowserSnapshot> popup = Inspect(adopted.adopted.Get());
    ASSERT_TRUE(popup.has_value());
    EXPECT_FALSE(popup->created);  // the host configures and creates it
    ComPtr<RecordingHost> popupHost(new RecordingHost());
    ASSERT_EQ(adopted.adopted->SetCallback(popupHost.Get()), S_OK);
    OwnedBstr configuration;
    ASSERT_EQ(adopted.adopted->GetConfiguration(configuration.Receive()), S_OK);
    ASSERT_EQ(adopted.adopted->Create(configuration.Get()), S_OK);
    ASSERT_TRUE(PageOf(adopted.adopted.Get())->WaitIdle());
    EXPECT_EQ(Inspect(adopted.adopted.Get())->url, u"https://a.test/popup");
    EXPECT_EQ(popupHost->Names().back(), "LoadEnd https://a.test/popup 200");
    adopted.adopted->SetCallback(nullptr);
    EXPECT_EQ(page_->OpenWindow(u"x", u"y", u"nowhere").get().status, E_INVALIDARG);
    host_->adoptedWindow = nullptr;
}

TEST_F(TestPageTest, ResourceRequestsAreServedOnlyWhenTheHostSucceeds) {
    Open(u"https://a.test/");
    ResourceOutcome missing = page_->RequestResource(u"html:nothing").get();
    EXPECT_EQ(missing.status, E_FAIL);
    host_->resourceContent = u"<b>page</b>";
    ResourceOutcome served = page_->RequestResource(u"html:page").get();
    EXPECT_EQ(served.status, S_OK);
    EXPECT_EQ(served.mimeType, u"text/html");
    EXPECT_EQ(served.content, u"<b>page</b>");
    EXPECT_EQ(host_->Names().back(), "Resource html:page");
}

TEST_F(TestPageTest, StatusConsoleKeysAndTheProcessReachTheHostWithItsAnswers) {
    Open(u"https://a.test/");
    const std::size_t before = host_->Names().size();
    EXPECT_EQ(page_->ShowStatus(u"busy").get(), S_OK);
    EXPECT_EQ(page_->LogToConsole(u"oops", 12).get(), S_FALSE);
    EXPECT_EQ(page_->PressKey(WM_KEYDOWN, 65).get(), S_FALSE);
    host_->keyAnswer = S_OK;
    EXPECT_EQ(page_->PressKey(WM_CHAR, 66).get(), S_OK) << "the host's answer comes back";
    EXPECT_EQ(page_->EndRenderProcess(2).get(), S_OK);
    EXPECT_EQ(page_->StopAnswering().get(), S_OK);
    const std::vector<std::string> names = host_->Names();
    EXPECT_EQ(std::vector<std::string>(names.begin() + before, names.end()),
              (std::vector<std::string>{"Status busy", "Console oops https://a.test/:12",
                                        "Key " + std::to_string(WM_KEYDOWN) + " 65",
                                        "Key " + std::to_string(WM_CHAR) + " 66", "ProcessGone 2",
                                        "Unresponsive"}));
}

TEST_F(TestPageTest, DownloadsBeginProgressAndCancelWhenTheHostAsks) {
    Open(u"https://a.test/");
    host_->downloadFolder = u"C:\\Downloads";
    DownloadState state;
    state.suggestedFileName = u"report.pdf";
    state.totalBytes = 1000;
    state.url = u"https://a.test/report.pdf";
    DownloadOutcome begun = page_->StartDownload(state).get();
    EXPECT_EQ(begun.status, S_OK);
    EXPECT_EQ(begun.id, 1u);
    EXPECT_EQ(begun.path, u"C:\\Downloads\\report.pdf");
    EXPECT_EQ(begun.flag, 7);

    state.receivedBytes = 500;
    DownloadOutcome progress = page_->UpdateDownload(begun.id, state).get();
    EXPECT_EQ(progress.status, S_OK);
    EXPECT_FALSE(progress.canceled);

    host_->downloadUpdateAnswer = S_FALSE;
    DownloadOutcome canceled = page_->UpdateDownload(begun.id, state).get();
    EXPECT_TRUE(canceled.canceled);
    // A canceled download is over: further progress of it is refused.
    EXPECT_EQ(page_->UpdateDownload(begun.id, state).get().status, E_INVALIDARG);
    EXPECT_EQ(page_->UpdateDownload(99, state).get().status, E_INVALIDARG);
    EXPECT_EQ(host_->Names().back(), "DownloadUpdate 1 complete=0");
}

TEST_F(TestPageTest, ADeclinedDownloadIsOver) {
    Open(u"https://a.test/");
    host_->downloadBeginAnswer = S_FALSE;
    DownloadState state;
    state.suggestedFileName = u"a.bin";
    const DownloadOutcome declined = page_->StartDownload(state).get();
    EXPECT_EQ(declined.status, S_FALSE);
    EXPECT_EQ(page_->UpdateDownload(declined.id, state).get().status, E_INVALIDARG);
    EXPECT_EQ(host_->Names().back(), "DownloadBegin 1 a.bin");
}

// Each getter fails as scripted for its item or for every item, and answers again after.
TEST_F(TestPageTest, DownloadGettersFailAsScripted) {
    Open(u"https://a.test/");
    // The recording host reads the id first and takes one of the two failures.
    Failures().Add("GetId", E_ACCESSDENIED, 2, "download-1");
    Failures().Add("IsComplete", E_FAIL, 1, "download");
    Failures().Add("GetUrl", E_OUTOFMEMORY, 1, "download");
    std::vector<HRESULT> answers;
    host_->inspectDownload = [&](ICefDownloadItem* item) {
        UINT id = 0;
        LONG complete = 0;
        OwnedBstr url;
        answers.push_back(item->GetId(&id));
        answers.push_back(item->IsComplete(&complete));
        answers.push_back(item->GetUrl(url.Receive()));
        EXPECT_EQ(url.Get(), nullptr);
        answers.push_back(item->GetId(&id));
        EXPECT_EQ(id, 1u);
    };
    ASSERT_EQ(page_->StartDownload(DownloadState{}).get().status, S_OK);
    EXPECT_EQ(answers, (std::vector<HRESULT>{E_ACCESSDENIED, E_FAIL, E_OUTOFMEMORY, S_OK}));
}

TEST_F(TestPageTest, DownloadItemsAnswerFromTheStateThePageGave) {
    Open(u"https://a.test/");
    DownloadState state;
    state.inProgress = false;
    state.complete = true;
    state.currentSpeed = -1;
    state.percentComplete = 100;
    state.totalBytes = 1LL << 40;
    state.receivedBytes = 1LL << 40;
    state.startTime = 11;
    state.endTime = 22;
    state.fullPath = u"C:\\d\\a.zip";
    state.url = u"https://a.test/a.zip";
    state.suggestedFileName = u"a.zip";
    state.contentDisposition = u"attachment";
    std::vector<std::string> answers;
    host_->inspectDownload = [&](ICefDownloadItem* item) {
        LONG flags[4] = {};
        item->IsValid(&flags[0]);
        item->IsInProgress(&flags[1]);
        item->IsComplete(&flags[2]);
        item->IsCanceled(&flags[3]);
        INT64 speed = 0, total = 0, received = 0;
        UINT64 start = 0, end = 0;
        LONG percent = 0;
        item->GetCurrentSpeed(&speed);
        item->GetPercentComplete(&percent);
        item->GetTotalBytes(&total);
        item->GetReceivedBytes(&received);
        item->GetStartTime(&start);
        item->GetEndTime(&end);
        answers.push_back(std::to_string(flags[0]) + std::to_string(flags[1]) +
                          std::to_string(flags[2]) + std::to_string(flags[3]) + " " +
                          std::to_string(speed) + " " + std::to_string(percent) + " " +
                          std::to_string(total) + " " + std::to_string(received) + " " +
                          std::to_string(start) + " " + std::to_string(end));
        for (auto getter :
             {&ICefDownloadItem::GetFullPath, &ICefDownloadItem::GetUrl,
              &ICefDownloadItem::GetSuggestedFileName, &ICefDownloadItem::GetContentDisposition}) {
            OwnedBstr text;
            EXPECT_EQ((item->*getter)(text.Receive()), S_OK);
            answers.push_back(Utf16ToUtf8(TextOf(text.Get())));
            EXPECT_EQ((item->*getter)(nullptr), E_POINTER);
        }
        OwnedBstr mimeType;
        EXPECT_EQ(item->GetMimeType(mimeType.Receive()), E_FAIL);  // no type known
        EXPECT_EQ(item->IsValid(nullptr), E_POINTER);
        EXPECT_EQ(item->GetId(nullptr), E_POINTER);
    };
    ASSERT_EQ(page_->StartDownload(state).get().status, S_OK);
    EXPECT_EQ(answers, (std::vector<std::string>{"1010 -1 100 1099511627776 1099511627776 11 22",
                                                 "C:\\d\\a.zip", "https://a.test/a.zip", "a.zip",
                                                 "attachment"}));
}

TEST_F(TestPageTest, FramesReachTheRenderCallbackOnlyWhileOneIsSet) {
    Open(u"https://a.test/");
    ASSERT_EQ(browser_->SetHidden(1), S_OK);  // no frames of its own: only the delivered ones
    ASSERT_EQ(browser_->Resize(2, 1), S_OK);
    EXPECT_EQ(page_->DeliverBackgroundFrame().get(), S_OK);
    // The default background is opaque white.
    EXPECT_EQ(host_->LastFrame(), (std::vector<BYTE>(8, 0xFF)));

    const std::vector<BYTE> pixels{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(page_->DeliverFrame(2, 1, pixels).get(), S_OK);
    EXPECT_EQ(host_->LastFrame(), pixels);
    EXPECT_EQ(page_->DeliverFrame(3, 1, pixels).get(), E_INVALIDARG);  // too few pixels
    EXPECT_EQ(page_->DeliverFrame(-1, 1, pixels).get(), E_INVALIDARG);
    const HANDLE texture = CreateSharedTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(page_->DeliverAcceleratedFrame(texture, 640, 360).get(), S_OK);
    EXPECT_EQ(
        host_->Names().back(),
        "AcceleratedPaint " + std::to_string(reinterpret_cast<UINT_PTR>(texture)) + " 640x360");
    const size_t delivered = host_->Events().size();
    EXPECT_EQ(page_->DeliverAcceleratedFrame(reinterpret_cast<HANDLE>(42), 640, 360).get(),
              E_HANDLE);
    ASSERT_TRUE(ReleaseSharedTexture(texture));
    EXPECT_FALSE(ReleaseSharedTexture(texture));
    EXPECT_EQ(page_->DeliverAcceleratedFrame(texture, 640, 360).get(), E_HANDLE);
    EXPECT_EQ(host_->Events().size(), delivered);

    ASSERT_EQ(browser_->SetRenderCallback(nullptr), S_OK);
    const size_t before = host_->Events().size();
    EXPECT_EQ(page_->DeliverFrame(2, 1, pixels).get(), E_UNEXPECTED);
    EXPECT_EQ(host_->Events().size(), before);
}

TEST_F(TestPageTest, BackgroundFramesUseTheConfiguredColour) {
    host_ = new RecordingHost();
    browser_ = NewCreatedBrowser(
        u"<configuration background_color=\"65280\"><window type=\"offscreen\" cx=\"1\" "
        u"cy=\"1\"/></configuration>");  // 0x0000FF00: green
    ASSERT_EQ(browser_->SetRenderCallback(host_.Get()), S_OK);
    page_ = PageOf(browser_.Get());
    EXPECT_EQ(page_->DeliverBackgroundFrame().get(), S_OK);
    EXPECT_EQ(host_->LastFrame(), (std::vector<BYTE>{0x00, 0xFF, 0x00, 0xFF}));
}

TEST_F(TestPageTest, ADetachedCallbackHearsNothingMore) {
    Open(u"https://a.test/");
    ASSERT_EQ(browser_->SetCallback(nullptr), S_OK);
    const size_t before = host_->Events().size();
    EXPECT_EQ(page_->CallHost(u"Close", {}).get().status, E_UNEXPECTED);
    EXPECT_EQ(page_->SetCursor(reinterpret_cast<HCURSOR>(9)).get(), E_UNEXPECTED);
    EXPECT_EQ(page_->RaiseTitle(u"t").get(), E_UNEXPECTED);
    OwnedBstr url(u"https://b.test/");
    ASSERT_EQ(browser_->Navigate(url.Get()), S_OK);
    ASSERT_TRUE(PageOf(browser_.Get())->WaitIdle());
    EXPECT_EQ(host_->Events().size(), before);

    ASSERT_EQ(browser_->SetCallback(host_.Get()), S_OK);
    EXPECT_EQ(PageOf(browser_.Get())->SetCursor(reinterpret_cast<HCURSOR>(9)).get(), S_OK);
    EXPECT_EQ(host_->Names().back(), "Cursor 9");
}

}  // namespace
}  // namespace browser_testing
