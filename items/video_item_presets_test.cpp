#include <gtest/gtest.h>

#include <vector>

#include "common/util/text_helpers.h"
#include "common/xml/serialize_node_testing.h"
#include "items/video_item.h"
#include "platform/com/com_test_objects.h"

namespace {

const GUID kPresetA{0xA, 0x1, 0x1, {1, 1, 1, 1, 1, 1, 1, 1}};
const GUID kPresetB{0xB, 0x2, 0x2, {2, 2, 2, 2, 2, 2, 2, 2}};

// An item in a scene without owner, with every own value set apart from the defaults.
class VideoItemPresetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CreateVideoPlaceConfig(scene), S_OK);
        ASSERT_EQ(CreateVideoItem(item), S_OK);
        scene->items.push_back(item);
        item->SetSceneConfig(scene.Get());
        SetOwnValues(*item, 1);
    }

    // Every preset value of `target`'s own record, from `base` upward.
    static void SetOwnValues(CVideoItem& target, int base) {
        target.pos_left = 0.1f * base;
        target.pos_top = 0.2f;
        target.pos_right = 0.7f;
        target.pos_bottom = 0.8f;
        target.crop_left = 0.05f;
        target.crop_top = 0.06f;
        target.crop_right = 0.07f;
        target.crop_bottom = 0.08f;
        target.visible = 0;
        target.alpha = 100 + base;
        target.cc_brightness = 1 + base;
        target.cc_contrast = 2 + base;
        target.cc_hue = 3 + base;
        target.cc_saturation = 4 + base;
        target.rotate_x = 5 + base;
        target.rotate_y = 6 + base;
        target.rotate_z = 7 + base;
        target.rotate_canvas = 90;
    }

    static CVideoItemPresetConfig OwnValues(CVideoItem& target) {
        // The zero preset shows the own values; a snapshot then reads them all.
        CVideoItemPresetConfig values;
        target.scene->preset_id = GUID_NULL;
        target.SnapshotLayout(values);
        return values;
    }

    static void ExpectSameValues(const CVideoItemPresetConfig& a, const CVideoItemPresetConfig& b) {
        EXPECT_EQ(a.pos.left, b.pos.left);
        EXPECT_EQ(a.pos.bottom, b.pos.bottom);
        EXPECT_EQ(a.crop.top, b.crop.top);
        EXPECT_EQ(a.crop.right, b.crop.right);
        EXPECT_EQ(a.visible, b.visible);
        EXPECT_EQ(a.alpha, b.alpha);
        EXPECT_EQ(a.cc_brightness, b.cc_brightness);
        EXPECT_EQ(a.cc_contrast, b.cc_contrast);
        EXPECT_EQ(a.cc_hue, b.cc_hue);
        EXPECT_EQ(a.cc_saturation, b.cc_saturation);
        EXPECT_EQ(a.rotate_x, b.rotate_x);
        EXPECT_EQ(a.rotate_y, b.rotate_y);
        EXPECT_EQ(a.rotate_z, b.rotate_z);
        EXPECT_EQ(a.rotate_canvas, b.rotate_canvas);
    }

    ComPtr<CVideoPlaceConfig> scene;
    ComPtr<CVideoItem> item;
};

TEST_F(VideoItemPresetsTest, TheSceneOwnLayoutMakesNoPresetAndShowsTheOwnValues) {
    for (INT link : {0, 1}) {
        item->alpha_an = link;
        item->pos_an = link;
        item->rotate_z_an = link;
        EXPECT_EQ(&item->GetAlpha(), &item->alpha);
        EXPECT_EQ(&item->GetPosRect().left, &item->pos_left);
        EXPECT_EQ(&item->GetRotateCanvas(), &item->rotate_canvas);
        ComPtr<CVideoItemPreset> preset;
        ASSERT_EQ(CreateVideoItemPreset(preset), S_OK);
        item->FindPreset(GUID_NULL, &preset);
        EXPECT_FALSE(preset);
        item->PrepareForPreset(GUID_NULL);
        item->ClonePresets(GUID_NULL, GUID_NULL);
    }
    EXPECT_TRUE(item->presets.empty());
    item->FindPreset(kPresetA, nullptr);  // no out pointer: nothing, not even a new preset
    EXPECT_TRUE(item->presets.empty());
}

