// Children shown in an item's place (placeholder pages, replacement pictures): each copies where
// and how its parent is shown.
#include "items/video_item.h"

void CVideoItem::RefreshChildItems() {
    for (const ComPtr<CVideoItem>& child : childItems) {
        SyncChildPlacement(*this, *child);
    }
}

void CVideoItem::SyncChildPlacement(CVideoItem& parent, CVideoItem& child) {
    // A child never crops or colours on its own: it shows its whole picture as it is.
    child.crop_an = 0;
    child.cc_brightness_an = 0;
    child.cc_contrast_an = 0;
    child.cc_hue_an = 0;
    child.cc_saturation_an = 0;

    // The child shares the parent's scene, so values written through its link rule land in
    // its own preset of the same scene preset.
    child.pos_an = parent.pos_an;
    child.GetPosRect() = parent.GetPosRect().Get();
    child.keep_ar = parent.keep_ar;
    child.visible_an = parent.visible_an;
    child.GetVisible() = parent.GetVisible();
    child.alpha_an = parent.alpha_an;
    child.GetAlpha() = parent.GetAlpha();
    child.border = parent.border;
    child.rotate_x_an = parent.rotate_x_an;
    child.GetRotateX() = parent.GetRotateX();
    child.rotate_y_an = parent.rotate_y_an;
    child.GetRotateY() = parent.GetRotateY();
    child.rotate_z_an = parent.rotate_z_an;
    child.GetRotateZ() = parent.GetRotateZ();
    child.GetRotateCanvas() = parent.GetRotateCanvas();
    child.offset_x = parent.offset_x;
    child.offset_y = parent.offset_y;

    child.transitionid = parent.transitionid;
    child.transitiontime = parent.transitiontime;
    child.edgeeffectid = parent.edgeeffectid;
    child.edgeeffectcfg = parent.edgeeffectcfg;
    child.edgeeffectmask = parent.edgeeffectmask;
    child.edgeeffectmaskmode = parent.edgeeffectmaskmode;
    child.id = parent.id;

    if (parent.source && child.source) {
        CVideoSource& from = *parent.source;
        CVideoSource& to = *child.source;
        to.volume = from.volume;
        to.mute = from.mute;
        to.mutespk = from.mutespk;
        to.sounddev = from.sounddev;
        to.mipmaps = from.mipmaps;
        to.SwfWrapper = from.SwfWrapper;
        to.srcid = from.srcid;
    }

    child.highlightMarks[0] = parent.highlightMarks[0];
    child.highlightMarks[1] = parent.highlightMarks[1];
    child.itemTransitionRunning = parent.itemTransitionRunning;
}
