#include "scenes/preset_links.h"

#include "items/video_item.h"

bool LinksColoursToPresets(const CVideoItem& item) {
    return item.alpha_an != 0 || item.cc_brightness_an != 0 || item.cc_contrast_an != 0 ||
           item.cc_hue_an != 0 || item.cc_saturation_an != 0;
}

bool LinksPlaceToPresets(const CVideoItem& item) {
    return item.pos_an != 0 || item.crop_an != 0 || item.rotate_x_an != 0 ||
           item.rotate_y_an != 0 || item.rotate_z_an != 0;
}

void RerenderPresetLinkedValues(CVideoItem& item, bool visibility) {
    const bool colours = LinksColoursToPresets(item);
    const bool place = LinksPlaceToPresets(item);
    if (colours) {
        item.RebuildAll();
    }
    if (place) {
        item.UpdateRender();
    }
    // Showing or hiding is part of the render object, which neither of the two rebuilt.
    if (visibility && !colours && !place) {
        item.PushRenderObject();
    }
}
