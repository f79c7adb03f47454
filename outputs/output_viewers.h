// The output-viewer sources of a channel: sources of the output-viewer kind whose reference
// text is the channel name, in the scenes of the scene list (listed, internal and nested).
#pragma once

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CHaldorDlg;
class CVideoSource;

// Each viewer once, in the order the scene walk meets it, held.
std::vector<ComPtr<CVideoSource>> FindOutputViewers(const CHaldorDlg& dialog,
                                                    const CString& channelName);
