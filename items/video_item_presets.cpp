// The item's preset store and the link rule that chooses between the item's own values and
// those of the scene's current preset.
#include <utility>

#include "items/video_item.h"

namespace {

// The twelve preset values, without the preset's id.
void CopyValues(const CVideoItemPresetConfig& from, CVideoItemPresetConfig& to) {
    to.pos = from.pos;
    to.crop = from.crop;
    to.visible = from.visible;
    to.alpha = from.alpha;
    to.cc_brightness = from.cc_brightness;
    to.cc_contrast = from.cc_contrast;
    to.cc_hue = from.cc_hue;
    to.cc_saturation = from.cc_saturation;
    to.rotate_x = from.rotate_x;
    to.rotate_y = from.rotate_y;
    to.rotate_z = from.rotate_z;
    to.rotate_canvas = from.rotate_canvas;
}

}  // namespace

const RectFRef& RectFRef::operator=(const RectF& rect) const {
    CAutoLock hold(lock);
    left = rect.left;
    top = rect.top;
    right = rect.right;
    bottom = rect.bottom;
    return *this;
}

void CVideoItem::ReadOwnValues(CVideoItemPresetConfig& values) const {
    values.pos = RectF{pos_left, pos_top, pos_right, pos_bottom};
    values.crop = RectF{crop_left, crop_top, crop_right, crop_bottom};
    values.visible = visible;
    values.alpha = alpha;
    values.cc_brightness = cc_brightness;
    values.cc_contrast = cc_contrast;
    values.cc_hue = cc_hue;
    values.cc_saturation = cc_saturation;
    values.rotate_x = rotate_x;
    values.rotate_y = rotate_y;
    values.rotate_z = rotate_z;
    values.rotate_canvas = rotate_canvas;
}

void CVideoItem::WriteOwnValues(const CVideoItemPresetConfig& values) {
    CAutoLock render(GetRenderLock());  // the render thread reads these values
    RectFRef{pos_left, pos_top, pos_right, pos_bottom} = values.pos;
    RectFRef{crop_left, crop_top, crop_right, crop_bottom} = values.crop;
    visible = values.visible;
    alpha = values.alpha;
    cc_brightness = values.cc_brightness;
    cc_contrast = values.cc_contrast;
    cc_hue = values.cc_hue;
    cc_saturation = values.cc_saturation;
    rotate_x = values.rotate_x;
    rotate_y = values.rotate_y;
    rotate_z = values.rotate_z;
    rotate_canvas = values.rotate_canvas;
}

void CVideoItem::FindPreset(REFGUID key, ComPtr<CVideoItemPreset>* preset) {
    if (preset == nullptr) {
        return;
    }
    preset->Reset();
    if (key == GUID_NULL) {
        return;
    }
    CAutoLock hold(&m_presetLock);
    for (const ComPtr<CVideoItemPreset>& listed : presets) {
        if (listed->id == key) {
            *preset = listed;
            return;
        }
    }
    ComPtr<CVideoItemPreset> created;
    CreateVideoItemPreset(created);  // a failed GUID does not matter: the key replaces it
    if (!created) {
        return;
    }
    created->id = key;
    CVideoItemPresetConfig own;
    ReadOwnValues(own);
    CopyValues(own, *created);
    presets.push_back(created);
    *preset = std::move(created);
}

CVideoItemPreset* CVideoItem::ActivePreset() {
    CAutoLock hold(&m_presetLock);
    const GUID key = scene != nullptr ? scene->preset_id : GUID_NULL;
    if (key != m_activePresetKey) {
        ComPtr<CVideoItemPreset> found;
        FindPreset(key, &found);
        // The replaced preset stays in the preset list, so a reader on another thread that
        // still uses it keeps a live object.
        m_activePreset = std::move(found);
        m_activePresetKey = key;
    }
    return m_activePreset.Get();
}

void CVideoItem::SelectActivePreset() {
    ActivePreset();
}

template <class Value>
Value& CVideoItem::Linked(INT linkFlag, Value CVideoItemPresetConfig::*presetField, Value& own) {
    CVideoItemPreset* const preset = ActivePreset();
    return linkFlag != 0 && preset != nullptr ? preset->*presetField : own;
}

RectFRef CVideoItem::LinkedRect(INT linkFlag, RectF CVideoItemPresetConfig::*presetField,
                                RectFRef own) {
    CVideoItemPreset* const preset = ActivePreset();
    if (linkFlag == 0 || preset == nullptr) {
        return own;
    }
    RectF& rect = preset->*presetField;
    return RectFRef{rect.left, rect.top, rect.right, rect.bottom, own.lock};
}

