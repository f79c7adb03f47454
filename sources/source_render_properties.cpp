// How a source's picture is prepared: deinterlacing, HDR, colour conversion, mipmaps, zoom,
// orientation and low-power running. Values the render thread draws with change under the render
// lock.
#include <string_view>
#include <vector>

#include "app/main_dialog.h"
#include "items/item_property_values.h"
#include "items/video_item.h"
#include "sources/source_key_table.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

using haldor::items::props::Answer;
using haldor::items::props::ReadInt;

void RedrawItems(CVideoSource& source) {
    for (CVideoItem* item : std::vector<CVideoItem*>(source.items.begin(), source.items.end())) {
        item->UpdateRender();
    }
}

// The flag, and every engine object that draws the source: the items' own objects and the
// rotation wrapper.
HRESULT AccessMipmaps(CVideoSource& source, CString& value, bool get) {
    if (get) {
        return AccessFlag(source.mipmaps, value, get, nullptr);
    }
    CAutoLock lock(source.GetRenderLock());
    source.mipmaps = haldor::items::props::ReadFlag(value);
    const LONG on = source.UsesMipmaps() ? 1 : 0;
    for (CVideoItem* item : source.items) {
        if (item->ownObject) {
            item->ownObject->SetInt(u"params\\mipmaps", on);
        }
    }
    if (source.rotationWrapper) {
        source.rotationWrapper->SetInt(u"params\\mipmaps", on);
    }
    return S_OK;
}

// Fewer than four numbers change nothing. The render object gets the four values kept, so that
// what it shows and what the settings say cannot differ.
HRESULT AccessZoom(CVideoSource& source, CString& value, bool get) {
    if (get) {
        return Answer(value, haldor::items::props::RectText(source.zoom));
    }
    std::vector<float> parts;
    if (!haldor::items::props::ReadFloats(value, 4, parts)) {
        return S_OK;
    }
    CAutoLock lock(source.GetRenderLock());
    source.zoom = RectF{parts[0], parts[1], parts[2], parts[3]};
    if (source.renderObject) {
        source.renderObject->SetText(u"zoom", haldor::items::props::RectText(source.zoom));
    }
    return S_OK;
}

void RebuildRotation(CVideoSource& source) {
    source.ApplyRotation();
    RedrawItems(source);
    RefreshScenesOfItems(&source);
}

// "or_enable" and "or_mode": the items turn to the view's aspect first when the source's
// quarter turn changes.
HRESULT AccessOrientation(CVideoSource& source, INT& field, CString& value, bool get) {
    if (get) {
        return AccessInt(field, value, get, nullptr);
    }
    {
        CAutoLock lock(source.GetRenderLock());
        const bool turned = source.IsRotatedQuarterTurn();
        field = ReadInt(value);
        if (turned != source.IsRotatedQuarterTurn()) {
            source.AdjustItemsToViewAspect();
        }
    }
    RebuildRotation(source);
    return S_OK;
}

HRESULT AccessAngle(CVideoSource& source, CString& value, bool get) {
    if (get) {
        return AccessInt(source.or_angle, value, get, nullptr);
    }
    INT changed = 0;
    {
        CAutoLock lock(source.GetRenderLock());
        changed = source.SetRotation(ReadInt(value));
    }
    if (changed != 0) {
        RebuildRotation(source);
    }
    return S_OK;
}

HRESULT RefreshPostProcess(CVideoSource& source) {
    source.ApplyPostProcessParams();
    RefreshScenesOfItems(&source);
    source.StorePlaylistPosition();
    return S_OK;
}

}  // namespace

void AppendSourceRenderRows(std::vector<SourceKeyRow>& rows) {
    rows.push_back({u"prop:fdeinterlace",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessInt(source.fdeinterlace, call.value, call.get,
                                         [&source] { RefreshPostProcess(source); });
                    },
                    {},
                    u"how interlaced pictures are joined: 0 not at all (the default), 3 in the "
                    u"post-processing, other numbers by the source's own method"});
    rows.push_back({u"prop:hdr",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessInt(source.hdr, call.value, call.get,
                                         [&source] { RefreshPostProcess(source); });
                    },
                    {},
                    u"how a high-dynamic-range picture is mapped: 0 not at all (the default)"});
    rows.push_back({u"prop:yuvtorgb",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessText(source.yuvtorgb, call.value, call.get, [&source] {
                            source.ApplyYuvToRgb();
                            RefreshScenesOfItems(&source);
                            source.StorePlaylistPosition();
                        });
                    },
                    {},
                    u"the colour conversion of YUV pictures (empty: the picture's own)"});
    rows.push_back({u"prop:mipmaps",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessMipmaps(source, call.value, call.get);
                    },
                    {},
                    u"1 draws the picture smooth when shown much smaller, 0 not"});
    rows.push_back({u"prop:autoresdet",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::autoresdet>,
                    {},
                    u"1 (the default) lets a device change its picture format, 0 holds it"});
    rows.push_back({u"prop:keeploaded",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::keeploaded>,
                    {},
                    u"1 keeps the source loaded while no scene shows it, 0 not"});
    rows.push_back({u"prop:RefreshOnScnLoad",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::RefreshOnScnLoad>,
                    {},
                    u"1 builds the source again each time its scene is loaded, 0 not"});
    rows.push_back({u"prop:RefreshOnSrcShow",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::RefreshOnSrcShow>,
                    {},
                    u"1 builds the source again each time an item shows it, 0 not"});
    rows.push_back({u"prop:zoom",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessZoom(source, call.value, call.get);
                    },
                    {},
                    u"LEFT,TOP,RIGHT,BOTTOM: the part of the picture shown, as fractions of it "
                    u"(0,0,1,1 the whole); fewer than four numbers change nothing"});
    rows.push_back({u"prop:LowPower",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessInt, &CVideoSource::LowPower, &CVideoSource::ApplyRunState>,
                    {},
                    u"while no item shows the source: 0 it keeps running, 2 (the default) it "
                    u"pauses, other numbers stop it"});
    rows.push_back({u"prop:or_enable",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessOrientation(source, source.or_enable, call.value, call.get);
                    },
                    {},
                    u"1 turns or mirrors the picture as prop:or_mode and prop:or_angle say, 0 "
                    u"shows it as it comes"});
    rows.push_back({u"prop:or_mode",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessOrientation(source, source.or_mode, call.value, call.get);
                    },
                    {},
                    u"how the picture is turned or mirrored, by number"});
    rows.push_back({u"prop:or_angle",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessAngle(source, call.value, call.get);
                    },
                    {},
                    u"the picture's turn in degrees, kept as 0 to 359"});
}

}  // namespace haldor::sources::props
