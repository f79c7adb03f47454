#include "control/automation/dialog_object_ids.h"

#include <gtest/gtest.h>

#include <string>

#include "app/main_dialog.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/haldor_video_item.h"
#include "control/automation/video_item_object_test_support.h"
#include "engines/companions/companion_interfaces.h"
#include "engines/mediagraph/media_graph.h"
#include "outputs/haldor_watermark.h"
#include "platform/com/com_test_objects.h"
#include "scenes/render_view_test_support.h"
#include "scenes/scene_test_support.h"
#include "scenes/video_dlg.h"

namespace {

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

// Two views showing listed scenes 0 and 1, each with its workspace and watermark layer.
class DialogObjectIdsTest : public SceneUsersTest {
protected:
    void SetUp() override {
        SceneUsersTest::SetUp();
        for (int number = 0; number < 2; ++number) {
            scenes[number] = NewScene(true);
            CHaldorView& view = render_thread_testing::AddView(dialog);
            view.m_currentSceneRef.number = number;
            workspaces[number] = NewObject(u"ws-" + std::u16string(1, u'0' + number));
            layers[number] = NewObject(u"wm-" + std::u16string(1, u'0' + number));
            view.m_videoDlg->m_workspace = workspaces[number];
            view.m_videoDlg->m_watermarkLayer = layers[number];
        }
    }
    void TearDown() override {
        for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
            view->m_videoDlg->m_workspace.Reset();
            view->m_videoDlg->m_watermarkLayer.Reset();
            view->m_videoDlg->m_htmlOverlayItem.Reset();
        }
        for (ComPtr<IRenderObject>& object : workspaces) {
            object.Reset();
        }
        for (ComPtr<IRenderObject>& object : layers) {
            object.Reset();
        }
        for (ComPtr<CVideoPlaceConfig>& scene : scenes) {
            scene.Reset();
        }
        SceneUsersTest::TearDown();
    }

    ComPtr<IRenderObject> NewObject(const std::u16string& id) {
        ComPtr<IRenderObject> object;
        const std::u16string xml = u"<object id=\"" + id + u"\" type=\"scene\"/>";
        EXPECT_EQ(dialog.m_renderEngine->CreateObject(xml.c_str(), nullptr, object.GetAddressOf()),
                  S_OK);
        return object;
    }

    HRESULT Get(const std::u16string& id, ComPtr<IUnknown>& object) {
        return GetDialogObjectById(dialog, id.c_str(), nullptr, object.ReleaseAndGetAddressOf());
    }

    ComPtr<CVideoPlaceConfig> scenes[2];
    ComPtr<IRenderObject> workspaces[2];
    ComPtr<IRenderObject> layers[2];
};

TEST_F(DialogObjectIdsTest, ViewObjectsAreFoundByIndexInAnyLetterCase) {
    struct Case {
        std::u16string id;
        HRESULT expected;
        IRenderObject* object;
    };
    const Case cases[] = {
        {u"workspace", S_OK, workspaces[0].Get()},
        {u"WORKSPACE:1", S_OK, workspaces[1].Get()},
        {u"Workspace_WM:1", S_OK, layers[1].Get()},
        {u"workspace_wm", S_OK, layers[0].Get()},
        {u"workspace:abc", S_OK, workspaces[0].Get()},  // no number reads as 0
        {u"workspace:2", E_INVALIDARG, nullptr},
        {u"workspace:-1", E_INVALIDARG, nullptr},
        {u"workspace_wm:2", E_INVALIDARG, nullptr},
        {u"workspace1", E_INVALIDARG, nullptr},
        {u"mixerengine", S_OK, nullptr},
        {u"nothing", E_INVALIDARG, nullptr},
    };
    for (const Case& c : cases) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(Get(c.id, object), c.expected) << Narrow(c.id);
        if (c.object != nullptr) {
            EXPECT_EQ(object.Get(), static_cast<IUnknown*>(c.object)) << Narrow(c.id);
        }
    }
    ComPtr<IUnknown> engine;
    ASSERT_EQ(Get(u"MixerEngine", engine), S_OK);
    EXPECT_EQ(engine.Get(), static_cast<IUnknown*>(dialog.m_renderEngine.Get()));

    // An object a view does not hold is handed out as none.
    dialog.m_views[1]->m_videoDlg->m_watermarkLayer.Reset();
    ComPtr<IUnknown> none;
    EXPECT_EQ(Get(u"workspace_wm:1", none), S_OK);
    EXPECT_FALSE(none);
    IUnknown* untouched = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(GetDialogObjectById(dialog, u"workspace:9", nullptr, &untouched), E_INVALIDARG);
    EXPECT_EQ(untouched, reinterpret_cast<IUnknown*>(0x1));
}

