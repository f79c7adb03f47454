// The item's colour matrix, its register texts, how changed registers reach the render engine
// stand-in, and pinned settings shared between the items of one source.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "engines/render/render_engine_testing.h"
#include "items/color_matrix.h"
#include "items/video_item.h"
#include "platform/com/com_testing.h"
#include "platform/text/convert.h"

namespace {

// An engine object that answers GetText from a table, and fails one path when asked to.
class TextTableObject final : public ComObject<IRenderObject> {
public:
    HRESULT GetText(const WCHAR* path, BSTR* text) override {
        asked.emplace_back(path);
        if (failingPath == path) {
            return failure;
        }
        *text = SysAllocString(texts[path].c_str());
        return S_OK;
    }
    HRESULT GetInt(const WCHAR*, LONG*) override { return E_NOTIMPL; }
    HRESULT SetInt(const WCHAR*, LONG) override { return E_NOTIMPL; }
    HRESULT SetUInt(const WCHAR*, ULONG) override { return E_NOTIMPL; }
    HRESULT GetInt64(const WCHAR*, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT SetInt64(const WCHAR*, LONGLONG) override { return E_NOTIMPL; }
    HRESULT SetText(const WCHAR*, const WCHAR*) override { return E_NOTIMPL; }
    HRESULT GetPair(const WCHAR*, LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT SetCompanion(IUnknown*) override { return E_NOTIMPL; }
    HRESULT Update(const WCHAR*, const BYTE*) override { return E_NOTIMPL; }
    HRESULT GrabPicture(BYTE**) override { return E_NOTIMPL; }
    HRESULT SetObjectProperty(const WCHAR*, LONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT FindPart(const WCHAR*, LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT AttachObject(const WCHAR*, LONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT ShowPropertyPage(const WCHAR*, HWND, LONG) override { return E_NOTIMPL; }

    std::map<std::u16string, std::u16string> texts;
    std::u16string failingPath;
    HRESULT failure = S_OK;
    std::vector<std::u16string> asked;
};

class CountingFrameCallback final : public ComObject<IVideoItemFrameCallback> {
public:
    HRESULT OnItemFrame(const CString&, CVideoItem*) override {
        ++calls;
        return S_OK;
    }
    int calls = 0;
};

TEST(ReadEngineFxValue, ReadsTheFourValuesInOrderAndStopsAtTheFirstFailure) {
    const ComPtr<TextTableObject> object = new TextTableObject;
    object->texts = {{u"fx", u"0.25"}, {u"fy", u" 0.5px"}, {u"fu", u"1e0"}, {u"fv", u"none"}};
    float values[4] = {9, 9, 9, 9};
    EXPECT_EQ(ReadEngineFxValue(values, object.Get()), S_OK);
    EXPECT_EQ(object->asked, (std::vector<std::u16string>{u"fx", u"fy", u"fu", u"fv"}));
    EXPECT_FLOAT_EQ(values[0], 0.25f);
    EXPECT_FLOAT_EQ(values[1], 0.5f);
    EXPECT_FLOAT_EQ(values[2], 1);
    EXPECT_FLOAT_EQ(values[3], 0) << "a text without a number reads as 0";

    object->asked.clear();
    object->failingPath = u"fu";
    object->failure = S_FALSE;  // anything but S_OK ends the reading
    float partial[4] = {9, 9, 9, 9};
    EXPECT_EQ(ReadEngineFxValue(partial, object.Get()), S_FALSE);
    EXPECT_EQ(object->asked, (std::vector<std::u16string>{u"fx", u"fy", u"fu"}));
    EXPECT_FLOAT_EQ(partial[1], 0.5f);
    EXPECT_FLOAT_EQ(partial[2], 9);
    EXPECT_FLOAT_EQ(partial[3], 9);
}

// An item on a render engine stand-in, its own engine object a scene wrapper with a first pass.
class VideoItemColorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(RegisterRenderEngineClass()));
        ASSERT_EQ(
            CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_ALL, IRenderEngine::iid.value,
                             reinterpret_cast<void**>(engine.ReleaseAndGetAddressOf())),
            S_OK);
        hooks = render_testing::RenderEngineHooks::Of(engine.Get());
        ASSERT_TRUE(hooks.has_value());
        ASSERT_EQ(CreateVideoItem(item), S_OK);
        // The registers reach the engine only for an item that uses its source; these tests
        // look at the registers, not at the use counting, so the flag is set directly.
        item->active = 1;
        item->frameCallbacks.push_back(frames);
    }

    void TearDown() override {
        item.Reset();
        hooks.reset();
        engine.Reset();
        EXPECT_EQ(render_testing::LiveObjects().Count(), 0u);
        com_testing::ResetComClassTable();
    }

    ComPtr<IRenderObject> CreateObject(const std::u16string& xml) {
        ComPtr<IRenderObject> object;
        EXPECT_EQ(engine->CreateObject(xml.c_str(), nullptr, object.ReleaseAndGetAddressOf()),
                  S_OK);
        return object;
    }

    // A keyed picture item composed into its passes (the key, alpha smoothing and whatever the
    // test added) and the wrapper that two or more need.
    void GiveWrapper() {
        item->source->renderObject = CreateObject(
            u"<object id=\"pic\" type=\"bitmap\"><bitmapinfoheader biWidth=\"4\" "
            u"biHeight=\"2\" biBitCount=\"32\"/></object>");
        item->source->objectId = u"pic";
        item->source->renderEngine = engine;
        item->key_chromakey = 1;
        ASSERT_EQ(item->ComposeRenderObject(), S_OK);
        ASSERT_TRUE(item->ownObject);
        wrapper = item->GetItemObjectId().str();
    }

    std::vector<JournalEntry> SetTexts() { return hooks->Journal().EntriesOf("SetText"); }

    ComPtr<IRenderEngine> engine;
    std::optional<render_testing::RenderEngineHooks> hooks;
    ComPtr<CVideoItem> item;
    std::u16string wrapper;  // the id of the item's own engine object
    const ComPtr<CountingFrameCallback> frames = new CountingFrameCallback;
};

TEST_F(VideoItemColorTest, TheColourMatrixFollowsTheValuesTheItemShows) {
    EXPECT_FLOAT_EQ(item->colorMatrix.at(0, 0), 1) << "identity before the first computation";
    item->cc_brightness = 100;
    item->cc_dynamicrange = 1;
    EXPECT_EQ(item->ApplyColorMatrix(), 0);
    EXPECT_NEAR(item->colorMatrix.at(0, 0), 5 * 1.1643836f, 1e-5f);
    EXPECT_NEAR(item->colorMatrix.at(1, 1), 5 * 1.1643836f, 1e-5f);
}

TEST_F(VideoItemColorTest, ShaderRegistersRefreshThePassesAndJoinTheMiddleOnes) {
    item->alpha = 51;
    item->crop_left = 0.25f;
    item->effects.effects.resize(2);
    item->effects.effects.front().cfg = u"first effect";
    item->effects.effects.back().cfg = u"second effect";
    item->R = 1;
    item->la = 0.5f;
    item->fi = 0.25f;
    item->edgeeffectcfg = u"edge";
    item->passes = {{u"key", u"key regs", u"", 1},
                    {u"effect 1", u"stale", u"", 1},
                    {u"effect 2", u"stale", u"", 0},
                    {u"panorama", u"stale", u"", 1},
                    {u"edge", u"stale", u"", 1}};
    item->effectPassIndex = 1;
    item->panoramaPassIndex = 3;
    item->edgePassIndex = 4;

    CString postProcess;
    item->FormatShaderRegs(postProcess);
    const CString itemRegisters =
        u"0,0.000000000e+00,0.000000000e+00,0.000000000e+00,0.000000000e+00"
        u"|1,0.000000000e+00,0.000000000e+00,0.000000000e+00,0.000000000e+00"
        u"|2,0,0,0,2.000000030e-01"
        u"|3,2.500000000e-01,0.000000000e+00,0.000000000e+00,0.000000000e+00";
    EXPECT_EQ(item->itemRegisters, itemRegisters);
    EXPECT_EQ(item->passes[1].regs, u"first effect");
    EXPECT_EQ(item->passes[2].regs, u"second effect") << "disabled passes are refreshed too";
    EXPECT_EQ(item->passes[3].regs, u"0,1.0000000000,0.5000000000,0.2500000000,0");
    EXPECT_EQ(item->passes[4].regs, u"edge");
    ASSERT_EQ(item->enabledPasses.size(), 4u);
    EXPECT_EQ(item->enabledPasses[2].text, u"panorama");
    EXPECT_EQ(postProcess,
              itemRegisters + u";first effect;0,1.0000000000,0.5000000000,0.2500000000,0;");

    // An invisible item's registers say alpha 0; more effects than passes go nowhere.
    item->visible = 0;
    item->effectPassIndex = 4;
    item->FormatShaderRegs(postProcess);
    EXPECT_NE(item->itemRegisters.Find(u"|2,0,0,0,0.000000000e+00|"), -1);
    EXPECT_EQ(item->passes[4].regs, u"edge") << "the edge effect is written after the effects";
    EXPECT_EQ(item->passes.size(), 5u);
}

TEST_F(VideoItemColorTest, TheMaskRegistersNeedAMaskPictureWhoseRectangleCanBeRead) {
    CString text = u"old";
    item->FormatMaskRegs(text);
    EXPECT_EQ(text, u"") << "no mask item";

    ASSERT_EQ(CreateVideoItem(item->maskItem), S_OK);
    item->FormatMaskRegs(text);
    EXPECT_EQ(text, u"") << "the mask's source has no engine object";

    item->maskItem->source->renderObject = CreateObject(
        u"<object id=\"mask\" type=\"bitmap\"><bitmapinfoheader biWidth=\"2\" "
        u"biHeight=\"2\" biBitCount=\"32\"/></object>");
    CHaldorDlg dialog;
    dialog.m_settings.m_outputWidth = 1280;
    dialog.m_settings.m_outputHeight = 720;
    item->owner = &dialog;
    item->FormatMaskRegs(text);
    EXPECT_EQ(text, u"0,0.0000000000,0.0000000000,1.0000000000,1.0000000000|1,1280,720,0,0");

    hooks->Failures().Add("GetText", E_FAIL, 1, "mask");
    item->FormatMaskRegs(text);
    EXPECT_EQ(text, u"");
    item->owner = nullptr;
}

TEST_F(VideoItemColorTest, ATransitionSendsTwoRegisterTextsPerFrameWithoutRecomposing) {
    item->transitionid = u"fade";
    item->itemTransitionRunning = 1;
    GiveWrapper();
    ASSERT_EQ(item->enabledPasses.size(), 3u);

    item->StartTransitionRegisters();
    for (float progress : {0.0f, 0.25f, 0.5f}) {
        SCOPED_TRACE(progress);
        hooks->Journal().Clear();
        if (progress > 0) {
            item->AdvanceTransitionRegisters(progress);
        }
        EXPECT_EQ(item->ApplyPostProcessRegisters(), S_OK);
        const std::vector<JournalEntry> sent = SetTexts();
        ASSERT_EQ(sent.size(), 2u);
        const std::string itemRegisters = Utf16ToUtf8(item->itemRegisters.str());
        EXPECT_EQ(sent[0].arguments, "params\\postprocregs=" + itemRegisters + ";;");
        EXPECT_EQ(sent[1].arguments, "objectpsregs:firstpass=" + itemRegisters + ";" +
                                         Utf16ToUtf8(item->enabledPasses.front().regs.str()));
        EXPECT_EQ(hooks->Value(wrapper, u"params\\postprocregs"),
                  std::optional<std::u16string>(item->itemRegisters.str() + u";;"));
        EXPECT_EQ(frames->calls, 0) << "no recomposition, so no frame callback";
    }
    const float(&row)[4] = item->transitionRegisters.rows[0];
    EXPECT_FLOAT_EQ(row[3], 0.5f);
    for (float value : {row[0], row[1]}) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
    }
}

TEST_F(VideoItemColorTest, WhatStandsInThePlacementTextRecomposes) {
    item->effects.effects.resize(1);  // the last pass's registers come from the effect
    GiveWrapper();
    ASSERT_EQ(item->ApplyPostProcessRegisters(), S_OK);
    struct Case {
        const char* name;
        void (*change)(CVideoItem&);
    };
    const Case cases[] = {
        {"alpha", [](CVideoItem& i) { i.alpha = 10; }},
        {"crop", [](CVideoItem& i) { i.crop_bottom = 0.5f; }},
        {"visibility", [](CVideoItem& i) { i.visible = 0; }},
        {"the last pass's registers", [](CVideoItem& i) { i.effects.effects.front().cfg = u"x"; }},
    };
    int recompositions = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hooks->Journal().Clear();
        c.change(*item);
        EXPECT_EQ(item->ApplyPostProcessRegisters(), 1);
        EXPECT_EQ(frames->calls, ++recompositions);
        EXPECT_TRUE(SetTexts().empty());
    }
}

