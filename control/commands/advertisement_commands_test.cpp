// The advertisement every active view lays over its output: where it goes, what refuses it, and
// which item shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control/commands/command_test_support.h"
#include "platform/com/com_test_objects.h"
#include "platform/files/file_test_support.h"
#include "platform/picture/picture_test_files.h"

namespace advertisement_commands_test {

std::string AdText(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

class AdvertisementCommandsTest : public CommandBodiesTest {
protected:
    void SetUp() override {
        CommandBodiesTest::SetUp();
        // The items of a view's window live in its private scene, which its set-up step makes.
        dialog.m_views[0]->m_videoDlg->m_privateScene = NewScene();
        red = Picture("red.png", 0, 0, 255);
        blue = Picture("blue.png", 255, 0, 0);
    }

    void TearDown() override {
        for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
            view->m_videoDlg->m_advertisementItem.Reset();
            view->m_videoDlg->m_privateScene.Reset();
        }
        CommandBodiesTest::TearDown();
    }

    std::u16string Picture(const std::string& name, BYTE blueLevel, BYTE green, BYTE redLevel) {
        const std::vector<BYTE> png = picture_test_files::EncodePng(
            4, 4, picture_test_files::SolidPixels(4, 4, blueLevel, green, redLevel, 255), false);
        const auto path = stage.folder / name;
        haldor::files::testing::ScratchFolder::Write(path, std::string(png.begin(), png.end()));
        return haldor::files::testing::ScratchFolder::ModelPath(path);
    }

    static std::u16string Placement(const std::u16string& file, const char16_t* rect) {
        return u"<ads file=\"" + file + u"\" " + rect + u"/>";
    }

    CVideoItem* Shown(std::size_t view) {
        return dialog.m_views[view]->m_videoDlg->m_advertisementItem.Get();
    }

    std::u16string red;
    std::u16string blue;
};

TEST_F(AdvertisementCommandsTest, APlacementInsideTheOutputShowsOnEveryActiveView) {
    ASSERT_EQ(Call(u"startads",
                   Placement(red, u"left=\"0.8\" top=\"0\" right=\"1\" bottom=\"0.2\"").c_str()),
              S_OK);
    CVideoItem* item = Shown(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Shown(1), item);
    EXPECT_EQ(item->source->item, red.c_str());
    EXPECT_EQ(item->lockmove, 1);
    const RectF place = item->GetPosRect().Get();
    EXPECT_FLOAT_EQ(place.left, 0.8f);
    EXPECT_FLOAT_EQ(place.top, 0.0f);
    EXPECT_FLOAT_EQ(place.right, 1.0f);
    EXPECT_FLOAT_EQ(place.bottom, 0.2f);
    // The window's own items, never a listed scene's.
    EXPECT_EQ(item->scene, dialog.m_views[0]->m_videoDlg->m_privateScene.Get());
    EXPECT_TRUE(scenes[0]->items.empty());
    EXPECT_TRUE(scenes[1]->items.empty());
}

// Every refusal also takes the advertisement shown before away.
TEST_F(AdvertisementCommandsTest, RefusedPlacementsLeaveNoAdvertisement) {
    struct Case {
        std::u16string placement;
        HRESULT result;
    };
    const Case cases[] = {
        {Placement(red, u"left=\"0\" top=\"0\" right=\"1.0\" bottom=\"1.0\""), S_OK},
        {Placement(red, u"left=\"0\" top=\"0\" right=\"1.01\" bottom=\"1\""), E_INVALIDARG},
        {Placement(red, u"left=\"0.5\" top=\"0\" right=\"0.5\" bottom=\"1\""), E_INVALIDARG},
        {Placement(red, u"left=\"0\" top=\"0.5\" right=\"1\" bottom=\"0.4\""), E_INVALIDARG},
        {Placement(red, u"left=\"-0.1\" top=\"0\" right=\"1\" bottom=\"1\""), E_INVALIDARG},
        {Placement(red, u"left=\"nan\" top=\"0\" right=\"1\" bottom=\"1\""), E_INVALIDARG},
        // Missing coordinates read 0: no area.
        {Placement(red, u""), E_INVALIDARG},
        {u"<ads left=\"0\" top=\"0\" right=\"1\" bottom=\"1\"/>", E_INVALIDARG},
        {u"<ads file=\"\" left=\"0\" top=\"0\" right=\"1\" bottom=\"1\"/>", E_INVALIDARG},
        {u"<ads", E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AdText(c.placement));
        ASSERT_EQ(Call(u"startads", Placement(blue,
                                              u"left=\"0\" top=\"0\" right=\"1\" "
                                              u"bottom=\"1\"")
                                        .c_str()),
                  S_OK);
        ASSERT_NE(Shown(0), nullptr);
        EXPECT_EQ(Call(u"startads", c.placement.c_str()), c.result);
        EXPECT_EQ(Shown(0) != nullptr, c.result == S_OK);
        EXPECT_EQ(Shown(1) != nullptr, c.result == S_OK);
    }
    // No placement at all is the loader's refusal.
    EXPECT_EQ(Call(u"startads", nullptr), E_POINTER);
    EXPECT_EQ(Shown(0), nullptr);
}

TEST_F(AdvertisementCommandsTest, TheSameFileMovesItsItemAndAnotherFileReplacesIt) {
    ASSERT_EQ(Call(u"startads",
                   Placement(red, u"left=\"0\" top=\"0\" right=\"0.5\" bottom=\"0.5\"").c_str()),
              S_OK);
    const ComPtr<CVideoItem> first = Shown(0);
    ASSERT_TRUE(first);
    ASSERT_EQ(Call(u"startads",
                   Placement(red, u"left=\"0.5\" top=\"0.5\" right=\"1\" bottom=\"1\"").c_str()),
              S_OK);
    EXPECT_EQ(Shown(0), first.Get());
    EXPECT_FLOAT_EQ(first->GetPosRect().Get().left, 0.5f);

    ASSERT_EQ(Call(u"startads",
                   Placement(blue, u"left=\"0.5\" top=\"0.5\" right=\"1\" bottom=\"1\"").c_str()),
              S_OK);
    ASSERT_NE(Shown(0), nullptr);
    EXPECT_NE(Shown(0), first.Get());
    EXPECT_EQ(Shown(0)->source->item, blue.c_str());
    // No view holds the old one any more.
    EXPECT_EQ(RefCount(first.Get()), 1u);
}

TEST_F(AdvertisementCommandsTest, StoppingAndInactiveViews) {
    EXPECT_EQ(Call(u"stopads", nullptr), S_OK);
    dialog.m_views[1]->m_active = 0;
    ASSERT_EQ(
        Call(u"startads", Placement(red, u"left=\"0\" top=\"0\" right=\"1\" bottom=\"1\"").c_str()),
        S_OK);
    EXPECT_NE(Shown(0), nullptr);
    EXPECT_EQ(Shown(1), nullptr);
    EXPECT_EQ(Call(u"stopads", u"ignored"), S_OK);
    EXPECT_EQ(Shown(0), nullptr);
    // Both need full trust.
    EXPECT_EQ(Call(u"stopads", nullptr, kTrustFull - 1), E_ACCESSDENIED);
    EXPECT_EQ(Call(u"startads", u"<ads/>", kTrustFull - 1), E_ACCESSDENIED);
}

}  // namespace advertisement_commands_test