TEST_F(DialogObjectIdsTest, ItemPathsFindItemsByIdOrPosition) {
    CVideoItem* items[3] = {AddItem(*scenes[0]), AddItem(*scenes[0]), AddItem(*scenes[0])};
    CVideoItem* elsewhere = AddItem(*scenes[1]);
    const std::u16string second(Braced(items[1]->id).GetString());
    std::u16string lower = second;
    for (char16_t& unit : lower) {
        unit = unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
    }
    struct Case {
        std::u16string id;
        CVideoItem* found;  // none: E_INVALIDARG
    };
    const Case cases[] = {
        {u"videoitem:" + second, items[1]},
        {u"VideoItem:0:" + second, items[1]},
        {u"videoitem:0:" + lower, items[1]},
        {u"videoitem:1:" + second, nullptr},  // not in view 1's scene
        {u"videoitem:" + std::u16string(Braced(elsewhere->id).GetString()), elsewhere},
        {u"videoitem:0:0", items[0]},
        {u"videoitem:0:2", items[2]},
        {u"videoitem:0: 2", items[2]},
        {u"videoitem:1:0", elsewhere},
        {u"videoitem:0:3", nullptr},
        {u"videoitem:0:-1", nullptr},
        {u"videoitem:0:x", nullptr},
        {u"videoitem:0:", nullptr},
        {u"videoitem:0", nullptr},
        {u"videoitem:", nullptr},
        {u"videoitem:2:0", nullptr},
        {u"videoitem:-1:0", nullptr},
        {u"videoitem:{00000000-0000-0000-0000-000000000001}", nullptr},
    };
    for (const Case& c : cases) {
        ComPtr<IUnknown> object;
        const HRESULT hr = Get(c.id, object);
        if (c.found == nullptr) {
            EXPECT_EQ(hr, E_INVALIDARG) << Narrow(c.id);
            continue;
        }
        ASSERT_EQ(hr, S_OK) << Narrow(c.id);
        EXPECT_EQ(WrappedItemId(object.Get()), std::u16string(Braced(c.found->id).GetString()))
            << Narrow(c.id);
    }
}

TEST_F(DialogObjectIdsTest, HugeIdsFromAClientAreRefusedInOnePass) {
    AddItem(*scenes[0]);
    const std::size_t size = std::size_t{1} << 20;
    const std::u16string ids[] = {
        u"videoitem:0:" + std::u16string(size, u':'),
        u"videoitem:" + std::u16string(size, u'1') + u":0",
        u"videoitem:0:" + std::u16string(size, u'9'),
        u"videoitem:{" + std::u16string(size, u'A') + u"}",
        u"workspace:" + std::u16string(size, u'7'),
    };
    for (const std::u16string& id : ids) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(Get(id, object), E_INVALIDARG) << Narrow(id.substr(0, 16));
    }
}

TEST_F(DialogObjectIdsTest, TheOverlayItemIsWrappedWhenViewZeroHasOne) {
    ComPtr<IUnknown> object;
    EXPECT_EQ(Get(u"htmloverlay", object), E_UNEXPECTED);
    CVideoItem* overlay = AddItem(*scenes[0]);
    dialog.m_views[0]->m_videoDlg->m_htmlOverlayItem = overlay;
    ASSERT_EQ(Get(u"HTMLOverlay", object), S_OK);
    EXPECT_EQ(WrappedItemId(object.Get()), std::u16string(Braced(overlay->id).GetString()));
}

TEST_F(DialogObjectIdsTest, OutputObjectsAreAskedByTheChannelAsWritten) {
    dialog.m_outputs[u"MainStream"].channelName = u"MainStream";
    struct Case {
        std::u16string id;
        HRESULT expected;
    };
    // The output exists but has no writer graph yet: E_UNEXPECTED; a channel written in
    // another case names no output.
    const Case cases[] = {
        {u"streamdrops:MainStream", E_UNEXPECTED}, {u"STREAMDROPS:MainStream", E_UNEXPECTED},
        {u"streamdrops:mainstream", E_INVALIDARG}, {u"StreamGraph:MainStream", E_UNEXPECTED},
        {u"streamgraph:MAINSTREAM", E_INVALIDARG}, {u"streamhwenc:MainStream", E_UNEXPECTED},
        {u"streamhwenc:Other", E_INVALIDARG},      {u"streamdrops", E_INVALIDARG},
    };
    for (const Case& c : cases) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(Get(c.id, object), c.expected) << Narrow(c.id);
    }
    dialog.m_outputs.clear();
}

