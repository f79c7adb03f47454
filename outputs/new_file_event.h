// Telling the automation clients at once that an output's file changed: their OnNewFile event,
// fired when clients are connected.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CHaldorDlg;

void FireNewFileEvent(CHaldorDlg& dialog, const CString& file, LONG flags,
                      const CString& channelName);
