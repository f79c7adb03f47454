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
#include <string_view>
#include <vector>

#include "common/xml/serialize_node.h"
#include "items/item_property_names.h"
#include "items/item_property_values.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"

namespace haldor::items::props {
namespace {

constexpr HRESULT kAppearanceNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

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
};

constexpr INT kAnyInt = INT_MIN;
constexpr INT kAnyIntHigh = INT_MAX;

// The integers and flags stored on the item itself, with no more than a follow-up.
constexpr std::array kItemInts{
    IntName{u"pos_an", &CVideoItemPlace::pos_an, false, kAnyInt, kAnyIntHigh, FollowUp::kNone,
            Pin::kNone},
    IntName{u"crop_an", &CVideoItemPlace::crop_an, false, kAnyInt, kAnyIntHigh, FollowUp::kNone,
            Pin::kNone},
    IntName{u"pixalign", &CVideoItemPlace::pixalign, true, 0, 1, FollowUp::kPush, Pin::kNone},
    IntName{u"keep_ar", &CVideoItemPlace::keep_ar, true, 0, 1, FollowUp::kUpdate, Pin::kNone},
    IntName{u"visible_an", &CVideoItemPlace::visible_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone},
    IntName{u"alpha_an", &CVideoItemPlace::alpha_an, false, kAnyInt, kAnyIntHigh, FollowUp::kNone,
            Pin::kNone},
    IntName{u"cc_brightness_an", &CVideoItemPlace::cc_brightness_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone},
    IntName{u"cc_contrast_an", &CVideoItemPlace::cc_contrast_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone},
    IntName{u"cc_hue_an", &CVideoItemPlace::cc_hue_an, false, kAnyInt, kAnyIntHigh, FollowUp::kNone,
            Pin::kNone},
    IntName{u"cc_saturation_an", &CVideoItemPlace::cc_saturation_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone},
    IntName{u"rotate_x_an", &CVideoItemPlace::rotate_x_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone},
    IntName{u"rotate_y_an", &CVideoItemPlace::rotate_y_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone},
    IntName{u"rotate_z_an", &CVideoItemPlace::rotate_z_an, false, kAnyInt, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone},
    IntName{u"key_antialiasing", &CVideoItemPlace::key_antialiasing, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey},
    IntName{u"key_chromakey", &CVideoItemPlace::key_chromakey, true, 0, 1, FollowUp::kSiblings,
            Pin::kKey},
    IntName{u"key_chromakeytype", &CVideoItemPlace::key_chromakeytype, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey},
    IntName{u"key_chromahue", &CVideoItemPlace::key_chromahue, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey},
    IntName{u"key_chromarang", &CVideoItemPlace::key_chromarang, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey},
    IntName{u"key_chromaranga", &CVideoItemPlace::key_chromaranga, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey},
    IntName{u"key_chromabr", &CVideoItemPlace::key_chromabr, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey},
    IntName{u"key_chromasat", &CVideoItemPlace::key_chromasat, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey},
    // A colour: the low three bytes.
    IntName{u"key_colorrgb", &CVideoItemPlace::key_colorrgb, false, 0, 0xFFFFFF,
            FollowUp::kSiblings, Pin::kKey},
    IntName{u"key_colorrang", &CVideoItemPlace::key_colorrang, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey},
    IntName{u"key_colorranga", &CVideoItemPlace::key_colorranga, false, kAnyInt, kAnyIntHigh,
            FollowUp::kSiblings, Pin::kKey},
    IntName{u"key_chromargbkeyprimary", &CVideoItemPlace::key_chromargbkeyprimary, false, kAnyInt,
            kAnyIntHigh, FollowUp::kSiblings, Pin::kKey},
    IntName{u"key_chromargbkeythresh", &CVideoItemPlace::key_chromargbkeythresh, false, kAnyInt,
            kAnyIntHigh, FollowUp::kSiblings, Pin::kKey},
    IntName{u"key_chromargbkeybalance", &CVideoItemPlace::key_chromargbkeybalance, false, kAnyInt,
            kAnyIntHigh, FollowUp::kSiblings, Pin::kKey},
    // A negative duration would run the transition backwards in time.
    IntName{u"transitiontime", &CVideoItemPlace::transitiontime, false, 0, kAnyIntHigh,
            FollowUp::kNone, Pin::kNone},
    IntName{u"trscenter", &CVideoItemPlace::trscenter, true, 0, 1, FollowUp::kNone, Pin::kNone},
    IntName{u"trscexit", &CVideoItemPlace::trscexit, true, 0, 1, FollowUp::kNone, Pin::kNone},
    IntName{u"edgeeffectmaskmode", &CVideoItemPlace::edgeeffectmaskmode, false, kAnyInt,
            kAnyIntHigh, FollowUp::kSiblings, Pin::kEdge},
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

HRESULT AccessTextNames(CVideoItem& item, std::u16string_view name, CString& value, bool get) {
    if (name == u"OverlayURL" || name == u"OverlayConfig") {
        const bool url = name == u"OverlayURL";
        AccessText(url ? item.OverlayURL : item.OverlayConfig, value, get);
        if (!get && url) {
            item.CreateFileOverlay();
            RefreshScenes(item, 0);
        } else if (!get) {
            item.UpdateOverlayConfig();
        }
        return S_OK;
    }
    if (name == u"transitionid") {
        return AccessText(item.transitionid, value, get);
    }
    if (name == u"edgeeffectid") {
        AccessText(item.edgeeffectid, value, get);
        if (!get) {
            RunFollowUp(item, FollowUp::kSiblings, Pin::kEdge);
        }
        return S_OK;
    }
    if (name == u"edgeeffectcfg") {
        AccessText(item.edgeeffectcfg, value, get);
        if (!get) {
            item.ApplyPinnedSettings(CVideoItem::PostProcessAlways);
            item.ApplyPostProcessRegisters();
        }
        return S_OK;
    }
    if (name == u"edgeeffectmask") {
        AccessText(item.edgeeffectmask, value, get);
        if (!get) {
            item.ApplyPinnedSettings(CVideoItem::UpdateMaskIfActive);
            item.UpdateMaskItem();
            item.PushRenderObject();
            RefreshScenes(item, PinValue(item, Pin::kEdge));
        }
        return S_OK;
    }
    return kAppearanceNotFound;
}

HRESULT AccessColorAndView(CVideoItem& item, std::u16string_view name, CString& value, bool get) {
    struct LinkedColor {
        std::u16string_view name;
        INT& (CVideoItem::*getter)();
        INT low;
        INT high;
    };
    static constexpr std::array kColors{
        LinkedColor{u"cc_brightness", &CVideoItem::GetBrightness, kColorLow, kColorHigh},
        LinkedColor{u"cc_contrast", &CVideoItem::GetContrast, kColorLow, kColorHigh},
        LinkedColor{u"cc_hue", &CVideoItem::GetHue, kHueLow, kHueHigh},
        LinkedColor{u"cc_saturation", &CVideoItem::GetSaturation, kColorLow, kColorHigh},
    };
    for (const LinkedColor& color : kColors) {
        if (name == color.name) {
            AccessLinkedInt(item, color.getter, color.low, color.high, value, get);
            if (!get) {
                Rebuild(item, Pin::kColor);
            }
            return S_OK;
        }
    }
    if (name == u"cc_dynamicrange") {
        if (get) {
            return Answer(value, IntText(item.cc_dynamicrange));
        }
        item.cc_dynamicrange = ReadInt(value);
        Rebuild(item, Pin::kColor);
        return S_OK;
    }
    if (name == u"alpha") {
        AccessLinkedInt(item, &CVideoItem::GetAlpha, 0, 255, value, get);
        if (!get) {
            Rebuild(item, Pin::kNone);
        }
        return S_OK;
    }
    if (name == u"pan") {
        if (get) {
            return Answer(value, IntText(item.pan));
        }
        item.pan = ReadInt(value);
        item.UpdatePanorama();
        RunFollowUp(item, FollowUp::kPush, Pin::kNone);
        return S_OK;
    }
    if (name == u"pan_config") {
        if (get) {
            item.FormatPanConfig(value);
            return S_OK;
        }
        item.ParsePanConfig(value.GetString());
        item.ApplyPostProcessRegisters();
        return S_OK;
    }
    static constexpr std::array<std::pair<std::u16string_view, INT& (CVideoItem::*)()>, 4>
        kRotations{{{u"rotate_x", &CVideoItem::GetRotateX},
                    {u"rotate_y", &CVideoItem::GetRotateY},
                    {u"rotate_z", &CVideoItem::GetRotateZ},
                    {u"rotate_canvas", &CVideoItem::GetRotateCanvas}}};
    for (const auto& [rotation, getter] : kRotations) {
        if (name == rotation) {
            return AccessRotation(item, getter, value, get);
        }
    }
    if (name == u"offset_x" || name == u"offset_y") {
        float& field = name == u"offset_x" ? item.offset_x : item.offset_y;
        if (get) {
            return Answer(value, FloatText(field));
        }
        field = ReadFloat(value);
        RunFollowUp(item, FollowUp::kUpdate, Pin::kNone);
        return S_OK;
    }
    return kAppearanceNotFound;
}

HRESULT AccessPins(CVideoItem& item, std::u16string_view name, CString& value, bool get) {
    struct PinName {
        std::u16string_view name;
        INT CVideoSourcePlace::*field;
        Pin pin;
    };
    static constexpr std::array kPins{
        PinName{u"cc_pin", &CVideoSourcePlace::cc_pin, Pin::kColor},
        PinName{u"key_pin", &CVideoSourcePlace::key_pin, Pin::kKey},
        PinName{u"edgeeffect_pin", &CVideoSourcePlace::edgeeffect_pin, Pin::kEdge},
        PinName{u"effects_pin", &CVideoSourcePlace::effects_pin, Pin::kEffects},
    };
    for (const PinName& entry : kPins) {
        if (name != entry.name) {
            continue;
        }
        AccessPinFlag(item, entry.field, value, get);
        if (!get && entry.pin == Pin::kColor) {
            Rebuild(item, Pin::kColor);
        } else if (!get) {
            RunFollowUp(item, FollowUp::kSiblings, entry.pin);
        }
        return S_OK;
    }
    return kAppearanceNotFound;
}

}  // namespace

HRESULT DispatchItemAppearance(CVideoItem& item, std::u16string_view name, CString& value,
                               bool get) {
    for (const IntName& entry : kItemInts) {
        if (name == entry.name) {
            return AccessInt(item, entry, value, get);
        }
    }
    if (name == u"pos") {
        return AccessPosition(item, value, get);
    }
    if (name == u"crop") {
        return AccessCrop(item, value, get);
    }
    if (name == u"visible") {
        return get ? Answer(value, FlagText(item.GetVisible()))
                   : ShowOrHideItem(item, ReadFlag(value));
    }
    if (name == u"border") {
        return AccessBorder(item, value, get);
    }
    if (name == u"ShowPosition") {
        if (get) {
            return Answer(value, FlagText(item.ShowPosition));
        }
        item.ShowPosition = ReadFlag(value);
        item.CreateFileOverlay();
        RefreshScenes(item, 0);
        return S_OK;
    }
    if (name == u"effects") {
        return AccessEffects(item, value, get);
    }
    HRESULT hr = AccessPins(item, name, value, get);
    if (hr == kAppearanceNotFound) {
        hr = AccessColorAndView(item, name, value, get);
    }
    if (hr == kAppearanceNotFound) {
        hr = AccessTextNames(item, name, value, get);
    }
    // A "key_" name that is none of the keys above is nobody's: the source's key names were
    // offered first.
    return hr;
}

}  // namespace haldor::items::props
