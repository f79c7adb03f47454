// How a source's picture is prepared (deinterlacing, HDR, colour conversion, mipmaps, zoom,
// orientation, low-power running) and how a media file plays (in and out points, cue points,
// playlist, what happens at its start and end). Values the render thread draws with change under
// the render lock.
#include <string_view>
#include <vector>

#include "app/main_dialog.h"
#include "items/item_property_values.h"
#include "items/video_item.h"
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

HRESULT DispatchRenderOption(CVideoSource& source, std::u16string_view name, CString& value,
                             bool get) {
    const FollowUp postProcess = [&source] {
        source.ApplyPostProcessParams();
        RefreshScenesOfItems(&source);
        source.StorePlaylistPosition();
    };
    if (name == u"fdeinterlace") {
        return AccessInt(source.fdeinterlace, value, get, postProcess);
    }
    if (name == u"hdr") {
        return AccessInt(source.hdr, value, get, postProcess);
    }
    if (name == u"yuvtorgb") {
        return AccessText(source.yuvtorgb, value, get, [&source] {
            source.ApplyYuvToRgb();
            RefreshScenesOfItems(&source);
            source.StorePlaylistPosition();
        });
    }
    if (name == u"mipmaps") {
        return AccessMipmaps(source, value, get);
    }
    if (name == u"autoresdet") {
        return AccessFlag(source.autoresdet, value, get, nullptr);
    }
    if (name == u"keeploaded") {
        return AccessFlag(source.keeploaded, value, get, nullptr);
    }
    if (name == u"RefreshOnScnLoad") {
        return AccessFlag(source.RefreshOnScnLoad, value, get, nullptr);
    }
    if (name == u"RefreshOnSrcShow") {
        return AccessFlag(source.RefreshOnSrcShow, value, get, nullptr);
    }
    if (name == u"zoom") {
        return AccessZoom(source, value, get);
    }
    if (name == u"LowPower") {
        return AccessInt(source.LowPower, value, get, [&source] { source.ApplyRunState(); });
    }
    if (name.starts_with(u"or_")) {
        if (name == u"or_enable") {
            return AccessOrientation(source, source.or_enable, value, get);
        }
        if (name == u"or_mode") {
            return AccessOrientation(source, source.or_mode, value, get);
        }
        return name == u"or_angle" ? AccessAngle(source, value, get) : kSourcePropertyNotFound;
    }
    return kSourcePropertyNotFound;
}

HRESULT DispatchPlayback(CVideoSource& source, std::u16string_view name, CString& value, bool get) {
    const FollowUp storePosition = [&source] { source.StorePlaylistPosition(); };
    if (name == u"InPoint") {
        return AccessInt64(source.InPoint, value, get, storePosition);
    }
    if (name == u"OutPoint") {
        return AccessInt64(source.OutPoint, value, get, storePosition);
    }
    if (name == u"CuePoints") {
        return AccessText(source.CuePoints, value, get, [&source] {
            source.ParseCuePoints();
            source.StorePlaylistPosition();
        });
    }
    if (name == u"FilePlaylist") {
        return AccessText(source.FilePlaylist, value, get, [&source] {
            source.RebuildPlaylist();
            source.LoadPlaylistPosition();
            source.ApplyVolume();
        });
    }
    if (name == u"OpWhenFinished") {
        return AccessInt(source.OpWhenFinished, value, get, nullptr);
    }
    if (name == u"StartOnLoad") {
        return AccessFlag(source.StartOnLoad, value, get, nullptr);
    }
    if (name == u"StartOnSrcShow") {
        return AccessFlag(source.StartOnSrcShow, value, get, nullptr);
    }
    if (name == u"RememberPosition") {
        return AccessFlag(source.RememberPosition, value, get, nullptr);
    }
    if (name == u"LastPosition") {
        return AccessInt64(source.LastPosition, value, get, nullptr);
    }
    if (name == u"DumpOnStart") {
        return AccessFlag(source.DumpOnStart, value, get, nullptr);
    }
    return kSourcePropertyNotFound;
}

}  // namespace

HRESULT DispatchRenderPlaybackSetting(CVideoSource& source, std::u16string_view name,
                                      CString& value, bool get) {
    const HRESULT hr = DispatchRenderOption(source, name, value, get);
    return hr != kSourcePropertyNotFound ? hr : DispatchPlayback(source, name, value, get);
}

}  // namespace haldor::sources::props
