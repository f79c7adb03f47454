#include "outputs/video_codec_text.h"

VideoCodecSetup ReadVideoCodecText(const CString& codecText, const CString& bitrate,
                                   const CString& keyFrameRate) {
    CString marked = codecText;
    marked.Replace(u"&", u"&ctx:");
    marked.Replace(u"&ctx:ex:", u"&");
    VideoCodecSetup setup;
    CString options;
    const int split = marked.Find(u'&');
    if (split < 0) {
        setup.name = marked;
    } else {
        setup.name = marked.Left(split);
        options = marked.Mid(split + 1);
    }
    setup.parameters.Format(u"ctx:b:%s&ctx:g:%s%s%s", bitrate.GetString(), keyFrameRate.GetString(),
                            options.IsEmpty() ? u"" : u"&", options.GetString());
    return setup;
}
