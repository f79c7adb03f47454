#include "outputs/virtual_camera_channel.h"

#include <algorithm>
#include <climits>

#include "common/xml/xml_parser2.h"
#include "outputs/channel_description.h"
#include "platform/com/error_info.h"
#include "platform/text/number_parse.h"

namespace {

// A channel value read as a number, the text's leading decimal number.
LONGLONG CameraChannelNumber(CJXXMLParser2& xml, const WCHAR* path, const WCHAR* defaultValue) {
    return ParseInt64(xml.GetValueString(path, defaultValue).GetString(), 10);
}

}  // namespace

HRESULT ReadVirtualCameraChannel(const WCHAR* xml, SIZE outputSize, VirtualCameraChannel& channel) {
    CJXXMLParser2 document;
    HRESULT hr = document.LoadXml(xml);
    if (FAILED(hr)) {
        return haldor::com::FailBecause(
            hr,
            u"the channel text is no XML document; it is one element, such as <channel "
            u"name=\"cam\" vcam=\"studio-camera\" />");
    }
    VirtualCameraChannel read;
    read.name = document.GetValueString(u"name", u"");
    read.target = document.GetValueString(u"vcam", u"");
    if (read.name.IsEmpty() || read.target.IsEmpty()) {
        return haldor::com::FailBecause(
            E_INVALIDARG,
            u"the channel needs a \"name\" (the output's) and a \"vcam\" (the "
            u"camera channel its clients open), such as <channel name=\"cam\" "
            u"vcam=\"studio-camera\" />");
    }
    CZorvicStreamingOutputSet& picture = read.picture;
    CString text;
    if (document.GetValue(u"view", text, nullptr) == S_OK) {
        const LONGLONG view = ParseInt64(text.GetString(), 10);
        if (view < 0) {
            return haldor::com::FailBecause(
                E_INVALIDARG, u"the channel's \"view\" is a view's number, 0 or more");
        }
        picture.sourceId = ViewPictureId(static_cast<UINT>(view));
    } else if (document.GetValue(u"videoitem", text, nullptr) == S_OK) {
        picture.sourceId = text;
        picture.sourceKind = kOutputSourceItem;
    } else if (document.GetValue(u"videoitemsource", text, nullptr) == S_OK) {
        picture.sourceId = text;
        picture.sourceKind = kOutputSourceItemSource;
    } else if (document.GetValue(u"scene", text, nullptr) == S_OK) {
        picture.sourceId = text;
        picture.sourceKind = kOutputSourceScene;
    } else {
        picture.sourceId = ViewPictureId(0);
    }
    const LONGLONG width = CameraChannelNumber(document, u"configuration\\video\\width", u"0");
    const LONGLONG height = CameraChannelNumber(document, u"configuration\\video\\height", u"0");
    // No output is larger than a channel may ask for.
    if (width > kMaxChannelOutputSide || height > kMaxChannelOutputSide) {
        CString why;
        why.Format(u"the channel's picture is larger than %d pixels a side",
                   static_cast<int>(kMaxChannelOutputSide));
        return haldor::com::FailBecause(E_INVALIDARG, why.str());
    }
    const bool sized = width >= 1 && height >= 1;
    picture.width = sized ? static_cast<INT>(width) : outputSize.cx;
    picture.height = sized ? static_cast<INT>(height) : outputSize.cy;
    picture.mipmap =
        static_cast<INT>(CameraChannelNumber(document, u"configuration\\video\\mipmap", u"0"));
    picture.aspectMode = document.GetValueString(u"configuration\\video\\aspectmode", u"letterbox");
    picture.padColour = static_cast<UINT>(
        CameraChannelNumber(document, u"configuration\\video\\pad\\color", u"4278190080"));
    INT* const pads[] = {&picture.padLeft, &picture.padTop, &picture.padRight, &picture.padBottom};
    const WCHAR* const padPaths[] = {
        u"configuration\\video\\pad\\left", u"configuration\\video\\pad\\top",
        u"configuration\\video\\pad\\right", u"configuration\\video\\pad\\bottom"};
    for (std::size_t side = 0; side < 4; ++side) {
        *pads[side] = static_cast<INT>(
            std::clamp<LONGLONG>(CameraChannelNumber(document, padPaths[side], u"0"), 0, INT_MAX));
    }
    auto unsignedValue = [&](const WCHAR* path, const WCHAR* defaultValue) {
        return static_cast<UINT>(CameraChannelNumber(document, path, defaultValue));
    };
    picture.biCompression = unsignedValue(u"configuration\\video\\biCompression", u"0");
    picture.biBitCount = unsignedValue(u"configuration\\video\\biBitCount", u"0");
    picture.convMethod = unsignedValue(u"configuration\\video\\ConvMethod", u"0");
    picture.outArgb = unsignedValue(u"configuration\\video\\OutArgb", u"0");
    picture.outPremul = unsignedValue(u"configuration\\video\\OutPremul", u"1");
    channel = read;
    return S_OK;
}
