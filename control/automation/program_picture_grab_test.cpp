// What a client that grabs the program picture gets: the object it names, through its remote
// face, holds the program view's composition at the output size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "control/automation/dialog_object_ids.h"
#include "control/automation/dispatch_call_test_support.h"
#include "control/automation/haldor_interfaces.h"
#include "control/automation/remote_engine_object.h"
#include "platform/automation/passed_descriptor.h"
#include "platform/gdi/bitmap_layout.h"
#include "platform/ipc/memory_file.h"
#include "scenes/running_dialog_test_support.h"

namespace {

class ProgramPictureGrabTest : public render_thread_testing::RunningDialogTest {
protected:
    // Shows listed scene `number` in the program view and waits for a frame of it.
    void Show(INT number) {
        LONGLONG due = 0;
        {
            // A scene load marks the recordings under the outputs lock, which comes first.
            CAutoLock outputsLock(&dialog.m_outputsLock);
            CAutoLock lock(&dialog.m_renderLock);
            View(0).m_currentSceneRef.number = number;
            ASSERT_EQ(dialog.LoadSceneInView(0, 1, nullptr, 0), S_OK);
            due = LastDue();
        }
        WaitForFrameAfter(due);
    }

    // The picture block of the object `id` names, as a remote client receives it.
    std::vector<BYTE> Grab(IUnknown* object) {
        ComPtr<IDispatch> remote = MakeRemoteEngineObject(object);
        EXPECT_TRUE(remote);
        if (!remote) {
            return {};
        }
        auto grabbed =
            haldor::testing::CallDispatch(*remote, kDispidEngineGrabPicture, DISPATCH_METHOD, {});
        EXPECT_EQ(grabbed.hr, S_OK);
        std::vector<BYTE> block;
        if (grabbed.value.vt == VT_UNKNOWN) {
            ComPtr<IPassedDescriptor> descriptor;
            EXPECT_EQ(grabbed.value.punkVal->QueryInterface(
                          uuidof<IPassedDescriptor>(),
                          reinterpret_cast<void**>(descriptor.GetAddressOf())),
                      S_OK);
            EXPECT_EQ(haldor::ipc::ReadSealedMemoryFile(descriptor->Descriptor(), 1 << 20, block),
                      S_OK);
        }
        VariantClear(&grabbed.value);
        return block;
    }

    static std::uint32_t CentrePixel(const std::vector<BYTE>& block) {
        std::uint32_t pixel = 0;
        const std::size_t row = kHeight / 2;
        const std::size_t at = sizeof(BITMAPINFOHEADER) + (row * kWidth + kWidth / 2) * 4;
        std::memcpy(&pixel, block.data() + at, sizeof(pixel));
        return pixel;
    }
};

TEST_F(ProgramPictureGrabTest, ViewZerosWorkspaceHoldsTheProgramAtTheOutputSize) {
    AddPicture(Scene(0), kRed, RectF{0, 0, 1, 1});
    AddPicture(Scene(1), kBlue, RectF{0, 0, 1, 1});
    Show(0);

    ComPtr<IUnknown> workspace;
    ASSERT_EQ(GetDialogObjectById(dialog, u"workspace:0", nullptr, workspace.GetAddressOf()), S_OK);
    std::vector<BYTE> block = Grab(workspace.Get());
    ASSERT_EQ(block.size(), sizeof(BITMAPINFOHEADER) + std::size_t{kWidth} * kHeight * 4);
    BITMAPINFOHEADER header{};
    std::memcpy(&header, block.data(), sizeof(header));
    EXPECT_EQ(header.biWidth, kWidth);
    EXPECT_EQ(header.biHeight, -kHeight);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(CentrePixel(block), kRed);

    // The render thread composes it for the program window every frame, so a grab follows the
    // program view to the next scene.
    Show(1);
    block = Grab(workspace.Get());
    ASSERT_EQ(block.size(), sizeof(BITMAPINFOHEADER) + std::size_t{kWidth} * kHeight * 4);
    EXPECT_EQ(CentrePixel(block), kBlue);
}

TEST_F(ProgramPictureGrabTest, TheWatermarkLayerIsTheOutputsPictureAtTheOutputSize) {
    AddPicture(Scene(0), kRed, RectF{0, 0, 1, 1});
    Show(0);

    // What the automation object's VideoMixer hands out, and the same by its id.
    ComPtr<IUnknown> mixer;
    ASSERT_EQ(GetProgramWatermarkLayer(dialog, mixer.GetAddressOf()), S_OK);
    ASSERT_TRUE(mixer);
    ComPtr<IUnknown> byId;
    ASSERT_EQ(GetDialogObjectById(dialog, u"workspace_wm:0", nullptr, byId.GetAddressOf()), S_OK);
    EXPECT_EQ(byId.Get(), mixer.Get());

    // Its first grab composes it: the program at the output size.
    std::vector<BYTE> block = Grab(mixer.Get());
    ASSERT_EQ(block.size(), sizeof(BITMAPINFOHEADER) + std::size_t{kWidth} * kHeight * 4);
    EXPECT_EQ(CentrePixel(block), kRed);

    // The render thread composes it only while an output takes it; a client that wants the
    // picture on screen at any moment grabs the workspace.
}

}  // namespace
