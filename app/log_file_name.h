// The name of the log file the error log writes to, as it is given (setting, command line,
// property) made into a full path.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// Every "%DATE" in `name` becomes the day of `now` as YYMMDD and every "%TIME" its time as
// hhmmss, so that each run or each day can log to a file of its own. A name that is not an
// absolute path ('\' or '/' first, or a drive form, which the file layer then refuses) is put
// in `folder`: the program writes its files in the per-user folder, never beside the
// executable, whose folder its user may not write.
CString LogFilePath(const CString& name, const CString& folder, const SYSTEMTIME& now);
