#include "outputs/output_picture_settings.h"

namespace {

OutputSourceKind SourceKindOf(ChannelPictureSource::Kind kind) {
    switch (kind) {
        case ChannelPictureSource::Kind::kVideoItem:
            return kOutputSourceItem;
        case ChannelPictureSource::Kind::kVideoItemSource:
            return kOutputSourceItemSource;
        case ChannelPictureSource::Kind::kScene:
            return kOutputSourceScene;
        case ChannelPictureSource::Kind::kView:
            break;
    }
    return kOutputSourceView;
}

}  // namespace

HRESULT ReadOutputPictureSettings(const ChannelDescription& channel, SIZE dialogOutputSize,
                                  CZorvicStreamingOutputSet& settings) {
    const ChannelPictureSource& picture = channel.picture;
    if (picture.kind == ChannelPictureSource::Kind::kView && picture.view < 0) {
        return E_INVALIDARG;
    }
    const ChannelVideoSettings& video = channel.video;
    CZorvicStreamingOutputSet read;
    read.noise = video.noise != 0 ? 1 : 0;
    const bool sizeGiven = video.width > 0 && video.height > 0;
    read.width = sizeGiven ? video.width : dialogOutputSize.cx;
    read.height = sizeGiven ? video.height : dialogOutputSize.cy;
    if (read.noise == 0) {
        read.sourceKind = SourceKindOf(picture.kind);
        if (read.sourceKind == kOutputSourceView) {
            // The view's watermarked workspace object.
            read.sourceId = ViewPictureId(static_cast<UINT>(picture.view));
        } else {
            read.sourceId = picture.text;
        }
        read.mipmap = video.mipmap;
        read.aspectMode = video.aspectMode;
        read.padColour = video.padColour;
        read.padLeft = video.padLeft;
        read.padTop = video.padTop;
        read.padRight = video.padRight;
        read.padBottom = video.padBottom;
    }
    if (video.hwcodec.IsEmpty()) {
        read.biCompression = video.biCompression;
        read.biBitCount = video.biBitCount;
        read.convMethod = video.convMethod;
        read.outArgb = video.outArgb;
        read.outPremul = video.outPremul;
        if (read.biCompression != 0) {
            ParseColorMatrix(read.colourMatrix, video.rgbToYuv, video.yuvToRgb);
        }
    }
    settings = read;
    return S_OK;
}
