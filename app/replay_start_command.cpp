#include "app/replay_start_command.h"

#include "common/xml/xml_parser2.h"

namespace {

constexpr WCHAR kStartCommandTemplate[] =
    u"<configuration name=\"\"><cmd name=\"StreamSchedule\" enable=\"\" /></configuration>";

}  // namespace

bool IsReplayStartDue(ULONGLONG startTick, INT64 startDelay, ULONGLONG now) {
    const INT64 elapsedMs = static_cast<INT64>(now - startTick);
    constexpr INT64 kUnitsPerMs = 10000;
    return elapsedMs * kUnitsPerMs >= startDelay;
}

CString BuildReplayStartCommand(const CString& channelName) {
    CString text;
    return SUCCEEDED(BuildStreamScheduleCommand(channelName, 1, text)) ? text : CString();
}

HRESULT BuildStreamScheduleCommand(const CString& channelName, INT enable, CString& text) {
    CJXXMLParser2 document;
    HRESULT hr = document.LoadXml(kStartCommandTemplate);
    if (SUCCEEDED(hr)) {
        hr = document.SetValue(u"name", channelName.GetString());
    }
    if (SUCCEEDED(hr)) {
        hr = document.SetValueInt(u"cmd\\enable", enable);
    }
    CString xml;
    if (SUCCEEDED(hr)) {
        hr = document.GetXml(xml);
    }
    if (SUCCEEDED(hr)) {
        text = xml;
    }
    return hr;
}
