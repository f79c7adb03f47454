// The item's placement and appearance names: position and crop, opacity and border, colour
// correction, keys, the 360-degree view, rotation and offsets, the overlay page, the item's own
// transition, the edge effect and the effect list. Each set stores the value and runs what the
// render side needs to show it.
//
// Integers are kept to the ranges the render maths is made for before they are stored: an
// opacity of 300 or a colour value of a million would otherwise reach the shader registers and
// the fill colour as garbage.
#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "common/xml/serialize_node.h"
#include "items/item_key_table.h"
#include "items/item_property_names.h"
#include "items/item_property_values.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"

namespace haldor::items::props {
namespace {

// What follows a stored value.
enum class FollowUp {
    kNone,
    kUpdate,    // the item's geometry again, then its scene
    kPush,      // the item's render object again, then its scene
    kSiblings,  // the pinned group to the source's other items, this item's object, the scenes
};

// Which source pin decides whether the refresh reaches every scene of the source.
enum class Pin { kNone, kColor, kKey, kEdge, kEffects };

struct IntName {
    std::u16string_view name;
    INT CVideoItemPlace::*field;
    bool flag;
    INT low;
    INT high;
    FollowUp followUp;
    Pin pin;
    // What the value does, for the listing (its range is added from `flag`, `low` and `high`).
    std::u16string_view what;
};

constexpr INT kAnyInt = INT_MIN;
constexpr INT kAnyIntHigh = INT_MAX;

// The integers and flags stored on the item itself, with no more than a follow-up.
constexpr std::array kItemInts{
    IntName{u"pos_an", &CVideoItemPlace::pos_an, false, kAnyInt, kAnyIntHigh, FollowUp::kNone,
            Pin::kNone,
            u"non-zero: the position follows the active preset and changes with its transitions"},
    IntName{u"crop_an", &CVideoItemPlace::crop_an, false, kAnyInt, kAnyIntHigh, FollowUp::kNone,
            Pin::kNone,
            u"non-zero: the crop follows the active preset and changes with its transitions"},
    IntName{u"pixalign", &CVideoItemPlace::pixalign, true, 0, 1, FollowUp::kPush, Pin::kNone,
            u"1 places the picture on whole output pixels"},
    IntName{u"keep_ar", &CVideoItemPlace::keep_ar, true, 0, 1, FollowUp::kUpdate, Pin::kNone,
            u"1 keeps the picture's aspect ratio inside the item's place"},
    IntName{u"visible_an", &CVideoItemPlace::visible_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone,
            u"non-zero: the visibility follows the active preset and changes with its transitions"},
    IntName{u"alpha_an", &CVideoItemPlace::alpha_an, false, kAnyInt, kAnyIntHigh, FollowUp::kNone,
            Pin::kNone,
            u"non-zero: the opacity follows the active preset and changes with its transitions"},
    IntName{u"cc_brightness_an", &CVideoItemPlace::cc_brightness_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone,
            u"non-zero: the brightness follows the active preset and changes with its transitions"},
    IntName{u"cc_contrast_an", &CVideoItemPlace::cc_contrast_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone,
            u"non-zero: the contrast follows the active preset and changes with its transitions"},
    IntName{u"cc_hue_an", &CVideoItemPlace::cc_hue_an, false, kAnyInt, kAnyIntHigh, FollowUp::kNone,
            Pin::kNone,
            u"non-zero: the hue follows the active preset and changes with its transitions"},
    IntName{u"cc_saturation_an", &CVideoItemPlace::cc_saturation_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone,
            u"non-zero: the saturation follows the active preset and changes with its transitions"},
    IntName{u"rotate_x_an", &CVideoItemPlace::rotate_x_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone,
            u"non-zero: the rotation about x follows the active preset and changes with its "
            u"transitions"},
    IntName{u"rotate_y_an", &CVideoItemPlace::rotate_y_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone,
            u"non-zero: the rotation about y follows the active preset and changes with its "
            u"transitions"},
    IntName{u"rotate_z_an", &CVideoItemPlace::rotate_z_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone,
            u"non-zero: the rotations about z and of the canvas follows the active preset and "
            u"changes with its transitions"},
    IntName{u"key_antialiasing", &CVideoItemPlace::key_antialiasing, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey, u"the smoothing of the key's edge"},
    IntName{u"key_chromakey", &CVideoItemPlace::key_chromakey, true, 0, 1, FollowUp::kSiblings,
            Pin::kKey, u"1 keys the picture"},
    IntName{u"key_chromakeytype", &CVideoItemPlace::key_chromakeytype, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey, u"which key: the chroma, colour or primary-colour key"},
    IntName{u"key_chromahue", &CVideoItemPlace::key_chromahue, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey, u"the chroma key's hue"},
    IntName{u"key_chromarang", &CVideoItemPlace::key_chromarang, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey, u"the chroma key's range"},
    IntName{u"key_chromaranga", &CVideoItemPlace::key_chromaranga, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey, u"the chroma key's soft range"},
    IntName{u"key_chromabr", &CVideoItemPlace::key_chromabr, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey, u"the chroma key's brightness"},
    IntName{u"key_chromasat", &CVideoItemPlace::key_chromasat, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey, u"the chroma key's saturation"},
    // A colour: the low three bytes.
    IntName{u"key_colorrgb", &CVideoItemPlace::key_colorrgb, false, 0, 0xFFFFFF,
            FollowUp::kSiblings, Pin::kKey, u"the colour key's colour 0xRRGGBB"},
    IntName{u"key_colorrang", &CVideoItemPlace::key_colorrang, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey, u"the colour key's range"},
    IntName{u"key_colorranga", &CVideoItemPlace::key_colorranga, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey, u"the colour key's soft range"},
    IntName{u"key_chromargbkeyprimary", &CVideoItemPlace::key_chromargbkeyprimary, false, kAnyInt,
            kAnyIntHigh, FollowUp::kSiblings, Pin::kKey, u"the primary-colour key's colour"},
    IntName{u"key_chromargbkeythresh", &CVideoItemPlace::key_chromargbkeythresh, false, kAnyInt,
            kAnyIntHigh, FollowUp::kSiblings, Pin::kKey, u"the primary-colour key's threshold"},
    IntName{u"key_chromargbkeybalance", &CVideoItemPlace::key_chromargbkeybalance, false, kAnyInt,
            kAnyIntHigh, FollowUp::kSiblings, Pin::kKey, u"the primary-colour key's balance"},
    // A negative duration would run the transition backwards in time.
    IntName{u"transitiontime", &CVideoItemPlace::transitiontime, false, 0, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone, u"the item's own transition time in milliseconds"},
    IntName{u"trscenter", &CVideoItemPlace::trscenter, true, 0, 1, FollowUp::kNone, Pin::kNone,
            u"1: the item takes part in the transition when its scene comes in"},
    IntName{u"trscexit", &CVideoItemPlace::trscexit, true, 0, 1, FollowUp::kNone, Pin::kNone,
            u"1: the item takes part in the transition when its scene goes"},
    IntName{u"edgeeffectmaskmode", &CVideoItemPlace::edgeeffectmaskmode, false, kAnyInt,
            kAnyIntHigh, FollowUp::kSiblings, Pin::kEdge, u"how the edge effect's mask is applied"},
};

// The preset-aware colour values and their range.
constexpr INT kColorLow = -100;
constexpr INT kColorHigh = 100;
constexpr INT kHueLow = -360;
constexpr INT kHueHigh = 360;
constexpr INT kRotationLow = -360;
constexpr INT kRotationHigh = 360;

INT PinValue(const CVideoItem& item, Pin pin) {
    if (!item.source) {
        return 0;
    }
    switch (pin) {
        case Pin::kColor:
            return item.source->cc_pin;
        case Pin::kKey:
            return item.source->key_pin;
        case Pin::kEdge:
            return item.source->edgeeffect_pin;
        case Pin::kEffects:
            return item.source->effects_pin;
        case Pin::kNone:
            break;
    }
    return 0;
}

void RunFollowUp(CVideoItem& item, FollowUp followUp, Pin pin) {
    switch (followUp) {
        case FollowUp::kNone:
            return;
        case FollowUp::kUpdate:
            item.UpdateRender();
            RefreshScenes(item, 0);
            return;
        case FollowUp::kPush:
            item.PushRenderObject();
            RefreshScenes(item, 0);
            return;
        case FollowUp::kSiblings:
            item.ApplyPinnedSettings(CVideoItem::PushRenderObjectIfActive);
            item.PushRenderObject();
            RefreshScenes(item, PinValue(item, pin));
            return;
    }
}

void Rebuild(CVideoItem& item, Pin pin) {
    item.RebuildAll();
    RefreshScenes(item, PinValue(item, pin));
}

HRESULT AccessInt(CVideoItem& item, const IntName& entry, CString& value, bool get) {
    INT& field = item.*entry.field;
    if (get) {
        return Answer(value, entry.flag ? FlagText(field) : IntText(field));
    }
    field = entry.flag ? ReadFlag(value) : std::clamp(ReadInt(value), entry.low, entry.high);
    RunFollowUp(item, entry.followUp, entry.pin);
    return S_OK;
}

// A linked integer: read and written through the getter of the value in use.
template <class Getter>
HRESULT AccessLinkedInt(CVideoItem& item, Getter getter, INT low, INT high, CString& value,
                        bool get) {
    if (get) {
        return Answer(value, IntText((item.*getter)()));
    }
    (item.*getter)() = std::clamp(ReadInt(value), low, high);
    return S_OK;
}

HRESULT AccessPinFlag(CVideoItem& item, INT CVideoSourcePlace::*pin, CString& value, bool get) {
    if (!item.source) {
        return get ? Answer(value, FlagText(0)) : S_OK;
    }
    if (get) {
        return Answer(value, FlagText(item.source.Get()->*pin));
    }
    item.source.Get()->*pin = ReadFlag(value);
    return S_OK;
}

HRESULT AccessPosition(CVideoItem& item, CString& value, bool get) {
    if (get) {
        return Answer(value, RectText(item.MapRectThroughSceneSource(
                                 item.GetPosRect().Get(), item.GetRotateX(), item.GetRotateY(),
                                 item.GetRotateZ(), item.GetRotateCanvas())));
    }
    std::vector<float> read;
    if (!ReadFloats(value, 4, read)) {
        return E_INVALIDARG;
    }
    RectF stored;
    item.UnmapRectThroughSceneSource(stored, RectF{read[0], read[1], read[2], read[3]},
                                     item.GetRotateX(), item.GetRotateY(), item.GetRotateZ(),
                                     item.GetRotateCanvas());
    item.GetPosRect() = stored;
    RunFollowUp(item, FollowUp::kUpdate, Pin::kNone);
    return S_OK;
}

HRESULT AccessCrop(CVideoItem& item, CString& value, bool get) {
    if (get) {
        return Answer(value, RectText(item.GetCrop().Get()));
    }
    std::vector<float> read;
    if (!ReadFloats(value, 4, read)) {
        return E_INVALIDARG;
    }
    item.GetCrop() = RectF{read[0], read[1], read[2], read[3]};
    RunFollowUp(item, FollowUp::kUpdate, Pin::kNone);
    return S_OK;
}

// A group's content stays where it was shown while its rotations change.
HRESULT AccessRotation(CVideoItem& item, INT& (CVideoItem::*getter)(), CString& value, bool get) {
    if (get) {
        return Answer(value, IntText((item.*getter)()));
    }
    item.UpdateSceneSourceRects();
    (item.*getter)() = std::clamp(ReadInt(value), kRotationLow, kRotationHigh);
    item.UnmapSceneSourceRects();
    RunFollowUp(item, FollowUp::kUpdate, Pin::kNone);
    return S_OK;
}

HRESULT AccessBorder(CVideoItem& item, CString& value, bool get) {
    if (get) {
        CString text;
        text.Format(u"%I64d", static_cast<LONGLONG>(static_cast<DWORD>(item.border)));
        return Answer(value, text);
    }
    item.border = static_cast<INT>(static_cast<DWORD>(ParseInt64(value.GetString(), 10)));
    item.ApplyBackgroundColor();
    RunFollowUp(item, FollowUp::kUpdate, Pin::kNone);
    return S_OK;
}

// "effects": same structure (the same effects with the same resource files, in order) only
// re-applies the registers; anything else composes the item again.
bool SameEffectStructure(const CVideoItemEffectsPlace& a, const CVideoItemEffectsPlace& b) {
    return std::equal(a.effects.begin(), a.effects.end(), b.effects.begin(), b.effects.end(),
                      [](const CVideoItemEffectPlace& x, const CVideoItemEffectPlace& y) {
                          return x.id == y.id && std::equal(x.resources.begin(), x.resources.end(),
                                                            y.resources.begin(), y.resources.end(),
                                                            [](const auto& r, const auto& s) {
                                                                return r.file == s.file;
                                                            });
                      });
}

HRESULT AccessEffects(CVideoItem& item, CString& value, bool get) {
    if (get) {
        CXMLSerializeNode root(false, 0);
        const HRESULT hr = root.NewDocument();
        if (FAILED(hr)) {
            return hr;
        }
        CXMLSerializeNode element = root.GetChild(u"effects", NODE_ELEMENT, false);
        if (!element.ExchangeObject(item.effects)) {
            return E_FAIL;
        }
        return Answer(value, root.GetDocumentXml());
    }
    CXMLSerializeNode root(true, 0);
    if (!root.LoadDocument(value, false)) {
        return E_INVALIDARG;
    }
    CXMLSerializeNode element = root.GetChild(u"effects", NODE_ELEMENT, false);
    CVideoItemEffectsPlace read;
    if (!element.node || !element.ExchangeObject(read)) {
        return E_INVALIDARG;
    }
    const bool same = SameEffectStructure(read, item.effects);
    item.effects.Swap(read);
    if (same) {
        item.ApplyPinnedSettings(CVideoItem::PostProcessIfActive);
        item.ApplyPostProcessRegisters();
    } else {
        RunFollowUp(item, FollowUp::kSiblings, Pin::kEffects);
    }
    return S_OK;
}

HRESULT AccessText(CString& field, CString& value, bool get) {
    if (get) {
        return Answer(value, field);
    }
    field = value;
    return S_OK;
}

// The range of a whole number, for the listing.
std::u16string RangeText(bool flag, INT low, INT high) {
    if (flag) {
        return u"0 or 1";
    }
    if (low == kAnyInt && high == kAnyIntHigh) {
        return u"a whole number";
    }
    CString text;
    if (high == kAnyIntHigh) {
        text.Format(u"a whole number, %d or more", low);
    } else {
        text.Format(u"a whole number from %d to %d", low, high);
    }
    return text.str();
}

std::u16string Described(std::u16string_view what, const std::u16string& range) {
    return std::u16string(what) + u" (" + range + u")";
}

// argument: the entry of kItemInts.
HRESULT IntKey(CVideoItem& item, const ItemKeyRow& row, ItemKeyCall& call) {
    return AccessInt(item, kItemInts[row.argument], call.value, call.get);
}

HRESULT PositionKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return AccessPosition(item, call.value, call.get);
}

HRESULT CropKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return AccessCrop(item, call.value, call.get);
}