TEST_F(VideoItemColorTest, WithoutAnOwnObjectTheTransitionRowsNeedThePlacementText) {
    item->passes = {{u"{pixshader-transition-fade}", u"", u"", 1}};
    item->itemTransitionRunning = 1;
    item->StartTransitionRegisters();
    ASSERT_EQ(item->ApplyPostProcessRegisters(), 1);
    EXPECT_EQ(item->ApplyPostProcessRegisters(), S_OK) << "unchanged";
    item->AdvanceTransitionRegisters(0.5f);
    EXPECT_EQ(item->ApplyPostProcessRegisters(), 1);
    EXPECT_EQ(frames->calls, 2);
    EXPECT_TRUE(SetTexts().empty());
}

TEST_F(VideoItemColorTest, AFailingRegisterTextIsTheAnswer) {
    GiveWrapper();
    ASSERT_EQ(item->ApplyPostProcessRegisters(), S_OK);
    hooks->Failures().Add("SetText", E_OUTOFMEMORY, 1, Utf16ToUtf8(wrapper));
    EXPECT_EQ(item->ApplyPostProcessRegisters(), E_OUTOFMEMORY);
    EXPECT_EQ(item->ApplyPostProcessRegisters(), S_OK);
}

TEST_F(VideoItemColorTest, AnInactiveItemSendsNothing) {
    item->active = 0;
    item->alpha = 10;
    EXPECT_EQ(item->ApplyPostProcessRegisters(), 0);
    EXPECT_EQ(frames->calls, 0);
    EXPECT_TRUE(item->itemRegisters.IsEmpty());
}

