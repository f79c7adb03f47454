#include <gtest/gtest.h>

#include <string>

#include "items/render_description.h"
#include "platform/text/bstr.h"
#include "scenes/preview_window_test_support.h"

namespace {

using haldor::scenes::testing::PreviewWindowTest;
using haldor::scenes::testing::Text;

const std::u16string kHeader =
    u"\t<bitmapinfoheader biWidth=\"64\" biHeight=\"32\" biCompression=\"0\" biBitCount=\"0\" "
    u"/>\r\n\t<params composition=\"1\" msaasample=\"1\" msaaquality=\"0\" mlaa=\"\" "
    u"mipmaps=\"0\" />\r\n";

// The x guide around (0.25, 0.25)-(0.5, 0.75), its line on the target's right edge at 0.5: the
// frame is inset by one output pixel, the line is not moved, and 0.5 draws in the highlight
// colour.
const std::u16string kGuides =
    u"<object type=\"rect\" pos=\"9\" color=\"4294967295\" invisible=\"1\">\r\n"
    u"\t<pos x=\"2.656250000e-01\" y=\"2.812500000e-01\" cx=\"2.343750000e-01\" "
    u"cy=\"4.687500000e-01\" />\r\n</object>\r\n"
    u"<object type=\"line\" pos=\"9\" color=\"4294920959\" invisible=\"1\">\r\n"
    u"\t<pos x=\"5.000000000e-01\" y=\"0.000000000e+00\" cx=\"0.000000000e+00\" "
    u"cy=\"1.000000000e+00\" />\r\n</object>\r\n";

class WorkspaceXmlTest : public PreviewWindowTest {
protected:
    // Transition, noise and a snap guide: what a workspace carries with or without a scene.
    static void AddOverlays(CHaldorView& view) {
        view.m_transition->m_objectText = u"<object id=\"transition\" />\r\n";
        view.m_videoDlg->m_randomNoiseText = u"<object id=\"noise\" />\r\n";
        view.m_videoDlg->m_guideX = SnapGuide{1, RectF{0.25f, 0.25f, 0.5f, 0.75f}, 0.5f};
        view.m_videoDlg->ShowSnapGuides();
    }

    std::u16string Build(CVideoDlg& window) {
        CString text;
        CString header;
        EXPECT_EQ(window.BuildWorkspaceXml(text, header, 0, 0), S_OK);
        lastHeader = Text(header);
        return Text(text);
    }

    std::u16string lastHeader;
};

TEST_F(WorkspaceXmlTest, WithoutSceneCarriesOnlyTheOverlays) {
    CHaldorView& view = AddView(0, 0);
    AddOverlays(view);
    EXPECT_EQ(Build(*view.m_videoDlg),
              u"<object id=\"workspace-0\" type=\"scene\">\r\n<object id=\"transition\" />\r\n"
              u"<object id=\"noise\" />\r\n" +
                  kGuides + kHeader + u"</object>");
    EXPECT_EQ(lastHeader, kHeader);
}

TEST_F(WorkspaceXmlTest, WithSceneCarriesItemsInOrderThenFramesOfTheSelection) {
    CHaldorView& view = AddView(0, 0);
    AddOverlays(view);
    CVideoPlaceConfig& scene = AddScene();
    // Bound first: binding a scene with items brings their render texts up to date.
    view.m_videoDlg->SetScene(&scene);
    AddItem(scene, RectText("1"));
    CVideoItem& second = AddItem(scene, RectText("2"));
    second.GetPosRect() = RectF{0.25f, 0.25f, 0.75f, 0.75f};
    AddItem(scene, RectText("3"));
    view.m_videoDlg->m_selection.push_back(ComPtr<CVideoItem>(&second));

    // Hidden: editing frames never reach what outputs take.
    const CString frame = haldor::items::FormatRectObject(64, 32, RectF{0.25f, 0.25f, 0.75f, 0.75f},
                                                          true, false, 4294934656u);
    EXPECT_EQ(Build(*view.m_videoDlg),
              u"<object id=\"workspace-0\" type=\"scene\">\r\n" + RectText("1") + RectText("2") +
                  RectText("3") + Text(frame) +
                  u"<object id=\"transition\" />\r\n<object id=\"noise\" />\r\n" + kGuides +
                  kHeader + u"</object>");
}

TEST_F(WorkspaceXmlTest, ScaledWorkspaceTakesRenderLineFramesAndGuides) {
    CHaldorView& view = AddView(0, 0);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    CVideoDlg& window = *view.m_videoDlg;
    AddOverlays(view);
    CVideoPlaceConfig& scene = AddScene();
    window.SetScene(&scene);
    CVideoItem& item = AddItem(scene, RectText("1"));
    window.m_selection.push_back(ComPtr<CVideoItem>(&item));

    // Drawn into the window itself: the render line closes the header.
    const std::u16string direct = Build(window);
    EXPECT_NE(direct.find(u"<render left=\"0\" top=\"0\""), std::u16string::npos);
    EXPECT_TRUE(lastHeader.starts_with(kHeader) && lastHeader.size() > kHeader.size());

    ASSERT_EQ(dialog.m_renderEngine->CreateObject(
                  u"<object id=\"workspace-scaled-0\" type=\"scene\" />", nullptr,
                  window.m_scaledWorkspace.ReleaseAndGetAddressOf()),
              S_OK);
    EXPECT_EQ(Build(window), u"<object id=\"workspace-0\" type=\"scene\">\r\n" + RectText("1") +
                                 u"<object id=\"transition\" />\r\n<object id=\"noise\" />\r\n" +
                                 kHeader + u"</object>");
    EXPECT_EQ(lastHeader, kHeader);
}

// A registered program view: its workspace and watermark layer exist with their headers.
class WorkspaceProtocolTest : public WorkspaceXmlTest {
protected:
    void SetUp() override {
        WorkspaceXmlTest::SetUp();
        view = &AddView(0, 0);
        ASSERT_TRUE(CreateWindowOf(*view, parent));
        ASSERT_TRUE(view->m_videoDlg->m_workspace);
        ASSERT_TRUE(view->m_videoDlg->m_watermarkLayer);
        hooks->Journal().Clear();
    }