HRESULT VisibleKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return call.get ? Answer(call.value, FlagText(item.GetVisible()))
                    : ShowOrHideItem(item, ReadFlag(call.value));
}

HRESULT BorderKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return AccessBorder(item, call.value, call.get);
}

HRESULT ShowPositionKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    if (call.get) {
        return Answer(call.value, FlagText(item.ShowPosition));
    }
    item.ShowPosition = ReadFlag(call.value);
    item.CreateFileOverlay();
    RefreshScenes(item, 0);
    return S_OK;
}

HRESULT EffectsKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return AccessEffects(item, call.value, call.get);
}

struct PinName {
    std::u16string_view name;
    INT CVideoSourcePlace::*field;
    Pin pin;
    std::u16string_view what;
};
constexpr std::array kPins{
    PinName{u"cc_pin", &CVideoSourcePlace::cc_pin, Pin::kColor,
            u"1: the colour correction is the same for every item of the source"},
    PinName{u"key_pin", &CVideoSourcePlace::key_pin, Pin::kKey,
            u"1: the keys are the same for every item of the source"},
    PinName{u"edgeeffect_pin", &CVideoSourcePlace::edgeeffect_pin, Pin::kEdge,
            u"1: the edge effect is the same for every item of the source"},
    PinName{u"effects_pin", &CVideoSourcePlace::effects_pin, Pin::kEffects,
            u"1: the effect list is the same for every item of the source"},
};