TEST_F(VideoItemColorTest, AnItemShowingAChildWorksThroughTheChild) {
    ComPtr<CVideoItem> child;
    ASSERT_EQ(CreateVideoItem(child), S_OK);
    child->active = 1;
    child->placementText = u"<object id=\"child\"/>";
    child->outlineText = u"<object type=\"rect\"/>";
    item->childItems.push_back(child);
    item->activeChildIndex = 1;
    item->alpha = 0;

    EXPECT_EQ(item->ApplyPostProcessRegisters(), 1);
    EXPECT_NE(item->placementText, u"<object id=\"child\"/>") << "the child was recomposed";
    EXPECT_EQ(item->placementText, child->placementText);
    EXPECT_EQ(item->outlineText, child->outlineText);
    EXPECT_NE(child->itemRegisters.Find(u"|2,0,0,0,0.000000000e+00|"), -1)
        << "the child shows the parent's alpha";
    EXPECT_EQ(item->itemRegisters, u"") << "the parent's own registers are not used";
    EXPECT_EQ(frames->calls, 1);

    item->placementText = u"kept";
    EXPECT_EQ(item->ApplyPostProcessRegisters(), S_OK);
    EXPECT_EQ(item->placementText, u"kept") << "copied only after a recomposition";
}

// Three items of one source; the first one's settings are pinned to the others.
class PinnedSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (ComPtr<CVideoItem>& item : items) {
            ASSERT_EQ(CreateVideoItem(item), S_OK);
        }
        for (ComPtr<CVideoItem>& item : items) {
            item->source =
                items[1]->source;  // the middle one asks, so others come before and after
            items[1]->source->AttachItem(item.Get());
        }
        CVideoItem& asking = *items[1];
        asking.cc_brightness = 40;
        asking.cc_contrast = 10;
        asking.cc_hue = -30;
        asking.cc_saturation = 20;
        asking.cc_dynamicrange = 1;
        asking.key_chromakey = 1;
        asking.key_chromargbkeybalance = 7;
        asking.edgeeffectid = u"{edge}";
        asking.edgeeffectmaskmode = 2;
        asking.effects.effects.resize(2);
    }

    void TearDown() override { items[1]->source->items.Clear(); }

    std::vector<CVideoItem*> Pin(INT CVideoSourcePlace::*pin) {
        std::vector<CVideoItem*> rerendered;
        items[1]->source.Get()->*pin = 1;
        items[1]->ApplyPinnedSettings([&](CVideoItem& other) { rerendered.push_back(&other); });
        return rerendered;
    }

    ComPtr<CVideoItem> items[3];
};