TEST_F(VideoItemPresetsTest, AFirstPresetCopiesTheOwnValuesAndLinkedWritesStayInIt) {
    const CVideoItemPresetConfig own = OwnValues(*item);
    scene->preset_id = kPresetA;
    CVideoItemPresetConfig shown;
    item->SnapshotLayout(shown);
    ASSERT_EQ(item->presets.size(), 1u);
    EXPECT_EQ(item->presets.front()->id, kPresetA);
    ExpectSameValues(shown, own);
    ExpectSameValues(*item->presets.front(), own);

    // Linked writes land in the preset only; unlinked ones in the item's own values.
    item->GetAlpha() = 7;
    item->GetPosRect() = RectF{0.5f, 0.5f, 1, 1};
    item->cc_hue_an = 0;
    item->GetHue() = 33;
    EXPECT_EQ(item->presets.front()->alpha, 7);
    EXPECT_EQ(item->alpha, own.alpha);
    EXPECT_EQ(item->presets.front()->pos.left, 0.5f);
    EXPECT_EQ(item->pos_left, own.pos.left);
    EXPECT_EQ(item->cc_hue, 33);
    EXPECT_EQ(item->presets.front()->cc_hue, own.cc_hue);

    // Back to the scene's own layout, and on to a second preset made from the own values.
    scene->preset_id = GUID_NULL;
    EXPECT_EQ(item->GetAlpha(), own.alpha);
    scene->preset_id = kPresetB;
    EXPECT_EQ(item->GetAlpha(), own.alpha);
    scene->preset_id = kPresetA;
    EXPECT_EQ(item->GetAlpha(), 7) << "the first preset is found again";
    EXPECT_EQ(item->presets.size(), 2u);
}

TEST_F(VideoItemPresetsTest, EachValueFollowsItsOwnLinkFlag) {
    scene->preset_id = kPresetA;
    item->SelectActivePreset();
    ASSERT_EQ(item->presets.size(), 1u);
    CVideoItemPreset& preset = *item->presets.front();
    struct Case {
        const char* name;
        INT CVideoItemPlace::*flag;
        INT& (CVideoItem::*getter)();
        INT CVideoItemPlace::*own;
        INT CVideoItemPresetConfig::*inPreset;
    };
    const std::vector<Case> cases{
        {"visible", &CVideoItemPlace::visible_an, &CVideoItem::GetVisible,
         &CVideoItemPlace::visible, &CVideoItemPresetConfig::visible},
        {"alpha", &CVideoItemPlace::alpha_an, &CVideoItem::GetAlpha, &CVideoItemPlace::alpha,
         &CVideoItemPresetConfig::alpha},
        {"brightness", &CVideoItemPlace::cc_brightness_an, &CVideoItem::GetBrightness,
         &CVideoItemPlace::cc_brightness, &CVideoItemPresetConfig::cc_brightness},
        {"contrast", &CVideoItemPlace::cc_contrast_an, &CVideoItem::GetContrast,
         &CVideoItemPlace::cc_contrast, &CVideoItemPresetConfig::cc_contrast},
        {"hue", &CVideoItemPlace::cc_hue_an, &CVideoItem::GetHue, &CVideoItemPlace::cc_hue,
         &CVideoItemPresetConfig::cc_hue},
        {"saturation", &CVideoItemPlace::cc_saturation_an, &CVideoItem::GetSaturation,
         &CVideoItemPlace::cc_saturation, &CVideoItemPresetConfig::cc_saturation},
        {"rotate_x", &CVideoItemPlace::rotate_x_an, &CVideoItem::GetRotateX,
         &CVideoItemPlace::rotate_x, &CVideoItemPresetConfig::rotate_x},
        {"rotate_y", &CVideoItemPlace::rotate_y_an, &CVideoItem::GetRotateY,
         &CVideoItemPlace::rotate_y, &CVideoItemPresetConfig::rotate_y},
        {"rotate_z", &CVideoItemPlace::rotate_z_an, &CVideoItem::GetRotateZ,
         &CVideoItemPlace::rotate_z, &CVideoItemPresetConfig::rotate_z},
        // The canvas rotation has no flag of its own: it follows rotate_z_an.
        {"rotate_canvas", &CVideoItemPlace::rotate_z_an, &CVideoItem::GetRotateCanvas,
         &CVideoItemPlace::rotate_canvas, &CVideoItemPresetConfig::rotate_canvas},
    };
    for (const Case& c : cases) {
        CVideoItem& target = *item;
        target.*c.flag = 1;
        EXPECT_EQ(&(target.*c.getter)(), &(preset.*c.inPreset)) << c.name;
        target.*c.flag = 0;
        EXPECT_EQ(&(target.*c.getter)(), &(target.*c.own)) << c.name;
        target.*c.flag = 1;
    }
    item->pos_an = 0;
    EXPECT_EQ(&item->GetPosRect().top, &item->pos_top);
    item->crop_an = 1;
    EXPECT_EQ(&item->GetCrop().bottom, &preset.crop.bottom);
}

