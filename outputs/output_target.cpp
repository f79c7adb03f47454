#include "outputs/output_target.h"

namespace {

// Only this address streams without a stream name.
constexpr const WCHAR* kNoMasterUrl = u"rtmp://nomaster";

void AppendOptions(const ChannelDescription& channel, CString& text) {
    const CString& videoCodec = channel.video.codec;
    const CString& audioCodec = channel.audio.codec;
    const CString& extra = channel.extraConfig;
    if (videoCodec.IsEmpty() && audioCodec.IsEmpty() && extra.IsEmpty()) {
        return;
    }
    text += u"\\";
    if (!videoCodec.IsEmpty()) {
        text += u"\\vid:" + videoCodec;
    }
    if (!audioCodec.IsEmpty()) {
        text += u"\\aud:" + audioCodec;
    }
    if (!extra.IsEmpty()) {
        text += u"\\" + extra;
    }
}

}  // namespace

HRESULT GetOutputTarget(const ChannelDescription& channel, const CString& file,
                        OutputTarget& target) {
    const CString& fileType = channel.fileType;
    OutputTarget derived;
    if (!fileType.IsEmpty() && fileType != u"flv") {
        if (fileType == u"replay") {
            // A replay buffer has no address: the text stays as the caller had it.
            target.type = fileType;
            return S_OK;
        }
        if (file.IsEmpty()) {
            return E_INVALIDARG;
        }
        derived.text = file;
        derived.type = fileType;
        if (fileType == u"renderdev" || fileType == u"renderclsid" || fileType == u"asf") {
            target = derived;
            return S_OK;
        }
        derived.type = u"unk\\" + fileType;
    } else {
        CString url;
        if (!channel.rtmpUrl.IsEmpty() && !channel.streamName.IsEmpty()) {
            url = channel.rtmpUrl + u"+" + channel.streamName;
        } else if (channel.rtmpUrl == kNoMasterUrl) {
            url = channel.rtmpUrl;
        }
        derived.type = u"flash\\rtmp";
        if (!url.IsEmpty()) {
            derived.text = file.IsEmpty() ? url : url + u"+" + file;
        } else if (file.IsEmpty()) {
            return E_INVALIDARG;
        } else {
            derived.text = file;
            derived.type = u"flash\\flv";
        }
    }
    AppendOptions(channel, derived.text);
    target = derived;
    return S_OK;
}
