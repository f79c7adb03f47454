// The watermark of a view: the picture chosen from the built-in set or a custom list, placed in
// its corner of the output, and the layer and remix copies that carry it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/imaging/image_loader.h"
#include "platform/com/error_info.h"
#include "platform/environment/temporary_folder_test_support.h"
#include "platform/files/file_replace.h"
#include "platform/picture/picture_test_files.h"
#include "platform/text/convert.h"
#include "scenes/preview_window_test_support.h"

namespace {

using haldor::scenes::testing::Narrow;
using haldor::scenes::testing::PreviewWindowTest;
using haldor::scenes::testing::Text;

// Which picture was placed where, in output pixels.
struct Placement {
    int picture = -1;  // index in the candidate set; -1 for none
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Placement&) const = default;
};

void PrintTo(const Placement& p, std::ostream* out) {
    *out << "#" << p.picture << " " << p.width << "x" << p.height << " at " << p.left << ","
         << p.top;
}

class WatermarkTest : public PreviewWindowTest {
protected:
    void SetUp() override {
        PreviewWindowTest::SetUp();
        dialog.m_settings.m_deviceOutputWatermark = 1;
        view = &AddView(0, 0);
        ASSERT_TRUE(CreateWindowOf(*view, parent));
        window = view->m_videoDlg.get();
    }

    // The placement of the picture the window builds for a `width` by `height` output.
    Placement Place(int width, int height) {
        CString text;
        EXPECT_EQ(window->BuildWatermarkPictureXml(text, width, height), S_OK);
        if (text.IsEmpty()) {
            return Placement{};
        }
        std::vector<CVideoItem*> candidates;
        for (const ComPtr<CVideoItem>& item : window->m_customWatermarks) {
            candidates.push_back(item.Get());
        }
        if (candidates.empty()) {
            for (const ComPtr<CVideoItem>& item : window->m_builtinWatermarks) {
                candidates.push_back(item.Get());
            }
        }
        for (std::size_t index = 0; index < candidates.size(); ++index) {
            if (candidates[index]->GetRenderText() == text) {
                const RectF rect = candidates[index]->GetPosRect().Get();
                return Placement{static_cast<int>(index),
                                 static_cast<int>(std::lround(rect.left * width)),
                                 static_cast<int>(std::lround(rect.top * height)),
                                 static_cast<int>(std::lround((rect.right - rect.left) * width)),
                                 static_cast<int>(std::lround((rect.bottom - rect.top) * height))};
            }
        }
        ADD_FAILURE() << "the text is no candidate's: " << Narrow(Text(text));
        return Placement{};
    }

    // A PNG of `width` by `height` in the test's folder, and the list entry that names it with
    // its hash (or with `hash` when given).
    CString Picture(const char* name, int width, int height, const char* hash = nullptr) {
        const std::vector<BYTE> png = picture_test_files::EncodePng(
            width, height, picture_test_files::SolidPixels(width, height, 0, 0, 255, 255), true);
        const std::u16string path = Utf8ToUtf16((folder.path() / name).string());
        EXPECT_EQ(
            haldor::files::ReplaceFileDurably(
                path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())),
            S_OK);
        CString entry = path.c_str();
        entry += u",";
        entry += hash != nullptr ? CString(Utf8ToUtf16(hash).c_str())
                                 : CString(Utf8ToUtf16(std::to_string(CImageLoader::Fnv1Hash(
                                                           png.data(), png.size())))
                                               .c_str());
        return entry;
    }

    haldor::testing::TemporaryFolder folder;
    CHaldorView* view = nullptr;
    CVideoDlg* window = nullptr;
};

TEST_F(WatermarkTest, TheBuiltInSetTakesTheLargestPictureThatFitsTheBottomRightCorner) {
    struct Case {
        int width;
        int height;
        Placement placed;
    };
    const Case cases[] = {
        {1920, 1080, Placement{0, 1547, 924, 181, 48}},
        // Nothing but the last fits a fifth of 320 by 240; it fits the margin's area.
        {320, 240, Placement{4, 189, 188, 99, 28}},
        // Wider than the whole output: shrunk in whole pixels, keeping its shape.
        {50, 20, Placement{4, 0, 6, 50, 14}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Place(c.width, c.height), c.placed) << c.width << "x" << c.height;
    }
    dialog.m_settings.m_watermarkParams = {0, 0, 0.5f, 0};
    EXPECT_EQ(Place(1920, 1080), (Placement{0, 1547, 924, 181, 48}))
        << "the parameters are for custom pictures only";
}