TEST_F(VideoItemPresetsTest, ClonePresetsTakesTheZeroIdAsTheOwnValues) {
    const CVideoItemPresetConfig own = OwnValues(*item);
    ComPtr<CVideoItemPreset> a;
    item->FindPreset(kPresetA, &a);
    a->alpha = 1;
    a->rotate_canvas = 270;
    a->pos.left = 0.9f;

    // Own values into a preset.
    item->ClonePresets(kPresetA, GUID_NULL);
    ExpectSameValues(*a, own);
    EXPECT_EQ(a->id, kPresetA) << "the preset keeps its key";

    // A preset into the own values.
    a->alpha = 2;
    a->crop.right = 0.25f;
    item->ClonePresets(GUID_NULL, kPresetA);
    EXPECT_EQ(item->alpha, 2);
    EXPECT_EQ(item->crop_right, 0.25f);

    // A preset into a preset made on demand, raw: no link flag matters.
    item->alpha_an = 0;
    item->ClonePresets(kPresetB, kPresetA);
    ComPtr<CVideoItemPreset> b;
    item->FindPreset(kPresetB, &b);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->alpha, 2);
    EXPECT_EQ(item->presets.size(), 2u);

    // The same object on both sides changes nothing.
    item->CopyPresetValues(a.Get(), a.Get());
    item->CopyPresetValues(nullptr, nullptr);
    EXPECT_EQ(a->alpha, 2);
}

TEST_F(VideoItemPresetsTest, PreparingForAPresetMakesItOnceFromTheOwnValues) {
    item->PrepareForPreset(kPresetA);
    item->alpha = 3;
    item->PrepareForPreset(kPresetA);
    ASSERT_EQ(item->presets.size(), 1u);
    EXPECT_EQ(item->presets.front()->alpha, 101) << "made from the values of the first call";
    EXPECT_EQ(RefCount(item->presets.front().Get()), 1u) << "only the list holds it";
}

TEST_F(VideoItemPresetsTest, ReadingNewPresetsDropsTheCachedOne) {
    scene->preset_id = kPresetA;
    item->GetAlpha() = 55;  // in the preset of A, now cached
    CString key;
    GuidToString(key, kPresetA);
    item->source.Reset();  // only the item's own parts
    CXMLSerializeNode element =
        ReadRoot(u"<item><preset id=\"" + key + u"\" alpha=\"66\"/></item>", u"item");
    ASSERT_TRUE(element.ExchangeObject(*item));
    EXPECT_EQ(item->GetAlpha(), 66) << "the read preset, not the dropped one";
    EXPECT_EQ(item->presets.size(), 1u);
}

