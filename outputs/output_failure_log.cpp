#include "outputs/output_failure_log.h"

#include <string>

#include "common/util/debug_log.h"
#include "platform/base/hresult_text.h"

CString DescribeChannelTarget(const ChannelDescription& channel) {
    CString target = channel.rtmpUrl;
    if (!channel.file.IsEmpty()) {
        target += target.IsEmpty() ? channel.file : u" + " + channel.file;
    }
    return target.IsEmpty() ? CString(u"(nothing)") : target;
}

void LogOutputFailure(const CString& name, const ChannelDescription& channel, const WCHAR* what,
                      HRESULT hr) {
    const std::string meaning(HresultMeaning(hr));
    WriteDebugLogF(u"Output %s (%s): %s: 0x%08X (%hs)\n", name.GetString(),
                   DescribeChannelTarget(channel).GetString(), what, static_cast<UINT>(hr),
                   meaning.c_str());
}

void LogOutputDroppedFrames(const CString& name, const ChannelDescription& channel,
                            LONGLONG dropped, LONGLONG total) {
    WriteDebugLogF(u"Output %s (%s): %I64d frames dropped, %I64d in all\n", name.GetString(),
                   DescribeChannelTarget(channel).GetString(), dropped, total);
}
