#include "control/automation/duplication_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/xml/xml_parser2.h"
#include "control/automation/duplication_context_internal.h"
#include "engines/render/render_test_support.h"
#include "platform/com/com_test_objects.h"

namespace {

std::string DescribeText(const WCHAR* text) {
    return std::string(text, text + std::char_traits<char16_t>::length(text));
}

using DuplicationContextTest = haldor::render::testing::RenderEngineTest;

template <class Interface>
HRESULT Ask(IUnknown* object, ComPtr<Interface>& answer) {
    return object->QueryInterface(uuidof<Interface>(),
                                  reinterpret_cast<void**>(answer.ReleaseAndGetAddressOf()));
}

TEST_F(DuplicationContextTest, AContextIsMadeWithItsInternalPartAndReplacesWhatTheSlotHeld) {
    EXPECT_EQ(CreateDuplicationCtx(nullptr), E_POINTER);
    CDuplicationCtx* context = nullptr;
    ASSERT_EQ(CreateDuplicationCtx(&context), S_OK);
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(context->m_owner);
    ASSERT_TRUE(context->m_internal);
    EXPECT_TRUE(context->m_internal->m_description.IsEmpty());
    EXPECT_EQ(context->m_internal->m_dialog, nullptr);

    // The slot's previous context is released when a new one takes its place.
    ComPtr<CDuplicationCtx> previous(context);
    EXPECT_EQ(RefCount(static_cast<IUnknown*>(previous.Get())), 2u);
    ASSERT_EQ(CreateDuplicationCtx(&context), S_OK);
    EXPECT_EQ(RefCount(static_cast<IUnknown*>(previous.Get())), 1u);
    EXPECT_NE(context, previous.Get());
    static_cast<IUnknown*>(context)->Release();

    // A context holds the object it was handed out by.
    ComPtr<ICounter> owner(new CounterObject());
    previous->m_owner = owner.Get();
    EXPECT_EQ(RefCount(owner.Get()), 2u);
    previous.Reset();
    EXPECT_EQ(RefCount(owner.Get()), 1u);
}

TEST_F(DuplicationContextTest, TheContextAnswersItsOwnFacesThenTheAttachedObjects) {
    ComPtr<CDuplicationCtx> context;
    ASSERT_EQ(CreateDuplicationCtx(context.GetAddressOf()), S_OK);
    IUnknown* self = static_cast<IUnknown*>(context.Get());
    EXPECT_EQ(self->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    ComPtr<IRenderObject> render;
    EXPECT_EQ(Ask(self, render), E_NOINTERFACE);
    const ComPtr<IRenderObject> attached = Create(u"<object id=\"dup-1\" type=\"scene\"/>");
    context->m_attached = attached;
    ASSERT_EQ(Ask(self, render), S_OK);
    EXPECT_EQ(render.Get(), attached.Get());
    ComPtr<ICounter> counter;
    EXPECT_EQ(Ask(self, counter), E_NOINTERFACE);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(Ask(self, unknown), S_OK);
}

// A part that follows an item writes the child into its target and is disconnected by the last
// release of its context.
class DuplicationPartTest : public DuplicationContextTest {
protected:
    void SetUp() override {
        DuplicationContextTest::SetUp();
        ASSERT_EQ(CreateDuplicationCtx(context.GetAddressOf()), S_OK);
        part = context->m_internal;
        target = Create(u"<object id=\"dup-t\" type=\"scene\"><object id=\"first\"/></object>");
        part->Connect(target.Get());
    }
    void TearDown() override {
        context.Reset();
        part.Reset();
        target.Reset();
        DuplicationContextTest::TearDown();
    }

    std::optional<std::u16string> ChildId() { return hooks->Value(u"dup-t", u"object 0\\id"); }

    ComPtr<CDuplicationCtx> context;
    ComPtr<CDuplicationCtxInternal> part;
    ComPtr<IRenderObject> target;
};

TEST_F(DuplicationPartTest, AnItemTextBecomesOneFullFrameChild) {
    part->m_mipmap = 1;
    CString child;
    ASSERT_EQ(part->NormalizeDuplicateConfig(
                  child, CString(u"<object id=\"a\" sizealign=\"3\"><pos x=\"0.5\" y=\"0.5\" "
                                 u"cx=\"0.1\" cy=\"0.1\"/></object><object id=\"b\"/>")),
              S_OK);
    CJXXMLParser2 xml;
    ASSERT_EQ(xml.LoadXml(child), S_OK);
    for (const auto& [path, value] :
         std::vector<std::pair<const WCHAR*, const WCHAR*>>{{u"id", u"a"},
                                                            {u"pos\\x", u"0"},
                                                            {u"pos\\y", u"0"},
                                                            {u"pos\\cx", u"1"},
                                                            {u"pos\\cy", u"1"},
                                                            {u"sizealign", u"0"},
                                                            {u"mipmap", u"1"}}) {
        EXPECT_EQ(xml.GetValueString(path, nullptr), CString(value)) << DescribeText(path);
    }
    EXPECT_EQ(child.Find(u"\"b\""), -1) << "only the first object survives";
    EXPECT_EQ(part->NormalizeDuplicateConfig(child, CString(u"<pos/>")), E_FAIL);
    EXPECT_TRUE(FAILED(part->NormalizeDuplicateConfig(child, CString(u"<object"))));
}

TEST_F(DuplicationPartTest, AnIdIsWrittenEscapedWithTheInnerText) {
    part->m_mipmap = 1;
    part->m_pixelShaderText = u"\t\t<pixshader text=\"internal:premulalpha\" />\r\n";
    CString child;
    EXPECT_EQ(part->FormatDuplicateObject(child, CString(u"obj-a&b")), 0);
    EXPECT_EQ(child,
              CString(u"\t<object id=\"obj-a&amp;b\" pos=\"9\" color=\"4294967295\" "
                      u"mipmap=\"1\">\r\n\t\t<pos x=\"0\" y=\"0\" cx=\"1\" cy=\"1\" />\r\n"
                      u"\t\t<pixshader text=\"internal:premulalpha\" />\r\n\t</object>\r\n"));
}

TEST_F(DuplicationPartTest, ChangesReachTheTargetUntilTheContextIsReleased) {
    IVideoItemFrameCallback* itemFace = part.Get();
    IVideoSourceDuplicationCB* sourceFace = part.Get();
    EXPECT_EQ(itemFace->OnItemFrame(CString(u"<object id=\"item\"/>"), nullptr), S_OK);
    EXPECT_EQ(ChildId(), u"item");
    EXPECT_EQ(itemFace->OnItemFrame(CString(u"not xml <"), nullptr), E_INVALIDARG);
    EXPECT_EQ(ChildId(), u"item") << "a bad text leaves the picture";
    EXPECT_EQ(sourceFace->OnSourceDuplicated(CString(u"src"), nullptr), S_OK);
    EXPECT_EQ(ChildId(), u"src");

    context.Reset();
    EXPECT_EQ(part->Target(), nullptr);
    EXPECT_EQ(itemFace->OnItemFrame(CString(u"<object id=\"late\"/>"), nullptr),
              RPC_E_DISCONNECTED);
    EXPECT_EQ(sourceFace->OnSourceDuplicated(CString(u"late"), nullptr), RPC_E_DISCONNECTED);
    EXPECT_EQ(part->SetTargetObjects(CString()), RPC_E_DISCONNECTED);
    EXPECT_EQ(ChildId(), u"src");
}

// The client may let go of its copy on one thread while an item change calls the part on
// another: the call keeps the target alive, and ends disconnected.
TEST_F(DuplicationPartTest, ReleasingOnOneThreadWhileAChangeCallsOnAnother) {
    target.Reset();
    std::atomic<bool> stop{false};
    std::atomic<int> connected{0};
    std::thread changes([&] {
        IVideoItemFrameCallback* itemFace = part.Get();
        while (!stop.load()) {
            const HRESULT hr = itemFace->OnItemFrame(CString(u"<object id=\"x\"/>"), nullptr);
            if (hr == RPC_E_DISCONNECTED) {
                return;
            }
            connected += hr == S_OK ? 1 : 0;
        }
    });
    while (connected.load() == 0) {
        std::this_thread::yield();
    }
    context.Reset();
    changes.join();
    stop = true;
    EXPECT_EQ(part->Target(), nullptr);
    EXPECT_FALSE(hooks->Description(u"dup-t").has_value()) << "the copy went with its context";
}

}  // namespace
