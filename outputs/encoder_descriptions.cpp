#include "outputs/encoder_descriptions.h"

#include "app/description_numbers.h"
#include "app/main_dialog_messages.h"
#include "common/xml/xml_parser2.h"

HRESULT HardwareEncoderDescription(const HardwareEncoderRequest& request,
                                   const EncoderEventTarget& events, CString& description) {
    const ColourMatrix& m = request.colourMatrix;
    CString text;
    text.Format(
        u"<object id=\"%s\" type=\"encode\">\r\n\t<bitmapinfoheader />\r\n\t<data "
        u"filename=\"nvenc\" value=\"%s\" />\r\n\t<params "
        u"rgbtoyuv=\"%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e,%.9e\" />\r\n\t<event "
        u"/>\r\n</object>",
        request.objectId.GetString(), request.compositionId.GetString(), double{m[0]}, double{m[1]},
        double{m[2]}, double{m[3]}, double{m[4]}, double{m[5]}, double{m[6]}, double{m[7]},
        double{m[8]}, double{m[9]}, double{m[10]}, double{m[11]});
    CJXXMLParser2 xml;
    HRESULT hr = xml.LoadXml(text);
    if (SUCCEEDED(hr)) {
        hr = xml.SetValue(u"data\\filename", request.hwcodec);
    }
    if (SUCCEEDED(hr) && request.frameTime > 0) {
        hr = xml.SetValueInt64(u"params\\sceneftime", request.frameTime);
    }
    if (SUCCEEDED(hr)) {
        hr = xml.SetValueInt64(u"event\\hWnd", WindowNumber(events.window));
    }
    if (SUCCEEDED(hr)) {
        hr = xml.SetValueInt(u"event\\Msg", static_cast<int>(main_dialog_message::kEncoderEvent));
    }
    if (SUCCEEDED(hr)) {
        hr = xml.SetValueInt64(u"event\\lParam", events.ownerSequence);
    }
    if (SUCCEEDED(hr)) {
        hr = xml.GetXml(description);
    }
    return hr;
}

CString EncoderGraphConfigurationTemplate(const CString& graphControl,
                                          bool withFrameRateConverter) {
    CString configuration;
    configuration.Format(
        u"<configure>\n%s\t<source type=\"graphsplitter\" />\n\t<target type=\"graphsplitter\" "
        u"/>\n\t<videostream native=\"0\" nodec=\"1\">\n\t\t<params copysample=\"1\" "
        u"nonblocking=\"1\" srcbuffers=\"8\" />\n%s%s\t</videostream>\n\t<audiostream "
        u"native=\"1\">\n\t\t<params copysample=\"1\" />\n\t</audiostream>\n\t<params><event "
        u"/></params>\n\t<videocompressor><params /></videocompressor>\n\t<audiocompressor><params "
        u"/></audiocompressor>\n</configure>",
        graphControl.GetString(),
        withFrameRateConverter ? u"<effect id=\"JXFrameRateConv\" />\n" : u"",
        u"<effect id=\"VideoEncoder\" />\n");
    return configuration;
}

HRESULT EncoderGraphConfiguration(const CString& graphControl, bool withFrameRateConverter,
                                  const EncoderEventTarget& events, CString& configuration) {
    CJXXMLParser2 xml;
    HRESULT hr =
        xml.LoadXml(EncoderGraphConfigurationTemplate(graphControl, withFrameRateConverter));
    if (SUCCEEDED(hr)) {
        hr = xml.SetValueInt64(u"params\\event\\window", WindowNumber(events.window));
    }
    if (SUCCEEDED(hr)) {
        hr = xml.SetValueInt(u"params\\event\\message",
                             static_cast<int>(main_dialog_message::kEncoderEvent));
    }
    if (SUCCEEDED(hr)) {
        hr = xml.SetValueInt64(u"params\\event\\instdata", events.ownerSequence);
    }
    if (SUCCEEDED(hr)) {
        hr = xml.GetXml(configuration);
    }
    return hr;
}
