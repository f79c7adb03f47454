// A source that hosts a movie or a page answers their scripts: the player control's calls get
// their answers through the control, the page's external object answers as variants, both act at
// the scripts' trust level, and nothing reaches the source once it unloads.
#include "special/item_scripting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/ui_test_support.h"
#include "records/source_playlist.h"
#include "scenes/scene_test_support.h"
#include "sources/browser_source_page_calls.h"
#include "sources/source_properties.h"
#include "sources/video_source.h"
#include "special/player_control_fake_test_support.h"
#include "special/video_item_web_browser_cb.h"

namespace source_item_scripting_test {

using haldor::special::ItemScripting;
using haldor::testing::FakePlayerControl;

class ItemScriptingTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        dialog.m_hWnd = haldor::ui::testing::CreateRecordingWindow();
        scene = NewScene(true);
        item = AddItem(*scene, u"movie.swf*old", SOURCE_KIND_ACTIVEX);
        item->PropagateOwnerToSource();
        source = item->source;
        ASSERT_NE(source->GetRenderLock(), nullptr);
    }
    void TearDown() override {
        source->Unload();
        source.Reset();
        scene.Reset();
        FakePlayerControl::Unregister();
        DestroyWindow(dialog.m_hWnd);
        SceneUsersTest::TearDown();
    }

    // A player control made by its class id, connected to the source.
    FakePlayerControl* ConnectPlayer() {
        FakePlayerControl::Register();
        ComPtr<IDispatch> control;
        EXPECT_EQ(CoCreateInstance(CLSID_PlayerControl, nullptr, CLSCTX_ALL, uuidof<IDispatch>(),
                                   reinterpret_cast<void**>(control.GetAddressOf())),
                  S_OK);
        EXPECT_EQ(ItemScripting::Connect(*source, control.Get(), source->itemScripting), S_OK);
        return static_cast<FakePlayerControl*>(control.Get());  // the connection holds it
    }

    static std::u16string Request(const std::u16string& name,
                                  const std::vector<std::u16string>& arguments = {}) {
        std::u16string request = u"<invoke name=\"" + name + u"\" returntype=\"xml\"><arguments>";
        for (const std::u16string& argument : arguments) {
            request += u"<string>" + argument + u"</string>";
        }
        return request + u"</arguments></invoke>";
    }

    // A page object of the render engine, the kind that hosts the web-browser control.
    ComPtr<IRenderObject> CreatePage() {
        CString xml;
        xml.Format(
            u"<object id=\"page\" type=\"activex\"><bitmapinfoheader biWidth=\"64\" "
            u"biHeight=\"36\"/><data value=\"%I64d\"/></object>",
            static_cast<INT64>(reinterpret_cast<std::intptr_t>(dialog.m_hWnd)));
        ComPtr<IRenderObject> object;
        EXPECT_EQ(
            dialog.m_renderEngine->CreateObject(xml.GetString(), nullptr, object.GetAddressOf()),
            S_OK);
        return object;
    }

    ComPtr<CVideoPlaceConfig> scene;
    CVideoItem* item = nullptr;
    ComPtr<CVideoSource> source;
};

