#include "control/automation/duplication_context.h"

#include <gtest/gtest.h>

#include "control/automation/duplication_context_internal.h"
#include "engines/render/render_test_support.h"
#include "platform/com/com_test_objects.h"

namespace {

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

TEST_F(DuplicationContextTest, TheInternalPartAnswersItsFacesThenTheCopysEngineObject) {
    ComPtr<CDuplicationCtxInternal> part;
    EXPECT_EQ(CreateDuplicationCtxInternal(nullptr), E_POINTER);
    ASSERT_EQ(CreateDuplicationCtxInternal(part.GetAddressOf()), S_OK);
    IUnknown* self = static_cast<IVideoItemFrameCallback*>(part.Get());

    ComPtr<IVideoItemFrameCallback> itemFace;
    ComPtr<IVideoSourceDuplicationCB> sourceFace;
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(Ask(self, itemFace), S_OK);
    EXPECT_EQ(Ask(self, sourceFace), S_OK);
    EXPECT_EQ(Ask(self, unknown), S_OK);
    ComPtr<IRenderObject> render;
    EXPECT_EQ(Ask(self, render), E_NOINTERFACE);
    EXPECT_FALSE(render);
    // Without a copy there is nothing to keep up to date: the item or source drops the part.
    EXPECT_EQ(itemFace->OnItemFrame(CString(u"<object/>"), nullptr), RPC_E_DISCONNECTED);
    EXPECT_EQ(sourceFace->OnSourceDuplicated(CString(u"obj-1"), nullptr), RPC_E_DISCONNECTED);

    // Once the copy's engine object exists, other interfaces are that object's.
    part->m_engineObject = Create(u"<object id=\"dup-1\" type=\"scene\"/>");
    ASSERT_EQ(Ask(self, render), S_OK);
    EXPECT_EQ(render.Get(), part->m_engineObject.Get());
    EXPECT_EQ(Ask(self, itemFace), S_OK);
    EXPECT_EQ(itemFace->OnItemFrame(CString(u"<object/>"), nullptr), S_OK);
    ComPtr<ICounter> counter;
    EXPECT_EQ(Ask(self, counter), E_NOINTERFACE);
    render.Reset();
    part->m_engineObject.Reset();
}

}  // namespace