TEST_F(VideoItemPresetsTest, CroppedSourceSizes) {
    struct Case {
        const char* name;
        BOOL usable;
        bool cropped;  // mode 1 (the crop in use) rather than mode 0
        RectF crop;
        INT rotateCanvas;
        float width, height;  // expected
        BOOL result;
    };
    const std::vector<Case> cases{
        {"uncropped", 1, false, {0.25f, 0, 0.25f, 0}, 0, 200, 100, 1},
        {"uncropped, turned", 1, false, {}, 90, 100, 200, 1},
        {"uncropped, unusable, turned", 0, false, {}, 270, 100, 200, 0},
        {"cropped", 1, true, {0.25f, 0.1f, 0.25f, 0.4f}, 0, 100, 50, 1},
        {"cropped, half turn keeps axes", 1, true, {0.5f, 0, 0, 0}, 180, 100, 100, 1},
        {"cropped, turned", 1, true, {0.5f, 0, 0, 0}, 90, 100, 100, 1},
        {"left and right meet", 1, true, {0.5f, 0, 0.5f, 0}, 0, 0, 100, 0},
        {"top and bottom meet", 1, true, {0, 0.75f, 0, 0.25f}, 0, 200, 0, 0},
        {"more than the whole", 1, true, {0.75f, 0, 0.5f, 0}, 0, 200, 100, 0},
        {"more than the whole, turned", 1, true, {0, 0.75f, 0, 0.5f}, 270, 100, 200, 0},
        {"unusable source is not cropped", 0, true, {0.5f, 0, 0, 0}, 0, 200, 100, 0},
    };
    for (const Case& c : cases) {
        float width = 200;
        float height = 100;
        const BOOL result =
            CropSourceSize(c.usable, c.cropped ? &c.crop : nullptr, c.rotateCanvas, width, height);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_FLOAT_EQ(width, c.width) << c.name;
        EXPECT_FLOAT_EQ(height, c.height) << c.name;
    }
}

TEST_F(VideoItemPresetsTest, AChildIsPlacedExactlyWhereItsParentShows) {
    ComPtr<CVideoItem> child;
    ASSERT_EQ(CreateVideoItem(child), S_OK);
    child->SetSceneConfig(scene.Get());
    item->childItems.push_back(child);
    scene->preset_id = kPresetA;
    ComPtr<CVideoItemPreset> parentPreset;
    item->FindPreset(kPresetA, &parentPreset);
    parentPreset->pos = RectF{0.1f, 0.1f, 0.4f, 0.4f};
    parentPreset->alpha = 9;
    item->pos_an = 1;
    item->crop_an = 1;
    item->alpha_an = 1;
    item->visible_an = 0;
    item->rotate_z_an = 0;
    item->keep_ar = 0;
    item->border = 2;
    item->offset_x = 0.5f;
    item->transitionid = u"fade";
    item->edgeeffectmask = u"mask.png";
    item->highlightMarks[1] = 4;
    item->itemTransitionRunning = 1;
    item->source->volume = 40;
    item->source->mute = 1;
    child->visible_an = 1;

    item->RefreshChildItems();
    EXPECT_EQ(child->crop_an, 0);
    EXPECT_EQ(child->cc_brightness_an, 0);
    EXPECT_EQ(child->cc_saturation_an, 0);
    EXPECT_EQ(child->pos_an, 1);
    EXPECT_EQ(child->GetPosRect().Get().right, 0.4f) << "the parent's preset rectangle";
    ASSERT_EQ(child->presets.size(), 1u) << "written into the child's own preset";
    EXPECT_EQ(child->presets.front()->alpha, 9);
    EXPECT_EQ(child->visible_an, 0);
    EXPECT_EQ(child->visible, item->visible);
    EXPECT_EQ(child->rotate_z, item->rotate_z);
    EXPECT_EQ(child->rotate_canvas, 90);
    EXPECT_EQ(child->keep_ar, 0);
    EXPECT_EQ(child->border, 2);
    EXPECT_EQ(child->offset_x, 0.5f);
    EXPECT_EQ(child->transitionid, u"fade");
    EXPECT_EQ(child->edgeeffectmask, u"mask.png");
    EXPECT_EQ(child->id, item->id);
    EXPECT_EQ(child->highlightMarks[1], 4);
    EXPECT_EQ(child->itemTransitionRunning, 1);
    EXPECT_EQ(child->source->volume, 40);
    EXPECT_EQ(child->source->mute, 1);
    EXPECT_EQ(child->source->srcid, item->source->srcid);
}

}  // namespace