TEST_F(PinnedSettingsTest, EachPinCopiesItsOwnGroupToTheOtherItemsOnly) {
    struct Case {
        const char* name;
        INT CVideoSourcePlace::*pin;
        bool colour, key, edge, effects;
    };
    const Case cases[] = {
        {"colour", &CVideoSourcePlace::cc_pin, true, false, false, false},
        {"key", &CVideoSourcePlace::key_pin, false, true, false, false},
        {"edge effect", &CVideoSourcePlace::edgeeffect_pin, false, false, true, false},
        {"effects", &CVideoSourcePlace::effects_pin, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::vector<CVideoItem*> rerendered = Pin(c.pin);
        EXPECT_EQ(rerendered, (std::vector<CVideoItem*>{items[0].Get(), items[2].Get()}));
        for (CVideoItem* other : rerendered) {
            EXPECT_EQ(other->cc_brightness == 40 && other->cc_contrast == 10 &&
                          other->cc_hue == -30 && other->cc_saturation == 20 &&
                          other->cc_dynamicrange == 1,
                      c.colour);
            EXPECT_EQ(other->colorMatrix.at(0, 0) != 1, c.colour) << "recomputed when copied";
            EXPECT_EQ(other->key_chromakey == 1 && other->key_chromargbkeybalance == 7, c.key);
            EXPECT_EQ(other->edgeeffectid == u"{edge}" && other->edgeeffectmaskmode == 2, c.edge);
            EXPECT_EQ(other->effects.effects.size() == 2, c.effects);
        }
    }
}

TEST_F(PinnedSettingsTest, NothingHappensWithoutAPin) {
    EXPECT_TRUE(Pin(&CVideoSourcePlace::cc_pin).size() == 2);
    items[1]->source->cc_pin = 0;
    items[0]->cc_brightness = 0;
    bool called = false;
    items[1]->ApplyPinnedSettings([&](CVideoItem&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(items[0]->cc_brightness, 0);
}

}  // namespace