// argument: the entry of kPins.
HRESULT PinKey(CVideoItem& item, const ItemKeyRow& row, ItemKeyCall& call) {
    const PinName& entry = kPins[row.argument];
    AccessPinFlag(item, entry.field, call.value, call.get);
    if (!call.get && entry.pin == Pin::kColor) {
        Rebuild(item, Pin::kColor);
    } else if (!call.get) {
        RunFollowUp(item, FollowUp::kSiblings, entry.pin);
    }
    return S_OK;
}

struct LinkedColor {
    std::u16string_view name;
    INT& (CVideoItem::*getter)();
    INT low;
    INT high;
    std::u16string_view what;
};
constexpr std::array kColors{
    LinkedColor{u"cc_brightness", &CVideoItem::GetBrightness, kColorLow, kColorHigh,
                u"the brightness correction"},
    LinkedColor{u"cc_contrast", &CVideoItem::GetContrast, kColorLow, kColorHigh,
                u"the contrast correction"},
    LinkedColor{u"cc_hue", &CVideoItem::GetHue, kHueLow, kHueHigh, u"the hue turn in degrees"},
    LinkedColor{u"cc_saturation", &CVideoItem::GetSaturation, kColorLow, kColorHigh,
                u"the saturation correction"},
};

// argument: the entry of kColors.
HRESULT LinkedColorKey(CVideoItem& item, const ItemKeyRow& row, ItemKeyCall& call) {
    const LinkedColor& color = kColors[row.argument];
    AccessLinkedInt(item, color.getter, color.low, color.high, call.value, call.get);
    if (!call.get) {
        Rebuild(item, Pin::kColor);
    }
    return S_OK;
}

