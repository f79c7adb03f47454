#include "control/automation/external_workspace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "control/automation/duplication_context.h"
#include "control/automation/duplication_context_internal.h"
#include "engines/render/stub_render_engine_test_support.h"
#include "items/video_item.h"
#include "platform/ui/window_functions.h"
#include "scenes/render_view_test_support.h"
#include "scenes/scene_test_support.h"
#include "scenes/video_dlg.h"

namespace {

std::string DescriptionText(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Passes every object on to the real engine and keeps the texts the objects were made from.
class RecordingEngine : public haldor::testing::StubRenderEngine {
public:
    HRESULT CreateObject(const WCHAR* xml, const BYTE* data, IRenderObject** object) override {
        texts.emplace_back(xml);
        return failure != S_OK ? failure : inner->CreateObject(xml, data, object);
    }

    ComPtr<IRenderEngine> inner;
    std::vector<std::u16string> texts;
    HRESULT failure = S_OK;
};

// Two views showing listed scenes 0 and 1; scene 0 holds three items.
class ExternalWorkspaceTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        for (int number = 0; number < 2; ++number) {
            scenes[number] = NewScene(true);
            CHaldorView& view = render_thread_testing::AddView(dialog);
            view.m_currentSceneRef.number = number;
        }
        for (int position = 0; position < 3; ++position) {
            items.push_back(AddItem(*scenes[0]));
        }
        recorder = new RecordingEngine();
        recorder->inner = dialog.m_renderEngine;
        dialog.m_renderEngine = recorder;
    }
    void TearDown() override {
        dialog.m_renderEngine = recorder->inner;
        recorder.Reset();
        items.clear();
        for (ComPtr<CVideoPlaceConfig>& scene : scenes) {
            scene.Reset();
        }
        SceneUsersTest::TearDown();
    }

    HRESULT Make(const std::u16string& description, ComPtr<CDuplicationCtx>& context) {
        return CreateExternalWorkspace(dialog, CString(description),
                                       context.ReleaseAndGetAddressOf());
    }

    // The text of the copy made last, with its fresh id replaced by "dup-ID".
    std::u16string LastText() const {
        if (recorder->texts.empty()) {
            return u"";
        }
        std::u16string text = recorder->texts.back();
        const std::size_t id = text.find(u"\"dup-");
        const std::size_t end = text.find(u'"', id + 1);
        return id == std::u16string::npos ? text : text.replace(id + 5, end - id - 5, u"ID");
    }

    // The id of the copy made last.
    std::u16string CopyId(CDuplicationCtx&) const {
        const std::u16string& text = recorder->texts.back();
        const std::size_t id = text.find(u"\"dup-") + 1;
        return text.substr(id, text.find(u'"', id) - id);
    }

    ComPtr<CVideoPlaceConfig> scenes[2];
    std::vector<CVideoItem*> items;
    ComPtr<RecordingEngine> recorder;
};

constexpr char16_t kHeader[] =
    u"<object id=\"dup-ID\" type=\"scene\">\r\n"
    u"\t<bitmapinfoheader biWidth=\"640\" biHeight=\"360\" biCompression=\"0\" biBitCount=\"0\" "
    u"argb=\"0\" premul=\"0\" />\r\n"
    u"\t<params composition=\"0\" sceneftime=\"0\" />\r\n";

std::u16string Child(const std::u16string& id, const std::u16string& inner = u"") {
    return u"\t<object id=\"" + id +
           u"\" pos=\"9\" color=\"4294967295\" mipmap=\"0\">\r\n"
           u"\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n" +
           inner + u"\t</object>\r\n";
}

