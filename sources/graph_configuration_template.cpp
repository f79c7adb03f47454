#include "sources/graph_configuration_template.h"

namespace haldor::sources {
namespace {

struct EffectLine {
    const WCHAR* id;
    const WCHAR* clsid;
    bool optionalAndDirect;
};

// The video chain's effects by their place.
constexpr EffectLine kCardVideoDecoder{u"VDec", u"{212690FB-83E5-4526-8FD7-74478B7939CD}", false};
constexpr EffectLine kFirstStreamCorrection{u"JXStreamCorr0", u"JXStreamCorr", false};
constexpr EffectLine kFrameRateConverter{u"JXFrameRateConv",
                                         u"{B76BE7BC-939C-49bc-AC88-F8008C9536D3}", false};
constexpr EffectLine kStreamDelayEncoder{u"JXYV12Encoder",
                                         u"{D3020303-F70A-4353-B9EB-06A49C22FD53}", true};
constexpr EffectLine kStreamDelay{u"JXStreamDelay", u"{A7FD77CB-45F2-4A25-83DA-F8A48A06BDA5}",
                                  false};
constexpr EffectLine kStreamDelayDecoder{u"JXYV12Decoder",
                                         u"{A2C6D397-3EAE-4337-A083-B14C703C6028}", true};
constexpr EffectLine kStreamCorrection{u"JXStreamCorr", u"JXStreamCorr", false};
constexpr EffectLine kDelayReduction{u"ZorvicDelayReduce",
                                     u"{927886D2-0C9D-425D-AD96-05A80245D9E0}", false};
constexpr EffectLine kSmartCamera{u"TriDefSmartCam", u"{778ABFB2-E87B-48A2-8D33-655150FCF8A4}",
                                  false};
constexpr EffectLine kBackgroundRemoval{u"ZorvicBackgroundRemoval",
                                        u"{2E7418B3-06B0-4764-9A6C-361C4D4F220A}", false};
constexpr EffectLine kClockSync{u"JXClockSync", u"{D54AA1A0-6FBB-498F-BD79-627B5FBF16D9}", false};
constexpr EffectLine kCardAudioDecoder{u"ADec", u"{E1F1A0B8-BEEE-490D-BA7C-066C40B5E2B9}", false};

void AppendEffect(CString& text, const EffectLine& effect) {
    CString line;
    line.Format(u"<effect id=\"%s\" clsid=\"%s\"%s />", effect.id, effect.clsid,
                effect.optionalAndDirect ? u" optional=\"1\" direct=\"1\"" : u"");
    text += line;
}

void AppendVideoChain(CString& text, const GraphTemplate& plan) {
    if (plan.cardVideoDecoder) {
        AppendEffect(text, kCardVideoDecoder);
    }
    if (plan.streamCorrection) {
        AppendEffect(text, kFirstStreamCorrection);
    }
    if (plan.frameRateConverter) {
        AppendEffect(text, kFrameRateConverter);
    }
    if (plan.streamDelay == StreamDelayLine::Chain) {
        AppendEffect(text, kStreamDelayEncoder);
    }
    if (plan.streamDelay != StreamDelayLine::None) {
        AppendEffect(text, kStreamDelay);
    }
    if (plan.streamDelay == StreamDelayLine::Chain) {
        AppendEffect(text, kStreamDelayDecoder);
    }
    if (plan.streamCorrection) {
        AppendEffect(text, kStreamCorrection);
    }
    if (plan.delayReduction) {
        AppendEffect(text, kDelayReduction);
    }
    if (plan.smartCameraMode == 1) {
        AppendEffect(text, kSmartCamera);
    } else if (plan.smartCameraMode == 3) {
        AppendEffect(text, kBackgroundRemoval);
    }
    if (plan.clockSync) {
        AppendEffect(text, kClockSync);
    }
}

}  // namespace

CString ComposeGraphTemplate(const GraphTemplate& plan) {
    CString text = u"<configure>";
    text += plan.graphControl;
    text +=
        u"<source><videofmt subtype=\"{e06d8023-db46-11cf-b4d1-00805f6cbbea}\" />"
        u"<videofmt subtype=\"{F4AEB342-0329-4fdd-A8FD-4AFF4926C978}\" /></source>"
        u"<target type=\"render\" video=\"1\" audio=\"1\">"
        u"<video rendprior=\"VMR9R\" extcopy=\"1\">";
    text += plan.rendererConfig;
    text += u"</video>";
    text += plan.soundDevice;
    text += u"</target><params><event /></params><videostream vih2=\"1\"><params />";
    AppendVideoChain(text, plan);
    text += u"</videostream><audiostream>";
    if (plan.cardAudioDecoder) {
        AppendEffect(text, kCardAudioDecoder);
    }
    text +=
        u"<effect id=\"JXAudioGain\" clsid=\"{B1367E5A-7B46-44F8-B8DD-AEA973561E75}\" "
        u"optional=\"1\" />"
        u"<effect id=\"JXAudioDelay\" clsid=\"{C723ED1E-C0C8-4fe6-A5A4-493194303DB6}\" "
        u"optional=\"1\" /></audiostream>";
    if (plan.smartCameraMode == 3) {
        CString connect;
        connect.Format(
            u"<connect out=\"%s\" in=\"%s\" type=\"connect\" outpin=\"1\" inpin=\"1\" />",
            u"Effect:ZorvicBackgroundRemoval", u"Render:VideoRenderer");
        text += connect;
    }
    text += u"</configure>";
    return text;
}

}  // namespace haldor::sources