HRESULT DynamicRangeKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    if (call.get) {
        return Answer(call.value, IntText(item.cc_dynamicrange));
    }
    item.cc_dynamicrange = ReadInt(call.value);
    Rebuild(item, Pin::kColor);
    return S_OK;
}

HRESULT AlphaKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    AccessLinkedInt(item, &CVideoItem::GetAlpha, 0, 255, call.value, call.get);
    if (!call.get) {
        Rebuild(item, Pin::kNone);
    }
    return S_OK;
}

HRESULT PanKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    if (call.get) {
        return Answer(call.value, IntText(item.pan));
    }
    item.pan = ReadInt(call.value);
    item.UpdatePanorama();
    RunFollowUp(item, FollowUp::kPush, Pin::kNone);
    return S_OK;
}

HRESULT PanConfigKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    if (call.get) {
        item.FormatPanConfig(call.value);
        return S_OK;
    }
    item.ParsePanConfig(call.value.GetString());
    item.ApplyPostProcessRegisters();
    return S_OK;
}

struct RotationName {
    std::u16string_view name;
    INT& (CVideoItem::*getter)();
    std::u16string_view what;
};
constexpr std::array kRotations{
    RotationName{u"rotate_x", &CVideoItem::GetRotateX, u"the turn about the x axis in degrees"},
    RotationName{u"rotate_y", &CVideoItem::GetRotateY, u"the turn about the y axis in degrees"},
    RotationName{u"rotate_z", &CVideoItem::GetRotateZ, u"the turn about the z axis in degrees"},
    RotationName{u"rotate_canvas", &CVideoItem::GetRotateCanvas,
                 u"the turn of the item's canvas in degrees"},
};