TEST_F(ExternalWorkspaceTest, ACopyDrawnIntoAWindowOrASharedTextureIsDescribedExactly) {
    const HWND window = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 320, 200, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const std::string number = std::to_string(reinterpret_cast<INT_PTR>(window));
    const std::u16string handle(number.begin(), number.end());
    const std::u16string render =
        u"<render left=\"0\" top=\"0\" right=\"320\" bottom=\"200\" hwnd=\"" + handle +
        u"\" mode=\"0\" fit=\"1\" />\r\n";
    struct Case {
        std::u16string description;
        std::u16string text;
    };
    const std::vector<Case> cases{
        {u"dupworkspace:1,640,360&hwnd:" + handle + u"&fitwnd:1",
         kHeader + Child(u"workspace-1") + render + u"</object>"},
        // A shared texture takes the place of fitting to the window.
        {u"dupworkspace:1,640,360&hwnd:" + handle + u"&fitwnd:1&d3dhandle:5",
         kHeader + Child(u"workspace-1") +
             u"<render left=\"0\" top=\"0\" right=\"320\" bottom=\"200\" hwnd=\"" + handle +
             u"\" mode=\"0\" fit=\"0\" />\r\n<data filename=\"targethandle:5\" />\r\n</object>"},
        {u"dupworkspace_wm,640,360&d3dhandle: 0x10 , 0x1",
         kHeader + Child(u"workspace_wm-0") +
             u"<data filename=\"targethandle:4294967312\" />\r\n</object>"},
        // A handle that names no window draws nowhere; a later option replaces an earlier one.
        {u"dupworkspace,640,360&hwnd:123456789&mipmap:0&mipmap:1",
         kHeader +
             std::u16string(u"\t<object id=\"workspace-0\" pos=\"9\" color=\"4294967295\" "
                            u"mipmap=\"1\">\r\n\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n"
                            u"\t</object>\r\n</object>")},
    };
    for (const Case& test : cases) {
        ComPtr<CDuplicationCtx> context;
        ASSERT_EQ(Make(test.description, context), S_OK) << DescriptionText(test.description);
        EXPECT_EQ(LastText(), test.text) << DescriptionText(test.description);
        EXPECT_TRUE(Exists(CString(CopyId(*context))));
    }
    DestroyWindow(window);
}

TEST_F(ExternalWorkspaceTest, PictureOptionsReachTheHeaderAndTheChild) {
    struct Case {
        std::u16string description;
        std::u16string header;
        bool shader;
    };
    const std::vector<Case> cases{
        {u"dupworkspace,64,36,400000,844715353&premul:1&argb:4294967295",
         u"\t<bitmapinfoheader biWidth=\"64\" biHeight=\"36\" biCompression=\"844715353\" "
         u"biBitCount=\"0\" argb=\"4294967295\" premul=\"1\" />\r\n"
         u"\t<params composition=\"0\" sceneftime=\"400000\" />\r\n",
         true},
        // Composition switches premultiplying off, in the header and in the child alike.
        {u"dupworkspace,64,36&compose:1&premul:1",
         u"\t<bitmapinfoheader biWidth=\"64\" biHeight=\"36\" biCompression=\"0\" "
         u"biBitCount=\"0\" argb=\"0\" premul=\"0\" />\r\n"
         u"\t<params composition=\"1\" sceneftime=\"0\" />\r\n",
         false},
    };
    for (const Case& test : cases) {
        ComPtr<CDuplicationCtx> context;
        ASSERT_EQ(Make(test.description, context), S_OK) << DescriptionText(test.description);
        const std::u16string text = LastText();
        EXPECT_NE(text.find(test.header), std::u16string::npos) << DescriptionText(text);
        EXPECT_EQ(text.find(u"<pixshader text=\"internal:premulalpha\" />") != std::u16string::npos,
                  test.shader)
            << DescriptionText(text);
    }
}

