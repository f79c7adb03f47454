#include "devices/live_graph_configuration.h"

#include "app/description_numbers.h"
#include "common/util/text_helpers.h"
#include "common/xml/xml_parser.h"
#include "devices/capture_process_names.h"
#include "platform/text/bstr.h"

HRESULT PatchConfiguration(const CString& configuration, const ConfigurationPatches& patches,
                           CString& patched) {
    CJXXMLParser document;
    HRESULT hr = document.Load(configuration, false);
    for (const auto& [path, value] : patches) {
        if (SUCCEEDED(hr)) {
            hr = document.SetAttribute(path, value);
        }
    }
    BSTR text = nullptr;
    if (SUCCEEDED(hr)) {
        hr = document.GetXml(&text);
    }
    if (SUCCEEDED(hr)) {
        patched = text;
    }
    SysFreeString(text);
    return hr;
}

ConfigurationPatches CameraRecordPatches(const CVideoPlaceGlobalCam& camera) {
    ConfigurationPatches patches;
    if (camera.width > 0 && camera.height > 0) {
        patches.emplace_back(u"source\\videocx", DecimalText(camera.width));
        patches.emplace_back(u"source\\videocy", DecimalText(camera.height));
    }
    if (camera.frametime > 0) {
        patches.emplace_back(u"videostream\\params\\frametime", DecimalText(camera.frametime));
    }
    if (camera.videosubtype != GUID_NULL) {
        CString subtype;
        GuidToString(subtype, camera.videosubtype);
        patches.emplace_back(u"source\\videosubtype", subtype);
    }
    CString interlace;
    interlace.Format(u"%u", static_cast<unsigned>(camera.videointerlaceflags));
    patches.emplace_back(u"source\\videointerlaceflags", interlace);
    if (!camera.vpersist.IsEmpty()) {
        patches.emplace_back(u"source\\videocfg", camera.vpersist);
    }
    if (!camera.apersist.IsEmpty()) {
        patches.emplace_back(u"source\\audiocfg", camera.apersist);
    }
    patches.emplace_back(u"videostream\\params\\cantcue", u"1");
    return patches;
}

ConfigurationPatches NativeH264Patches() {
    return {
        {u"videostream\\native", u"1"},
        {u"target\\video\\trydirect", u"1"},
        {u"target\\video\\trydecoder", u"1"},
        {u"target\\video\\extcopy", u"1"},
    };
}

ConfigurationPatches CompanionCaptureProcessPatches(const CString& processId) {
    return {
        {u"source\\videoclsid", u"{65014ED9-3651-483A-94AA-0DDDE28B6154}"},
        {u"source\\videodev", CaptureProcessChannelName(processId)},
    };
}

ConfigurationPatches ChannelReaderPatches(const CString& channel) {
    CString file;
    file.Format(u"jxffio:%s*0", channel.GetString());
    return {
        {u"source\\type", u"file"},
        {u"source\\videofile", file},
        {u"source\\audiofile", file},
        {u"source\\extreader", u"1"},
    };
}