TEST_F(DialogObjectIdsTest, AudioObjectsAndNewFiltersAndCopies) {
    ComPtr<IUnknown> object;
    // Every id that begins with the microphone graph's name, held as the dialog holds it.
    ASSERT_EQ(RegisterMediaGraphClasses(), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_JXMediaGraph, nullptr, CLSCTX_ALL, uuidof<IJXMediaGraph>(),
                               reinterpret_cast<void**>(dialog.m_microphoneGraph.GetAddressOf())),
              S_OK);
    for (const std::u16string id : {u"audiosourcegraph", u"AudioSourceGraph:anything"}) {
        ASSERT_EQ(Get(id, object), S_OK) << Narrow(id);
        EXPECT_EQ(object.Get(), static_cast<IUnknown*>(dialog.m_microphoneGraph.Get()));
    }
    EXPECT_EQ(Get(u"audiosource", object), E_INVALIDARG);
    dialog.m_microphoneGraph.Reset();
    EXPECT_EQ(Get(u"audiosourcegraph", object), S_OK);
    EXPECT_FALSE(object);
    EXPECT_EQ(Get(u"audioproxy:capture", object), S_OK);
    EXPECT_EQ(Get(u"audioproxy:other", object), E_INVALIDARG);

    ASSERT_EQ(Get(u"NewWMFilter", object), S_OK);
    ComPtr<IUnknown> second;
    ASSERT_EQ(Get(u"newwmfilter", second), S_OK);
    EXPECT_NE(object.Get(), second.Get());
    // The object is handed out through its filter face.
    EXPECT_NE(dynamic_cast<CHaldorWatermark*>(static_cast<IBaseFilter*>(object.Get())), nullptr);

    // A copy of a picture is handed out as its context, which holds the automation object and
    // answers for the copy's scene object.
    ComPtr<ICounter> automationObject(new CounterObject());
    ASSERT_EQ(GetDialogObjectById(dialog, u"DUPWORKSPACE:1,640,360", automationObject.Get(),
                                  object.ReleaseAndGetAddressOf()),
              S_OK);
    EXPECT_EQ(RefCount(automationObject.Get()), 2u);
    ComPtr<IRenderObject> copy;
    EXPECT_EQ(object->QueryInterface(IRenderObject::iid.value,
                                     reinterpret_cast<void**>(copy.GetAddressOf())),
              S_OK);
    copy.Reset();
    object.Reset();
    EXPECT_EQ(RefCount(automationObject.Get()), 1u);
    EXPECT_EQ(Get(u"dupscene:5,64,36", object), E_INVALIDARG);
}

// A stand-in audio proxy: only its identity matters here.
class FakeAudioProxy : public ComObject<IZorvicAudioProxy> {
public:
    HRESULT SetFormat(const WAVEFORMATEX*) override { return E_NOTIMPL; }
    HRESULT GetCustomSoundSource(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetSourceCustomAudio(IUnknown**) override { return E_NOTIMPL; }
    HRESULT GetRenderDevice(IUnknown**) override { return E_NOTIMPL; }
};

TEST(HaldorProxyEngineAccess, WithoutADialogOnlyWhatNeedsNoneWorks) {
    ComPtr<CHaldorProxy> proxy(new CHaldorProxy());
    ComPtr<IUnknown> object;
    EXPECT_EQ(proxy->get_VideoMixer(object.GetAddressOf()), E_UNEXPECTED);
    EXPECT_EQ(proxy->get_VideoMixerEngine(object.GetAddressOf()), E_UNEXPECTED);
    BSTR id = SysAllocString(u"workspace:0");
    EXPECT_EQ(proxy->get_Interface(id, object.GetAddressOf()), E_UNEXPECTED);
    EXPECT_EQ(proxy->get_StreamDrops(id, object.GetAddressOf()), E_UNEXPECTED);
    EXPECT_EQ(proxy->get_Interface(id, nullptr), E_POINTER);
    EXPECT_EQ(proxy->get_Interface(nullptr, object.GetAddressOf()), E_POINTER);
    SysFreeString(id);
    EXPECT_EQ(proxy->CreateWatermarkFilter(nullptr), E_POINTER);
    ASSERT_EQ(proxy->CreateWatermarkFilter(object.GetAddressOf()), S_OK);
    EXPECT_TRUE(object);
}

TEST(HaldorProxyEngineAccess, AnAudioProxyIsStoredOnlyWhenItAnswersTheInterface) {
    ComPtr<CHaldorProxy> proxy(new CHaldorProxy());
    ComPtr<FakeAudioProxy> audio(new FakeAudioProxy());
    ComPtr<ICounter> other(new CounterObject());
    BSTR capture = SysAllocString(u"AudioProxy:Capture");
    BSTR render = SysAllocString(u"audioproxy:render");
    BSTR unknown = SysAllocString(u"audioproxy:other");

    ASSERT_EQ(proxy->put_Interface(capture, static_cast<IUnknown*>(audio.Get())), S_OK);
    EXPECT_EQ(RefCount(audio.Get()), 2u);
    // Replacing it with an object that is no audio proxy releases it and stores none.
    ASSERT_EQ(proxy->put_Interface(capture, other.Get()), S_OK);
    EXPECT_EQ(RefCount(audio.Get()), 1u);
    EXPECT_EQ(RefCount(other.Get()), 1u);

    ASSERT_EQ(proxy->put_Interface(render, static_cast<IUnknown*>(audio.Get())), S_OK);
    EXPECT_EQ(RefCount(audio.Get()), 2u);
    ASSERT_EQ(proxy->put_Interface(render, nullptr), S_OK);
    EXPECT_EQ(RefCount(audio.Get()), 1u);
    EXPECT_EQ(proxy->put_Interface(unknown, static_cast<IUnknown*>(audio.Get())), E_INVALIDARG);
    EXPECT_EQ(proxy->put_Interface(nullptr, nullptr), E_POINTER);
    SysFreeString(capture);
    SysFreeString(render);
    SysFreeString(unknown);
}

}  // namespace