// argument: the entry of kRotations.
HRESULT RotationKey(CVideoItem& item, const ItemKeyRow& row, ItemKeyCall& call) {
    return AccessRotation(item, kRotations[row.argument].getter, call.value, call.get);
}

// argument: 0 the x offset, 1 the y offset.
HRESULT OffsetKey(CVideoItem& item, const ItemKeyRow& row, ItemKeyCall& call) {
    float& field = row.argument == 0 ? item.offset_x : item.offset_y;
    if (call.get) {
        return Answer(call.value, FloatText(field));
    }
    field = ReadFloat(call.value);
    RunFollowUp(item, FollowUp::kUpdate, Pin::kNone);
    return S_OK;
}

// argument: 0 the page's address, 1 its configuration.
HRESULT OverlayKey(CVideoItem& item, const ItemKeyRow& row, ItemKeyCall& call) {
    const bool url = row.argument == 0;
    AccessText(url ? item.OverlayURL : item.OverlayConfig, call.value, call.get);
    if (!call.get && url) {
        item.CreateFileOverlay();
        RefreshScenes(item, 0);
    } else if (!call.get) {
        item.UpdateOverlayConfig();
    }
    return S_OK;
}

HRESULT TransitionIdKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    return AccessText(item.transitionid, call.value, call.get);
}

HRESULT EdgeEffectIdKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    AccessText(item.edgeeffectid, call.value, call.get);
    if (!call.get) {
        RunFollowUp(item, FollowUp::kSiblings, Pin::kEdge);
    }
    return S_OK;
}

HRESULT EdgeEffectConfigKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    AccessText(item.edgeeffectcfg, call.value, call.get);
    if (!call.get) {
        item.ApplyPinnedSettings(CVideoItem::PostProcessAlways);
        item.ApplyPostProcessRegisters();
    }
    return S_OK;
}

HRESULT EdgeEffectMaskKey(CVideoItem& item, const ItemKeyRow&, ItemKeyCall& call) {
    AccessText(item.edgeeffectmask, call.value, call.get);
    if (!call.get) {
        item.ApplyPinnedSettings(CVideoItem::UpdateMaskIfActive);
        item.UpdateMaskItem();
        item.PushRenderObject();
        RefreshScenes(item, PinValue(item, Pin::kEdge));
    }
    return S_OK;
}

