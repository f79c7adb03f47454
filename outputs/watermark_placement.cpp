#include "outputs/watermark_placement.h"

WatermarkPlacement PlaceWatermark(LONG frameWidth, LONG frameHeight, const WatermarkSizes& sizes) {
    WatermarkPlacement placement;
    placement.picture = sizes.size() - 1;
    for (std::size_t index = 0; index < sizes.size(); ++index) {
        if (sizes[index].cx <= frameWidth / 5 && sizes[index].cy <= frameHeight / 5) {
            placement.picture = index;
            break;
        }
    }
    const LONG pictureWidth = sizes[placement.picture].cx;
    const LONG pictureHeight = sizes[placement.picture].cy;
    RECT area{frameWidth / 10, frameHeight / 10, frameWidth - frameWidth / 10,
              frameHeight - frameHeight / 10};
    if (area.right - area.left < pictureWidth) {
        area.left = 0;
        area.right = frameWidth;
    }
    if (area.bottom - area.top < pictureHeight) {
        area.top = 0;
        area.bottom = frameHeight;
    }
    const LONG areaWidth = area.right - area.left;
    const LONG areaHeight = area.bottom - area.top;
    LONG width = pictureWidth;
    LONG height = pictureHeight;
    if (areaWidth < pictureWidth || areaHeight < pictureHeight) {
        const LONG heightFitted = static_cast<LONG>(static_cast<LONGLONG>(pictureWidth) *
                                                    areaHeight / pictureHeight);
        if (heightFitted <= areaWidth) {
            width = heightFitted;
            height = areaHeight;
        } else {
            width = areaWidth;
            height = static_cast<LONG>(static_cast<LONGLONG>(pictureHeight) * areaWidth /
                                       pictureWidth);
        }
    }
    placement.rect = {area.right - width, area.bottom - height, area.right, area.bottom};
    return placement;
}