    // "Update" and "SetText" calls on one object, as "operation argument-name".
    std::vector<std::string> CallsOn(const std::string& object) {
        std::vector<std::string> calls;
        for (const JournalEntry& entry : EntriesOf(object)) {
            calls.push_back(entry.operation + " " + entry.arguments.substr(0, 7));
        }
        return calls;
    }

    static std::u16string Opt(IRenderObject* object) {
        BSTR text = nullptr;
        EXPECT_EQ(object->GetTextProperty(u"opt", &text), S_OK);
        std::u16string value = text != nullptr ? std::u16string(text) : std::u16string();
        SysFreeString(text);
        return value;
    }

    CHaldorView* view = nullptr;
};

TEST_F(WorkspaceProtocolTest, SetUpStoresEachObjectsHeaderInOpt) {
    CString text;
    CString header;
    ASSERT_EQ(view->m_videoDlg->BuildWorkspaceXml(text, header, 0, 0), S_OK);
    EXPECT_EQ(Opt(view->m_videoDlg->m_workspace.Get()), Text(header));
    ASSERT_EQ(view->m_videoDlg->BuildWatermarkXml(text, header, 0, 0), S_OK);
    EXPECT_EQ(Opt(view->m_videoDlg->m_watermarkLayer.Get()), Text(header));
}

TEST_F(WorkspaceProtocolTest, ItemChangeSendsOnlyTheChildren) {
    CVideoPlaceConfig& scene = AddScene();
    view->m_videoDlg->SetScene(&scene);
    AddItem(scene, RectText("4278190335"));

    EXPECT_EQ(view->m_videoDlg->RebuildWorkspace(), S_OK);
    EXPECT_EQ(CallsOn("workspace-0"), std::vector<std::string>{"SetText objects"});
    EXPECT_EQ(CallsOn("workspace_wm-0"), std::vector<std::string>{"SetText objects"});

    hooks->Journal().Clear();
    EXPECT_EQ(view->m_videoDlg->UpdateObjects(), S_OK);
    EXPECT_EQ(CallsOn("workspace-0"), std::vector<std::string>{"SetText objects"});
    EXPECT_EQ(hooks->Journal().CountOf("Update"), 0u);
    EXPECT_EQ(hooks->Journal().CountOf("CreateObject"), 0u);
}

TEST_F(WorkspaceProtocolTest, HeaderChangeRebuildsTheObject) {
    struct Case {
        const char* name;
        void (*change)(CSettings&);
        std::vector<std::string> layerCalls;
    };
    const Case cases[] = {
        {"msaa",
         [](CSettings& s) {
             s.m_msaa = {4, 2};
         },
         {"SetText objects"}},
        {"output size",
         [](CSettings& s) { s.m_outputWidth = 128; },
         {"Update <object", "SetText opt=\t<b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hooks->Journal().Clear();
        c.change(dialog.m_settings);
        EXPECT_EQ(view->m_videoDlg->RebuildWorkspace(), S_OK);
        EXPECT_EQ(CallsOn("workspace-0"),
                  (std::vector<std::string>{"Update <object", "SetText opt=\t<b"}));
        EXPECT_EQ(CallsOn("workspace_wm-0"), c.layerCalls);
        // The new header is remembered: the next rebuild sends the children only.
        hooks->Journal().Clear();
        EXPECT_EQ(view->m_videoDlg->RebuildWorkspace(), S_OK);
        EXPECT_EQ(CallsOn("workspace-0"), std::vector<std::string>{"SetText objects"});
    }
    EXPECT_EQ(hooks->Value(u"workspace-0", u"bitmapinfoheader\\biWidth"), u"128");
    EXPECT_EQ(hooks->Value(u"workspace-0", u"params\\msaasample"), u"4");
}

TEST_F(WorkspaceProtocolTest, PutObjectsPropertyReachesTheWorkspace) {
    EXPECT_EQ(view->m_videoDlg->PutObjectsProperty(u"objectpsregs:transition", u"0,1,2,3,4"), S_OK);
    EXPECT_EQ(CallsOn("workspace-0"), std::vector<std::string>{"SetText objectp"});
}

TEST_F(WorkspaceXmlTest, UnregisteredWindowAnswersUnexpected) {
    CHaldorView& view = AddView(1, 0);
    ASSERT_TRUE(CreateWindowOf(view, parent));
    CVideoDlg& window = *view.m_videoDlg;
    EXPECT_FALSE(window.m_workspace);
    EXPECT_FALSE(hooks->Description(u"workspace-1").has_value());
    EXPECT_EQ(window.RebuildWorkspace(), E_UNEXPECTED);
    EXPECT_EQ(window.UpdateObjects(), E_UNEXPECTED);
    EXPECT_EQ(window.PutObjectsProperty(u"objectpsregs:transition", u""), E_UNEXPECTED);
    EXPECT_EQ(hooks->Journal().CountOf("SetText"), 0u);
}

}  // namespace