std::u16string PropName(std::u16string_view name) {
    return u"prop:" + std::u16string(name);
}

}  // namespace

void AppendItemAppearanceRows(std::vector<ItemKeyRow>& rows) {
    constexpr ItemKeyDirections kBoth = ItemKeyDirections::kGetAndSet;
    rows.push_back({u"prop:pos", kBoth, PositionKey, 0,
                    u"LEFT,TOP,RIGHT,BOTTOM: the item's place as fractions of the picture (0,0 "
                    u"the top left)"});
    rows.push_back({u"prop:crop", kBoth, CropKey, 0,
                    u"LEFT,TOP,RIGHT,BOTTOM: the fractions of the source's picture cut from each "
                    u"side"});
    rows.push_back({u"prop:visible", kBoth, VisibleKey, 0,
                    u"0 or 1; a set shows or hides the item with its own transition"});
    rows.push_back(
        {u"prop:alpha", kBoth, AlphaKey, 0, u"the opacity (a whole number from 0 to 255)"});
    rows.push_back({u"prop:border", kBoth, BorderKey, 0,
                    u"the bars that fill the item's place beside a picture of another shape: a "
                    u"decimal 0xAARRGGBB, drawn in colour RRGGBB when its top bit is set"});
    rows.push_back(
        {u"prop:ShowPosition", kBoth, ShowPositionKey, 0,
         u"0 or 1: 1 shows the overlay page, or a media file's position, over the item"});
    for (std::size_t index = 0; index < kItemInts.size(); ++index) {
        const IntName& entry = kItemInts[index];
        rows.push_back({PropName(entry.name), kBoth, IntKey, index,
                        Described(entry.what, RangeText(entry.flag, entry.low, entry.high))});
    }
    for (std::size_t index = 0; index < kColors.size(); ++index) {
        const LinkedColor& color = kColors[index];
        rows.push_back({PropName(color.name), kBoth, LinkedColorKey, index,
                        Described(color.what, RangeText(false, color.low, color.high))});
    }
    rows.push_back({u"prop:cc_dynamicrange", kBoth, DynamicRangeKey, 0,
                    u"non-zero stretches the picture's range of brightness (a whole number)"});
    for (std::size_t index = 0; index < kPins.size(); ++index) {
        rows.push_back({PropName(kPins[index].name), kBoth, PinKey, index,
                        Described(kPins[index].what, RangeText(true, 0, 1))});
    }
    rows.push_back({u"prop:pan", kBoth, PanKey, 0,
                    u"non-zero shows the picture as a 360-degree view (a whole number)"});
    rows.push_back({u"prop:pan_config", kBoth, PanConfigKey, 0,
                    u"the 360-degree view's three numbers as R:N&la:N&fi:N"});
    for (std::size_t index = 0; index < kRotations.size(); ++index) {
        rows.push_back(
            {PropName(kRotations[index].name), kBoth, RotationKey, index,
             Described(kRotations[index].what, RangeText(false, kRotationLow, kRotationHigh))});
    }
    rows.push_back({u"prop:offset_x", kBoth, OffsetKey, 0,
                    u"the picture's shift to the right inside its place, a fraction"});
    rows.push_back({u"prop:offset_y", kBoth, OffsetKey, 1,
                    u"the picture's shift down inside its place, a fraction"});
    rows.push_back({u"prop:effects", kBoth, EffectsKey, 0,
                    u"the item's effect list as an XML \"effects\" element"});
    rows.push_back({u"prop:OverlayURL", kBoth, OverlayKey, 0,
                    u"the address of the page drawn over the item; empty for none"});
    rows.push_back(
        {u"prop:OverlayConfig", kBoth, OverlayKey, 1, u"the text handed to the overlay page"});
    rows.push_back({u"prop:transitionid", kBoth, TransitionIdKey, 0,
                    u"the id of the item's own transition when it is shown or hidden"});
    rows.push_back({u"prop:edgeeffectid", kBoth, EdgeEffectIdKey, 0,
                    u"the id of the item's edge effect; empty for none"});
    rows.push_back(
        {u"prop:edgeeffectcfg", kBoth, EdgeEffectConfigKey, 0, u"the edge effect's settings"});
    rows.push_back({u"prop:edgeeffectmask", kBoth, EdgeEffectMaskKey, 0,
                    u"the picture file that masks the item's edge; empty for none"});
}

}  // namespace haldor::items::props
