// Remix copies of a view: shared by equal requests, kept as long as a remover for them lives,
// and let go by their removers on any thread, also after the window is gone.
#include <gtest/gtest.h>

#include <string>

#include "platform/com/com_testing.h"
#include "scenes/preview_window_test_support.h"

namespace {

using haldor::scenes::testing::Narrow;
using haldor::scenes::testing::PreviewWindowTest;
using haldor::scenes::testing::Text;

class RemixCopiesTest : public PreviewWindowTest {
protected:
    void SetUp() override {
        PreviewWindowTest::SetUp();
        view = &AddView(0, 0);
        ASSERT_TRUE(CreateWindowOf(*view, parent));
        window = view->m_videoDlg.get();
    }

    // A copy of `width` by `height`; empty when refused.
    ComPtr<IUnknown> Request(UINT width, UINT height, INT watermark, CString* id = nullptr,
                             INT64 frameTime = 400000) {
        ComPtr<IUnknown> remover;
        const HRESULT hr = window->CreateRemixRemover(remover.GetAddressOf(), id, width, height,
                                                      frameTime, 0, watermark);
        EXPECT_EQ(SUCCEEDED(hr), static_cast<bool>(remover));
        return remover;
    }

    bool Exists(const CString& id) { return hooks->Description(Text(id)).has_value(); }