TEST_F(WatermarkTest, NothingIsPlacedWhileOutputWatermarkingIsOff) {
    dialog.m_settings.m_deviceOutputWatermark = 0;
    CString text = u"stale";
    EXPECT_EQ(window->BuildWatermarkPictureXml(text, 1920, 1080), S_OK);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(WatermarkTest, ACustomListTakesItsParametersAndIgnoresAnOddTail) {
    const CString list =
        Picture("wide.png", 40, 10) + u"," + Picture("small.png", 20, 5) + u",dangling.png";
    EXPECT_EQ(window->SetWatermark(list.GetString()), S_OK);
    ASSERT_EQ(window->m_customWatermarks.size(), 2u);

    // Alignment (0, 0), half the output at most, a tenth as margin: the top-left corner.
    dialog.m_settings.m_watermarkParams = {0, 0, 0.5f, 0.1f};
    EXPECT_EQ(Place(100, 50), (Placement{0, 10, 5, 40, 10}));
    // Too small for the first: the last is the fall-back, centred.
    dialog.m_settings.m_watermarkParams = {0.5f, 0.5f, 0.1f, 0};
    EXPECT_EQ(Place(100, 50), (Placement{1, 40, 22, 20, 5}));

    EXPECT_EQ(window->SetWatermark(u""), S_OK);
    EXPECT_TRUE(window->m_customWatermarks.empty()) << "the built-in set again";
}

TEST_F(WatermarkTest, AnyPictureThatFailsItsCheckEmptiesTheList) {
    const CString good = Picture("good.png", 8, 8);
    ASSERT_EQ(window->SetWatermark(good.GetString()), S_OK);
    ASSERT_EQ(window->m_customWatermarks.size(), 1u);

    const CString mismatch = good + u"," + Picture("other.png", 8, 8, "12345");
    EXPECT_EQ(window->SetWatermark(mismatch.GetString()), E_FAIL);
    EXPECT_TRUE(window->m_customWatermarks.empty());
    const std::u16string wrongHash = haldor::com::TakeFailureDescription();
    EXPECT_TRUE(wrongHash.starts_with(u"the watermark picture ")) << Utf16ToUtf8(wrongHash);
    EXPECT_NE(wrongHash.find(u"other.png has the hash "), std::u16string::npos)
        << Utf16ToUtf8(wrongHash);
    EXPECT_TRUE(wrongHash.ends_with(u", not 12345")) << Utf16ToUtf8(wrongHash);
    ASSERT_EQ(window->SetWatermark(good.GetString()), S_OK);
    EXPECT_EQ(window->SetWatermark(u"missing.png,0"), E_FAIL);
    EXPECT_TRUE(window->m_customWatermarks.empty());
    EXPECT_EQ(haldor::com::TakeFailureDescription(),
              u"the watermark picture missing.png cannot be read as a picture");
}

TEST_F(WatermarkTest, ALongListIsReadInOnePass) {
    CString list;
    for (int i = 0; i < 200000; ++i) {
        list += u"missing.png,1,";
    }
    EXPECT_EQ(window->SetWatermark(list.GetString()), E_FAIL);
    EXPECT_TRUE(window->m_customWatermarks.empty());
}

TEST_F(WatermarkTest, APictureOfUnknownSizeIsPassedOverAndNeverDivides) {
    const CString list = Picture("a.png", 40, 10) + u"," + Picture("b.png", 20, 5);
    ASSERT_EQ(window->SetWatermark(list.GetString()), S_OK);
    dialog.m_settings.m_watermarkParams = {1, 1, 0.5f, 0};
    window->m_customWatermarks[0]->source->nativeSize = SIZE{0, 10};
    EXPECT_EQ(Place(100, 50).picture, 1) << "the fall-back rather than a picture of no size";
    window->m_customWatermarks[1]->source->nativeSize = SIZE{20, 0};
    EXPECT_EQ(Place(100, 50).picture, -1) << "nothing rather than a division by zero";
}

TEST_F(WatermarkTest, AnUpdateReachesTheLayerOnlyWhileItIsRegistered) {
    hooks->Journal().Clear();
    EXPECT_EQ(window->UpdateWatermark(), S_OK);
    const std::vector<JournalEntry> sent = EntriesOf("workspace_wm-0");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().operation, "SetText");
    EXPECT_NE(sent.back().arguments.find("objects"), std::string::npos);

    CHaldorView& second = AddView(1, 0);
    ASSERT_TRUE(CreateWindowOf(second, parent));
    EXPECT_EQ(second.m_videoDlg->UpdateWatermark(), E_UNEXPECTED);
}

TEST_F(WatermarkTest, ARefusedListLeavesEveryViewWithTheBuiltInSet) {
    CHaldorView& second = AddView(1, 1);
    ASSERT_TRUE(CreateWindowOf(second, parent));
    const CString good = Picture("good.png", 8, 8);
    EXPECT_EQ(dialog.SetWatermarkOnActiveViews(good.GetString()), S_OK);
    EXPECT_EQ(window->m_customWatermarks.size(), 1u);
    EXPECT_EQ(second.m_videoDlg->m_customWatermarks.size(), 1u);

    const CString bad = good + u",nothing.png,7";
    EXPECT_EQ(dialog.SetWatermarkOnActiveViews(bad.GetString()), E_FAIL);
    EXPECT_TRUE(window->m_customWatermarks.empty());
    EXPECT_TRUE(second.m_videoDlg->m_customWatermarks.empty());
}

}  // namespace