TEST_F(ItemScriptingTest, TheMoviesCallsAreAnsweredThroughTheControl) {
    FakePlayerControl* player = ConnectPlayer();
    source->volume = 80;
    source->keepaudio = 1;
    PlaylistEntry entry;
    const SourceTextParts parts = SplitSourceText(source->item);
    entry.file = parts.file;
    entry.second = parts.second;
    entry.volume = 50;
    source->playlist.push_back(entry);
    struct Case {
        std::u16string request;
        std::u16string answer;
    };
    const Case cases[] = {
        {Request(u"GetVolume"), u"<string>40</string>"},
        {Request(u"GetConfiguration"), u"<string>movie.swf*old</string>"},
        {Request(u"SetLocalProperty", {u"prop:volume", u"30"}), u"<true/>"},
        {Request(u"GetLocalProperty", {u"prop:volume"}), u"<string>30</string>"},
        // A property the source does not have is refused.
        {Request(u"SetLocalProperty", {u"nosuchproperty", u"1"}), u"<false/>"},
        // An empty key changes nothing and answers nothing.
        {Request(u"SetLocalProperty", {u"", u"1"}), u"<undefined/>"},
        {Request(u"GetLocalProperty", {u""}), u"<undefined/>"},
        // Names are exact; no name and unknown names answer nothing.
        {Request(u"getvolume"), u"<undefined/>"},
        {u"<invoke returntype=\"xml\"><arguments/></invoke>", u"<undefined/>"},
        {Request(u"SetRenderParams", {u"&lt;params width=\"640\" height=\"360\"/&gt;"}),
         u"<undefined/>"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(player->FireCall(row.request), S_OK) << Narrow(CString(row.request));
        EXPECT_EQ(player->LastAnswer(), row.answer) << Narrow(CString(row.request));
    }
    EXPECT_EQ(source->volume, 30);
    source->mute = 1;
    ASSERT_EQ(player->FireCall(Request(u"GetVolume")), S_OK);
    EXPECT_EQ(player->LastAnswer(), u"<string>0</string>");
}

TEST_F(ItemScriptingTest, AnswersCarryTheirTextEscapedAndBadRequestsFail) {
    FakePlayerControl* player = ConnectPlayer();
    source->item = u"a<b&c.swf";
    ASSERT_EQ(player->FireCall(Request(u"GetConfiguration")), S_OK);
    EXPECT_EQ(player->LastAnswer(), u"<string>a&lt;b&amp;c.swf</string>");
    // A request that is no XML fails, with "<undefined/>" set before.
    const std::size_t before = player->answers.size();
    EXPECT_TRUE(FAILED(player->FireCall(u"<invoke name=")));
    EXPECT_EQ(player->answers.size(), before + 1);
    EXPECT_EQ(player->LastAnswer(), u"<undefined/>");
    // So does a parameters text that is no XML.
    EXPECT_TRUE(FAILED(player->FireCall(Request(u"SetParams", {u"&lt;unclosed"}))));
}

TEST_F(ItemScriptingTest, TheConfigurationFollowsTheFirstStarAfterTheFirstCharacter) {
    FakePlayerControl* player = ConnectPlayer();
    struct Case {
        const char16_t* text;
        const char16_t* configuration;
        const char16_t* after;
    };
    const Case cases[] = {
        {u"movie.swf*old", u"cfg", u"movie.swf*cfg"},
        {u"movie.swf*old", u"", u"movie.swf"},
        {u"movie.swf", u"cfg", u"movie.swf*cfg"},
        {u"*movie.swf", u"cfg", u"*movie.swf*cfg"},  // a leading '*' is not cut
    };
    for (const Case& row : cases) {
        source->item = row.text;
        ASSERT_EQ(player->FireCall(Request(u"SetConfiguration", {row.configuration})), S_OK);
        EXPECT_EQ(source->item, row.after) << Narrow(CString(row.text));
        EXPECT_EQ(player->LastAnswer(), u"<undefined/>");
    }
}

TEST_F(ItemScriptingTest, TheRenderSizeIsTakenOnlyWithAnEngineObject) {
    using Size = std::pair<LONG, LONG>;
    FakePlayerControl* player = ConnectPlayer();
    const auto SetSize = [&](const std::u16string& width, const std::u16string& height) {
        EXPECT_EQ(player->FireCall(Request(u"SetRenderParams",
                                           {u"&lt;p&gt;&lt;params width=\"" + width +
                                            u"\" height=\"" + height + u"\"/&gt;&lt;/p&gt;"})),
                  S_OK);
        return Size(source->pageRenderSize.cx, source->pageRenderSize.cy);
    };
    // Without an engine object nothing changes.
    EXPECT_EQ(SetSize(u"640", u"360"), Size(0, 0));
    source->renderObject = CreatePage();
    EXPECT_EQ(SetSize(u"640", u"360"), Size(640, 360));
    EXPECT_EQ(SetSize(u"0", u"300"), Size(0, 0));
    // However much a movie asks for, the engine draws at most its largest side.
    EXPECT_EQ(SetSize(u"100000", u"200"), Size(kMaxBrowserSourceRenderSide, 200));
}

TEST_F(ItemScriptingTest, MoviesReadNeitherHostStoreNorWriteTheClipboardAndLogOnlyTheName) {
    FakePlayerControl* player = ConnectPlayer();
    dialog.m_videoItemProperties.values[CString(u"shared")] = u"s3cret-shared";
    dialog.m_protectedProperties.values[CString(u"token")] = u"s3cret-token";
    dialog.CopyTextToClipboard(u"the user's text", CF_UNICODETEXT);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(player->FireCall(Request(u"GetGlobalProperty", {u"shared"})), S_OK);
    EXPECT_EQ(player->LastAnswer(), u"<undefined/>");
    ASSERT_EQ(player->FireCall(Request(u"GetProtectedProperty", {u"token"})), S_OK);
    EXPECT_EQ(player->LastAnswer(), u"<undefined/>");
    ASSERT_EQ(player->FireCall(Request(u"CopyToClipboard", {u"planted-text"})), S_OK);
    EXPECT_EQ(player->LastAnswer(), u"<false/>");
    ASSERT_EQ(player->FireCall(Request(u"SetLocalProperty", {u"prop:volume", u"s3cret-value"})),
              S_OK);
    ASSERT_EQ(player->FireCall(Request(u"GetVolume")), S_OK);  // not logged
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(dialog.GetClipboardText(CF_UNICODETEXT), u"the user's text");
    for (const char* name :
         {"GetGlobalProperty", "GetProtectedProperty", "CopyToClipboard", "SetLocalProperty"}) {
        EXPECT_NE(log.find(std::string("flash call ") + name), std::string::npos) << log;
    }
    EXPECT_EQ(log.find("GetVolume"), std::string::npos) << log;
    EXPECT_EQ(log.find("s3cret"), std::string::npos) << log;
    EXPECT_EQ(log.find("planted"), std::string::npos) << log;
}

TEST_F(ItemScriptingTest, AfterUnloadTheMovieReachesNothingAndTheStudioCallsItsFunctions) {
    FakePlayerControl* player = ConnectPlayer();
    const ComPtr<IDispatch> held(player);
    EXPECT_EQ(player->SinkCount(), 1u);
    CallFlashFunction(*source, u"<invoke name=\"SetConnectionChannel\"/>");
    EXPECT_EQ(player->calledFunctions,
              std::vector<std::u16string>{u"<invoke name=\"SetConnectionChannel\"/>"});
    source->Unload();
    EXPECT_EQ(player->SinkCount(), 0u);
    EXPECT_FALSE(source->itemScripting);
    CallFlashFunction(*source, u"<invoke name=\"Late\"/>");
    EXPECT_EQ(player->calledFunctions.size(), 1u);
}

TEST_F(ItemScriptingTest, OtherControlsGetNoScripting) {
    ComPtr<IUnknown> plain(static_cast<IUnknown*>(new ComObject<IUnknown>));
    EXPECT_EQ(ItemScripting::Connect(*source, plain.Get(), source->itemScripting), E_NOINTERFACE);
    EXPECT_FALSE(source->itemScripting);
}

// ---- the page's external object ----

class PageScriptingTest : public ItemScriptingTest {
protected:
    void SetUp() override {
        ItemScriptingTest::SetUp();
        source->item = u"page.html*abc";
        source->renderObject = CreatePage();
        ASSERT_EQ(
            ItemScripting::Connect(*source, source->renderObject.Get(), source->itemScripting),
            S_OK);
    }

    // window.external.name(arguments...) in the page; the result's text, number or flag.
    struct Answer {
        HRESULT status = E_FAIL;
        VARTYPE type = VT_EMPTY;
        std::u16string text;
        LONG number = 0;
    };
    Answer Call(const std::u16string& name, const std::vector<std::u16string>& arguments = {}) {
        VARIANT result;
        VariantInit(&result);
        Answer answer;
        answer.status = hooks->CallExternal(u"page", name, arguments, &result);
        answer.type = result.vt;
        if (result.vt == VT_BSTR && result.bstrVal != nullptr) {
            answer.text = result.bstrVal;
        } else if (result.vt == VT_I4) {
            answer.number = result.lVal;
        } else if (result.vt == VT_BOOL) {
            answer.number = result.boolVal == VARIANT_TRUE ? 1 : 0;
        }
        VariantClear(&result);
        return answer;
    }
};

TEST_F(PageScriptingTest, ThePagesMethodsAnswerAsVariants) {
    source->volume = 70;
    source->keepaudio = 1;
    const Answer configuration = Call(u"GetConfiguration");
    EXPECT_EQ(configuration.status, S_OK);
    EXPECT_EQ(configuration.text, u"abc");
    const Answer volume = Call(u"GetVolume");
    EXPECT_EQ(volume.type, VT_I4);
    EXPECT_EQ(volume.number, 70);
    // The page passes the value first, the key second.
    const Answer set = Call(u"SetLocalProperty", {u"25", u"prop:volume"});
    EXPECT_EQ(set.status, S_OK);
    EXPECT_EQ(set.type, VT_BOOL);
    EXPECT_EQ(set.number, 1);
    EXPECT_EQ(source->volume, 25);
    const Answer get = Call(u"GetLocalProperty", {u"prop:volume"});
    EXPECT_EQ(get.type, VT_BSTR);
    EXPECT_EQ(get.text, u"25");
    const Answer refused = Call(u"SetLocalProperty", {u"1", u"nosuchproperty"});
    EXPECT_EQ(refused.status, S_OK);
    EXPECT_EQ(refused.type, VT_BOOL);
    EXPECT_EQ(refused.number, 0);
    const Answer unknown = Call(u"GetLocalProperty", {u"nosuchproperty"});
    EXPECT_EQ(unknown.type, VT_BSTR);
    EXPECT_TRUE(unknown.text.empty());
    EXPECT_EQ(Call(u"SetRenderParams", {u"<p><params width=\"320\" height=\"180\"/></p>"}).number,
              1);
    EXPECT_EQ(source->pageRenderSize.cx, 320);
    EXPECT_TRUE(FAILED(Call(u"SetRenderParams", {u"<unclosed"}).status));
    EXPECT_EQ(Call(u"SetParams", {u"<options/>"}).number, 1);
    EXPECT_EQ(source->browserParams, u"<options/>");
    EXPECT_TRUE(FAILED(Call(u"SetParams", {u"<unclosed"}).status));
}

TEST_F(PageScriptingTest, TheConfigurationIsWhatFollowsTheStarOfAPageAddress) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"page.html*abc", u"abc"},  {u"page.html", u""},
        {u"<html>*abc</html>", u""},  // markup has no configuration
        {u"*page.html", u""},        {u"page.html*a*b", u"a*b"},
    };
    for (const auto& [text, configuration] : cases) {
        source->item = text;
        EXPECT_EQ(Call(u"GetConfiguration").text, configuration) << Narrow(CString(text));
    }
}