    CHaldorView* view = nullptr;
    CVideoDlg* window = nullptr;
};

TEST_F(RemixCopiesTest, EqualRequestsShareOneCopyUntilTheLastRemoverGoes) {
    CString id;
    ComPtr<IUnknown> first = Request(320, 180, 1, &id);
    CString again;
    ComPtr<IUnknown> second = Request(320, 180, 1, &again);
    EXPECT_EQ(id, CString(u"workspace-remix-id:0-w:320-h:180-ft:400000-c:0-wm:1"));
    EXPECT_EQ(again, id);
    ASSERT_EQ(window->m_remixMap.size(), 1u);
    EXPECT_EQ(window->m_remixMap.at(id).useCount, 2);
    ComPtr<IRenderObject> firstObject;
    ComPtr<IRenderObject> secondObject;
    first->QueryInterface(IRenderObject::iid.value,
                          reinterpret_cast<void**>(firstObject.GetAddressOf()));
    second->QueryInterface(IRenderObject::iid.value,
                           reinterpret_cast<void**>(secondObject.GetAddressOf()));
    EXPECT_TRUE(firstObject && firstObject == secondObject) << "one engine object";
    firstObject.Reset();
    secondObject.Reset();

    first.Reset();
    EXPECT_TRUE(Exists(id));
    EXPECT_EQ(window->m_remixMap.at(id).useCount, 1);
    second.Reset();
    EXPECT_FALSE(Exists(id));
    EXPECT_TRUE(window->m_remixMap.empty());
}

TEST_F(RemixCopiesTest, SizeFrameTimeFormatAndWatermarkTellCopiesApart) {
    ComPtr<IUnknown> plain = Request(320, 180, 0);
    ComPtr<IUnknown> marked = Request(320, 180, 7);
    ComPtr<IUnknown> later = Request(320, 180, 0, nullptr, 333333);
    EXPECT_EQ(window->m_remixMap.size(), 3u);
    EXPECT_EQ(window->m_remixMap.count(u"workspace-remix-id:0-w:320-h:180-ft:400000-c:0-wm:1"), 1u)
        << "any watermark value is the flag";
}

TEST_F(RemixCopiesTest, BadRequestsAreRefusedBeforeAnythingIsMade) {
    ComPtr<IUnknown> remover;
    EXPECT_EQ(window->CreateRemixRemover(nullptr, nullptr, 320, 180, 0, 0, 0), E_POINTER);
    EXPECT_EQ(window->CreateRemixRemover(remover.GetAddressOf(), nullptr, 0, 180, 0, 0, 0),
              E_INVALIDARG);
    EXPECT_EQ(window->CreateRemixRemover(remover.GetAddressOf(), nullptr, 320, 0, 0, 0, 0),
              E_INVALIDARG);
    EXPECT_EQ(window->CreateRemixRemover(remover.GetAddressOf(), nullptr, 320, 180, -1, 0, 0),
              E_INVALIDARG);
    hooks->Failures().Add("CreateObject", E_OUTOFMEMORY);
    EXPECT_EQ(window->CreateRemixRemover(remover.GetAddressOf(), nullptr, 320, 180, 0, 0, 0),
              E_OUTOFMEMORY);
    EXPECT_FALSE(remover);
    EXPECT_TRUE(window->m_remixMap.empty());
}

TEST_F(RemixCopiesTest, ARemoverAnswersTheInterfaceOfItsEngineObject) {
    CString id;
    ComPtr<IUnknown> remover = Request(64, 32, 0, &id);
    ComPtr<IRenderObject> object;
    ASSERT_EQ(remover->QueryInterface(IRenderObject::iid.value,
                                      reinterpret_cast<void**>(object.GetAddressOf())),
              S_OK);
    EXPECT_EQ(object.Get(), window->m_remixMap.at(id).object.Get());
    EXPECT_EQ(remover->QueryInterface(IRenderObject::iid.value, nullptr), E_POINTER);
}

TEST_F(RemixCopiesTest, ACopyCarriesTheCompositionWithoutThePreviewsOwnObjects) {
    CVideoPlaceConfig& scene = AddScene();
    window->SetScene(&scene);
    CVideoItem& item = AddItem(scene, RectText("4278190335"));
    window->m_selection = {ComPtr<CVideoItem>(&item)};
    window->m_guideX = SnapGuide{1, RectF{0.25f, 0.25f, 0.5f, 0.75f}, 0.5f};
    window->ShowSnapGuides();
    dialog.m_settings.m_deviceOutputWatermark = 1;
    CString id;
    ComPtr<IUnknown> remover = Request(1920, 1080, 1, &id);
    const std::u16string text = hooks->Description(Text(id)).value_or(u"");
    EXPECT_NE(text.find(u"color=\"4278190335\""), std::u16string::npos) << "the item";
    EXPECT_EQ(text.find(u"4294934656"), std::u16string::npos) << "no selection frame";
    EXPECT_EQ(text.find(u"type=\"line\""), std::u16string::npos) << "no guide";
    EXPECT_EQ(text.find(u"<render"), std::u16string::npos) << "drawn into no window";
    EXPECT_NE(text.find(u"biWidth=\"1920\""), std::u16string::npos);
    // The watermark is fitted to the copy: the largest picture at 1547, 924 of 1920 by 1080.
    const ComPtr<CVideoItem>& picture = window->m_builtinWatermarks[0];
    EXPECT_NE(text.find(Text(picture->GetRenderText())), std::u16string::npos);
    EXPECT_NEAR(picture->GetPosRect().Get().left * 1920, 1547, 0.01);
    EXPECT_NEAR(picture->GetPosRect().Get().top * 1080, 924, 0.01);
}

TEST_F(RemixCopiesTest, OnlyCopiesMadeWithTheWatermarkFollowItsChanges) {
    CString plain;
    CString marked;
    ComPtr<IUnknown> first = Request(320, 180, 0, &plain);
    ComPtr<IUnknown> second = Request(320, 180, 1, &marked);
    hooks->Journal().Clear();
    EXPECT_EQ(window->UpdateWatermark(), S_OK);
    EXPECT_TRUE(EntriesOf(Narrow(Text(plain))).empty());
    EXPECT_EQ(EntriesOf(Narrow(Text(marked))).size(), 1u);

    hooks->Journal().Clear();
    EXPECT_EQ(window->UpdateObjects(), S_OK);
    EXPECT_EQ(EntriesOf(Narrow(Text(plain))).size(), 1u);
    EXPECT_EQ(EntriesOf(Narrow(Text(marked))).size(), 1u);
}

TEST_F(RemixCopiesTest, ARemoverLetGoAfterItsWindowIsGoneOnlyDropsItsOwnReferences) {
    CString id;
    ComPtr<IUnknown> remover = Request(320, 180, 1, &id);
    window->DestroyWindow();
    view->m_videoDlg.reset();
    EXPECT_TRUE(Exists(id)) << "the remover still holds the copy";
    remover.Reset();
    EXPECT_FALSE(Exists(id));
}

}  // namespace
