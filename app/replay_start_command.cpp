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
    CJXXMLParser2 document;
    CString text;
    if (FAILED(document.LoadXml(kStartCommandTemplate)) ||
        FAILED(document.SetValue(u"name", channelName.GetString())) ||
        FAILED(document.SetValueInt(u"cmd\\enable", 1)) || FAILED(document.GetXml(text))) {
        return CString();
    }
    return text;
}
