#include "app/log_file_name.h"

namespace {

bool IsAbsolute(const CString& name) {
    const int length = name.GetLength();
    return (length > 0 && (name[0] == u'\\' || name[0] == u'/')) || (length > 1 && name[1] == u':');
}

}  // namespace

CString LogFilePath(const CString& name, const CString& folder, const SYSTEMTIME& now) {
    CString date;
    date.Format(u"%02d%02d%02d", now.wYear % 100, now.wMonth, now.wDay);
    CString time;
    time.Format(u"%02d%02d%02d", now.wHour, now.wMinute, now.wSecond);
    // Filled in the name alone: a folder that happens to hold "%DATE" stays as it is.
    CString filled = name;
    filled.Replace(u"%DATE", date.GetString());
    filled.Replace(u"%TIME", time.GetString());
    if (IsAbsolute(name)) {
        return filled;
    }
    CString path;
    path.Format(u"%s\\%s", folder.GetString(), filled.GetString());
    return path;
}
