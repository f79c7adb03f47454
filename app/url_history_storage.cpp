#include "app/url_history_storage.h"

#include <vector>

#include "dialogs/url_history.h"

CString UrlHistoryForStorage(const CString& history) {
    std::vector<CString> urls;
    const bool parsed = ForEachUrlHistoryEntry(history, [&urls](const CString& read) {
        const CString url = UrlHistoryEntry(read);
        bool seen = url.IsEmpty();
        for (const CString& kept : urls) {
            seen = seen || kept.CompareNoCase(url.GetString()) == 0;
        }
        if (!seen) {
            urls.push_back(url);
        }
        return urls.size() < kMaxUrlHistory;
    });
    if (!parsed) {
        return CString();
    }
    return WriteUrlHistory(urls).value_or(CString());
}