TEST_F(PageScriptingTest, PagesReadNoHostStoreAndDoNotWriteTheClipboard) {
    dialog.m_videoItemProperties.values[CString(u"shared")] = u"s3cret";
    dialog.m_protectedProperties.values[CString(u"token")] = u"s3cret";
    dialog.CopyTextToClipboard(u"the user's text", CF_UNICODETEXT);
    EXPECT_EQ(Call(u"GetGlobalProperty", {u"shared"}).status, E_ACCESSDENIED);
    EXPECT_EQ(Call(u"GetProtectedProperty", {u"token"}).status, E_ACCESSDENIED);
    EXPECT_EQ(Call(u"CopyToClipboard", {u"planted"}).status, E_ACCESSDENIED);
    EXPECT_EQ(dialog.GetClipboardText(CF_UNICODETEXT), u"the user's text");
}

TEST_F(PageScriptingTest, NamesAndArgumentsAreCheckedBeforeAnythingIsDone) {
    ComPtr<IDispatch> external;
    ASSERT_TRUE(source->itemScripting);
    external = ComPtr<IDispatch>(new CVideoItemWebBrowserCB(*source));
    std::u16string names[] = {u"GetVolume", u"Foo", u"SetParams"};
    LPOLESTR pointers[] = {names[0].data(), names[1].data(), names[2].data()};
    DISPID ids[3] = {};
    EXPECT_EQ(external->GetIDsOfNames(IID_NULL, pointers, 3, LOCALE_USER_DEFAULT, ids),
              DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    EXPECT_EQ(ids[2], 8);

    VARIANT number;
    number.vt = VT_I4;
    number.lVal = 3;
    VARIANT nullText;
    nullText.vt = VT_BSTR;
    nullText.bstrVal = nullptr;
    struct Case {
        DISPID id;
        WORD flags;
        std::vector<VARIANT> arguments;
        HRESULT expected;
    };
    const Case cases[] = {
        {3, DISPATCH_METHOD, {}, E_INVALIDARG},
        {3, DISPATCH_METHOD, {number}, E_INVALIDARG},
        {3, DISPATCH_METHOD, {nullText}, E_INVALIDARG},
        {2, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND},
        {10, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
    };
    for (const Case& row : cases) {
        std::vector<VARIANT> arguments = row.arguments;
        DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
        VARIANT result;
        result.vt = VT_I4;
        result.lVal = 99;  // left untouched by a refused call
        EXPECT_EQ(external->Invoke(row.id, IID_NULL, LOCALE_USER_DEFAULT, row.flags, &parameters,
                                   &result, nullptr, nullptr),
                  row.expected)
            << row.id;
        EXPECT_EQ(result.vt, VT_I4);
        EXPECT_EQ(result.lVal, 99);
    }
}

TEST_F(PageScriptingTest, AfterUnloadThePageHasNoExternalObject) {
    source->itemScripting.reset();
    EXPECT_EQ(hooks->CallExternal(u"page", u"GetVolume", {}, nullptr), E_FAIL);
}

}  // namespace source_item_scripting_test
