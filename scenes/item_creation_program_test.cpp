// End to end on the real main dialog and the stand-ins: items added by the menu's commands land
// in their default places of the program view's scene, and a camera added twice shares one
// source and one preloaded entry while the program picture shows it in both places.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/main_menu_commands.h"
#include "common/globals/global_objects.h"
#include "items/item_creation.h"
#include "platform/dshow/device_catalogue_testing.h"
#include "platform/dshow/media_subtypes.h"
#include "platform/ui/file_dialogs.h"
#include "scenes/program_view_items.h"
#include "scenes/running_dialog_test_support.h"
#include "sources/source_graph_test_support.h"

namespace {

constexpr char16_t kCamera[] = u"@device:pnp:\\\\?\\usb#vid_046d&pid_0825&mi_00#6&1#{65e8}\\global";
// The camera's frames: pure red (COLORREF 0x00BBGGRR).
constexpr COLORREF kCameraColour = 0x000000FF;

class ItemCreationProgramTest : public render_thread_testing::RunningDialogTest {
protected:
    void SetUp() override {
        RunningDialogTest::SetUp();
        haldor::devices::DeviceCatalogue devices =
            haldor::devices::testing::CatalogueBuilder()
                .Camera(kCamera, u"Webcam")
                .VideoFormat(MEDIASUBTYPE_YUY2, 64, 36, kPeriod)
                .Build();
        devices.devices.front().testPatternColour = kCameraColour;
        haldor::devices::SetCatalogue(devices);
        ShowSceneInProgramView(0);
    }

    void TearDown() override {
        {
            CAutoLock lock(&dialog.m_sourcesLock);
            for (auto& [id, entry] : dialog.m_preloadedSources) {
                entry.ReleaseDeviceGraphs(nullptr);
            }
        }
        RunningDialogTest::TearDown();
        dialog.m_preloadedSources.clear();
    }

    // Waits until the program picture shows `colour` at every point.
    void WaitForColours(const std::vector<std::pair<POINT, std::uint32_t>>& expected) {
        const bool shown = render_thread_testing::RunFramesUntil([&] {
            CAutoLock lock(&dialog.m_renderLock);
            for (const auto& [point, colour] : expected) {
                if (ProgramPixel(point.x, point.y) != colour) {
                    return false;
                }
            }
            return true;
        });
        if (!shown) {
            CAutoLock lock(&dialog.m_renderLock);
            for (const auto& [point, colour] : expected) {
                EXPECT_EQ(ProgramPixel(point.x, point.y), colour) << point.x << "," << point.y;
            }
        }
    }

    // A camera's graph reads the known capture filters among the program's globals.
    GlobalObjectsScope globals;
    SourceGraphStage stage;
};

TEST_F(ItemCreationProgramTest, FiveAddedPicturesLandInTheQuartersAndTheCentre) {
    const std::uint32_t colours[] = {kRed, kBlue, kGreen, 0xFFFFFF00u, 0xFF00FFFFu};
    haldor::ui::testing::TakeShownFileDialogs();
    for (std::uint32_t colour : colours) {
        haldor::ui::testing::ScriptFileDialogAnswer({true, {PictureFile(colour)}});
        dialog.OnMenuCommand(main_menu_command::kAddBitmap);
    }
    EXPECT_EQ(haldor::ui::testing::TakeShownFileDialogs().size(), 5u);
    CVideoPlaceConfig& scene = Scene(0);
    ASSERT_EQ(scene.items.size(), 5u);
    for (const ComPtr<CVideoItem>& item : scene.items) {
        EXPECT_EQ(item->active, 1) << "the program view shows the scene";
    }
    // Each picture is fitted into its box: the middle of each quarter and the centre show it.
    WaitForColours({{{16, 9}, colours[0]},
                    {{48, 9}, colours[1]},
                    {{16, 27}, colours[2]},
                    {{48, 27}, colours[3]},
                    {{32, 18}, colours[4]}});
}

TEST_F(ItemCreationProgramTest, ACameraAddedTwiceSharesOneSourceAndShowsTwice) {
    CVideoItem* first =
        AddItemToProgramView(dialog, SOURCE_KIND_CAPTURE_DEVICE, u"Webcam", kCamera, u"user_add");
    CVideoItem* second =
        AddItemToProgramView(dialog, SOURCE_KIND_CAPTURE_DEVICE, u"Webcam", kCamera, u"user_add");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->source, second->source);
    {
        CAutoLock lock(&dialog.m_sourcesLock);
        EXPECT_EQ(dialog.m_preloadedSources.size(), 1u);
    }
    EXPECT_EQ(first->source->sharedState, 1) << "the shared entry was ready";
    // The top-left and top-right quarters both show the camera's red frames.
    WaitForColours({{{16, 9}, kRed}, {{48, 9}, kRed}, {{16, 27}, 0u}});
}

}  // namespace