TEST_F(ExternalWorkspaceTest, MalformedDescriptionsAreRefusedAndNothingIsMade) {
    for (const std::u16string description :
         {u"dupworkspace,640", u"dupworkspace,0,360", u"dupworkspace,640,-1",
          u"dupworkspace,16385,16", u"dupworkspace,16384,16384", u"dupworkspace:-1,64,36",
          u"dupworkspace:2,64,36", u"dupvideoitem:0:3,64,36", u"dupvideoitem:5:0,64,36",
          u"dupvideoitem:{00000000-0000-0000-0000-000000000001},64,36", u"dupvideoitem,64,36",
          u"dupvideosource:0,64,36", u"dupscene,64,36"}) {
        ComPtr<CDuplicationCtx> context;
        EXPECT_EQ(Make(description, context), E_INVALIDARG) << DescriptionText(description);
        EXPECT_FALSE(context);
    }
    ComPtr<CDuplicationCtx> context;
    EXPECT_EQ(Make(u"dupscene:7,64,36", context), E_INVALIDARG) << "the lookup's own failure";
    EXPECT_EQ(Make(u"dupscene:-1,64,36", context), E_FAIL) << "a reference to no scene";
    EXPECT_TRUE(recorder->texts.empty());
    EXPECT_EQ(CreateExternalWorkspace(dialog, CString(u"dupworkspace,64,36"), nullptr), E_POINTER);

    // The engine's refusal is the caller's, and no item keeps a listener for a copy never made.
    items[1]->placementText = u"<object id=\"obj-1\"/>";
    recorder->failure = E_OUTOFMEMORY;
    EXPECT_EQ(Make(u"dupvideoitem:0:1,64,36", context), E_OUTOFMEMORY);
    EXPECT_FALSE(context);
    EXPECT_TRUE(items[1]->frameCallbacks.empty());
}

// An item's copy shows the item's own object at full frame and follows its changes until the
// client lets go.
TEST_F(ExternalWorkspaceTest, AnItemCopyFollowsTheItemUntilItsContextGoes) {
    items[2]->placementText =
        u"<object id=\"obj-a\" pos=\"1\"><pos x=\"0.5\" y=\"0.25\" cx=\"0.2\" cy=\"0.2\"/>"
        u"<pixshader text=\"{cc}\"/></object><object id=\"obj-b\"/>";
    ComPtr<CDuplicationCtx> context;
    ASSERT_EQ(Make(u"dupvideoitem:0:2,64,36&mipmap:1", context), S_OK);
    const std::u16string id = CopyId(*context);
    EXPECT_EQ(hooks->Value(id, u"object 0\\id"), u"obj-a");
    EXPECT_EQ(hooks->Value(id, u"object 0\\pos\\x"), u"0");
    EXPECT_EQ(hooks->Value(id, u"object 0\\pos\\cx"), u"1");
    EXPECT_EQ(hooks->Value(id, u"object 0\\sizealign"), u"0");
    EXPECT_EQ(hooks->Value(id, u"object 0\\mipmap"), u"1");
    EXPECT_EQ(hooks->Value(id, u"object 0\\pixshader\\text"), u"{cc}");
    EXPECT_EQ(hooks->Value(id, u"object 1\\id"), std::nullopt) << "only the first object";
    ASSERT_EQ(items[2]->frameCallbacks.size(), 1u);

    items[2]->placementText = u"<object id=\"obj-c\"><pos x=\"0.1\"/></object>";
    items[2]->DispatchFrameCallbacks();
    EXPECT_EQ(hooks->Value(id, u"object 0\\id"), u"obj-c");
    EXPECT_EQ(hooks->Value(id, u"object 0\\pos\\x"), u"0");
    // A text that is no object leaves the picture and keeps the listener.
    items[2]->placementText = u"<object id=";
    items[2]->DispatchFrameCallbacks();
    EXPECT_EQ(hooks->Value(id, u"object 0\\id"), u"obj-c");
    EXPECT_EQ(items[2]->frameCallbacks.size(), 1u);

    context.Reset();
    EXPECT_FALSE(Exists(CString(id)));
    items[2]->placementText = u"<object id=\"obj-d\"/>";
    items[2]->DispatchFrameCallbacks();
    EXPECT_TRUE(items[2]->frameCallbacks.empty()) << "a disconnected copy is dropped";
}

