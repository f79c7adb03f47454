// An output viewer item asks the replay output it shows to write its buffer into a new file.
#include "items/item_replay_dump.h"

#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"

namespace {

constexpr const WCHAR* kReplayDumpDocument =
    u"<configuration name=\"\">\r\n  <cmd name=\"StreamDump\" target=\"\" />\r\n</configuration>";
constexpr const WCHAR* kReplayDumpOptions =
    u"\\\\aud:libw7aac&b:128000&ar:48000&ac:2\\opt_faststart:2";

CString ReplayGuidText(REFGUID guid) {
    WCHAR text[GUID_STRING_BUFFER] = {};
    return StringFromGUID2(guid, text, GUID_STRING_BUFFER) > 0 ? CString(text) : CString();
}

}  // namespace

HRESULT ReplayDumpToFile(CVideoItem& item) {
    CHaldorDlg* const owner = item.GetOwner();
    if (owner == nullptr || !item.source) {
        return E_UNEXPECTED;
    }
    GUID fileId = GUID_NULL;
    HRESULT hr = CoCreateGuid(&fileId);
    if (FAILED(hr)) {
        return hr;
    }
    // The folder as the owner's property gives it; an unreadable one leaves it empty.
    CString folder;
    owner->DispatchProperty(CString(u"streamreplayfolder"), folder, true, 255);
    CString path;
    path.Format(u"%s\\replay_%s.tmp", folder.GetString(), ReplayGuidText(fileId).GetString());
    CJXXMLParser2 document;
    hr = document.LoadXml(kReplayDumpDocument);
    if (FAILED(hr)) {
        return hr;
    }
    hr = document.SetValues({{u"item", ReplayGuidText(item.id)},
                             {u"name", item.source->item},
                             {u"cmd\\target", path + kReplayDumpOptions}});
    if (FAILED(hr)) {
        return hr;
    }
    CString xml;
    hr = document.GetXml(xml);
    if (FAILED(hr)) {
        return hr;
    }
    hr = owner->ChangeStream(xml, 0);
    if (FAILED(hr)) {
        return hr;
    }
    owner->m_appEventQueue.PostAppOnEvent(u"ReplayDump", xml.GetString(), path.GetString());
    return S_OK;
}