INT& CVideoItem::GetVisible() {
    return Linked(visible_an, &CVideoItemPresetConfig::visible, visible);
}
INT& CVideoItem::GetAlpha() {
    return Linked(alpha_an, &CVideoItemPresetConfig::alpha, alpha);
}
INT& CVideoItem::GetBrightness() {
    return Linked(cc_brightness_an, &CVideoItemPresetConfig::cc_brightness, cc_brightness);
}
INT& CVideoItem::GetContrast() {
    return Linked(cc_contrast_an, &CVideoItemPresetConfig::cc_contrast, cc_contrast);
}
INT& CVideoItem::GetHue() {
    return Linked(cc_hue_an, &CVideoItemPresetConfig::cc_hue, cc_hue);
}
INT& CVideoItem::GetSaturation() {
    return Linked(cc_saturation_an, &CVideoItemPresetConfig::cc_saturation, cc_saturation);
}
RectFRef CVideoItem::GetPosRect() {
    return LinkedRect(pos_an, &CVideoItemPresetConfig::pos,
                      RectFRef{pos_left, pos_top, pos_right, pos_bottom, GetRenderLock()});
}
RectFRef CVideoItem::GetCrop() {
    return LinkedRect(crop_an, &CVideoItemPresetConfig::crop,
                      RectFRef{crop_left, crop_top, crop_right, crop_bottom, GetRenderLock()});
}
INT& CVideoItem::GetRotateX() {
    return Linked(rotate_x_an, &CVideoItemPresetConfig::rotate_x, rotate_x);
}
INT& CVideoItem::GetRotateY() {
    return Linked(rotate_y_an, &CVideoItemPresetConfig::rotate_y, rotate_y);
}
INT& CVideoItem::GetRotateZ() {
    return Linked(rotate_z_an, &CVideoItemPresetConfig::rotate_z, rotate_z);
}
INT& CVideoItem::GetRotateCanvas() {
    // No flag of its own: the canvas turns with the z rotation.
    return Linked(rotate_z_an, &CVideoItemPresetConfig::rotate_canvas, rotate_canvas);
}

void CVideoItem::SnapshotLayout(CVideoItemPresetConfig& config) {
    config.pos = GetPosRect().Get();
    config.crop = GetCrop().Get();
    config.visible = GetVisible();
    config.alpha = GetAlpha();
    config.cc_brightness = GetBrightness();
    config.cc_contrast = GetContrast();
    config.cc_hue = GetHue();
    config.cc_saturation = GetSaturation();
    config.rotate_x = GetRotateX();
    config.rotate_y = GetRotateY();
    config.rotate_z = GetRotateZ();
    config.rotate_canvas = GetRotateCanvas();
}

void CVideoItem::CopyPresetValues(CVideoItemPreset* target, CVideoItemPreset* source) {
    if (target == source) {
        return;
    }
    CVideoItemPresetConfig values;
    if (source != nullptr) {
        CopyValues(*source, values);
    } else {
        ReadOwnValues(values);
    }
    if (target != nullptr) {
        CAutoLock render(GetRenderLock());  // the render thread reads the active preset's values
        CopyValues(values, *target);
    } else {
        WriteOwnValues(values);
    }
}

void CVideoItem::ClonePresets(REFGUID targetKey, REFGUID sourceKey) {
    ComPtr<CVideoItemPreset> to;
    ComPtr<CVideoItemPreset> from;
    FindPreset(targetKey, &to);
    FindPreset(sourceKey, &from);
    CopyPresetValues(to.Get(), from.Get());
}

void CVideoItem::DropPresetsOtherThan(const std::unordered_set<GUID>& kept) {
    // The render thread reads the active preset through a plain pointer under the render lock.
    CAutoLock render(GetRenderLock());
    CAutoLock hold(&m_presetLock);
    presets.remove_if(
        [&kept](const ComPtr<CVideoItemPreset>& preset) { return !kept.contains(preset->id); });
    if (m_activePreset && !kept.contains(m_activePreset->id)) {
        m_activePreset.Reset();
        m_activePresetKey = GUID_NULL;
    }
}

void CVideoItem::PrepareForPreset(REFGUID key) {
    // A source whose load waits for the item to show is loaded here once activation keeps
    // pending loads; for now the preset is what the switch needs.
    ComPtr<CVideoItemPreset> preset;
    FindPreset(key, &preset);
}

void CVideoItem::FlattenPresets() {
    // The values in use rather than the preset's stored ones: a value the item does not link to
    // presets shows its own value, which must stay.
    CVideoItemPresetConfig shown;
    SnapshotLayout(shown);
    {
        CAutoLock hold(&m_presetLock);
        presets.clear();
        // Cached as "no preset for the current key", so that the getters show the own values
        // without making the preset again; a later change of key makes presets as usual.
        m_activePreset.Reset();
        m_activePresetKey = scene != nullptr ? scene->preset_id : GUID_NULL;
    }
    WriteOwnValues(shown);
}