TEST_F(ExternalWorkspaceTest, ASourceCopyFollowsTheSourcesObjectId) {
    items[0]->source->objectId = u"obj-src&1";
    ComPtr<CDuplicationCtx> context;
    const CString path = CString(u"dupvideosource:") + Braced(items[0]->id) + u",64,36";
    ASSERT_EQ(Make(std::u16string(path.GetString()), context), S_OK);
    EXPECT_EQ(LastText(), std::u16string(u"<object id=\"dup-ID\" type=\"scene\">\r\n"
                                         u"\t<bitmapinfoheader biWidth=\"64\" biHeight=\"36\" "
                                         u"biCompression=\"0\" biBitCount=\"0\" argb=\"0\" "
                                         u"premul=\"0\" />\r\n"
                                         u"\t<params composition=\"0\" sceneftime=\"0\" />\r\n") +
                              Child(u"obj-src&amp;1") + u"</object>");
    ASSERT_EQ(items[0]->source->duplicationCallbacks.size(), 1u);
    const ComPtr<IVideoSourceDuplicationCB> listener =
        items[0]->source->duplicationCallbacks.front();
    EXPECT_EQ(listener->OnSourceDuplicated(CString(u"obj-rot"), items[0]->source.Get()), S_OK);
    EXPECT_EQ(hooks->Value(CopyId(*context), u"object 0\\id"), u"obj-rot");
    context.Reset();
    EXPECT_EQ(listener->OnSourceDuplicated(CString(u"obj-rot2"), items[0]->source.Get()),
              RPC_E_DISCONNECTED);
}

TEST_F(ExternalWorkspaceTest, ASceneCopyHoldsTheSceneWhileItLives) {
    const INT hiddenBefore = scenes[1]->hiddenUses;
    ComPtr<CDuplicationCtx> context;
    ASSERT_EQ(Make(u"dupscene:1,64,36", context), S_OK);
    EXPECT_NE(LastText().find(Child(std::u16string(scenes[1]->GetEngineId().GetString()))),
              std::u16string::npos)
        << DescriptionText(LastText());
    EXPECT_EQ(scenes[1]->hiddenUses, hiddenBefore + 1);
    context.Reset();
    EXPECT_EQ(scenes[1]->hiddenUses, hiddenBefore);
}

// A remixed copy draws the view's own remix of that size, which goes with the copy.
TEST_F(ExternalWorkspaceTest, ARemixedCopyKeepsItsRemixAsLongAsItLives) {
    ComPtr<CDuplicationCtx> context;
    ASSERT_EQ(Make(u"dupworkspace_wm:1,64,36,400000&remix:1", context), S_OK);
    const CString remix(u"workspace-remix-id:1-w:64-h:36-ft:400000-c:0-wm:1");
    EXPECT_NE(LastText().find(Child(std::u16string(remix.GetString()))), std::u16string::npos)
        << DescriptionText(LastText());
    EXPECT_TRUE(Exists(remix));
    context.Reset();
    EXPECT_FALSE(Exists(remix));
}

// The client reaches the copy's picture through its context.
TEST_F(ExternalWorkspaceTest, TheContextAnswersForTheCopysSceneObject) {
    ComPtr<CDuplicationCtx> context;
    ASSERT_EQ(Make(u"dupworkspace,64,36", context), S_OK);
    ComPtr<IRenderObject> copy;
    ASSERT_EQ(static_cast<IUnknown*>(context.Get())
                  ->QueryInterface(IRenderObject::iid.value,
                                   reinterpret_cast<void**>(copy.GetAddressOf())),
              S_OK);
    EXPECT_EQ(copy.Get(), context->m_internal->Target().Get());
}

// A crafted description of many fields and options is read in one pass.
TEST_F(ExternalWorkspaceTest, AHugeDescriptionIsReadInOnePass) {
    std::u16string description = u"dupworkspace,64,36";
    for (int i = 0; i < 200000; ++i) {
        description += u",1";
    }
    for (int i = 0; i < 200000; ++i) {
        description += u"&argb:" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    }
    ComPtr<CDuplicationCtx> context;
    ASSERT_EQ(Make(description, context), S_OK);
    EXPECT_NE(LastText().find(u"argb=\"9\""), std::u16string::npos);
}

}  // namespace
