#include "htmlui/download_state_script.h"

#include <nlohmann/json.hpp>

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "htmlui/page_call_answer.h"
#include "htmlui/script_call_text.h"
#include "platform/text/bstr.h"
#include "platform/text/convert.h"

namespace {

using Json = nlohmann::json;

// Adds the flag `getter` answers as 0 or 1, when it answers.
void AddFlag(Json& state, const char* key, ICefDownloadItem* item,
             HRESULT (ICefDownloadItem::*getter)(LONG*)) {
    LONG flag = 0;
    if (SUCCEEDED((item->*getter)(&flag))) {
        state[key] = flag != 0 ? 1 : 0;
    }
}

template <class Number>
void AddNumber(Json& state, const char* key, ICefDownloadItem* item,
               HRESULT (ICefDownloadItem::*getter)(Number*)) {
    Number number{};
    if (SUCCEEDED((item->*getter)(&number))) {
        state[key] = number;
    }
}

// A getter that succeeds with no text gives the empty string.
void AddText(Json& state, const char* key, ICefDownloadItem* item,
             HRESULT (ICefDownloadItem::*getter)(BSTR*)) {
    BSTR text = nullptr;
    if (SUCCEEDED((item->*getter)(&text))) {
        state[key] = Utf16ToUtf8(std::u16string_view(text != nullptr ? text : u"",
                                                     text != nullptr ? SysStringLen(text) : 0));
    }
    SysFreeString(text);
}

}  // namespace

std::string DownloadStateJson(ICefDownloadItem* item) {
    if (item == nullptr) {
        return {};
    }
    // The object keeps its members in byte order of their names.
    Json state = Json::object();
    AddFlag(state, "Valid", item, &ICefDownloadItem::IsValid);
    AddFlag(state, "InProgress", item, &ICefDownloadItem::IsInProgress);
    AddFlag(state, "Complete", item, &ICefDownloadItem::IsComplete);
    AddFlag(state, "Canceled", item, &ICefDownloadItem::IsCanceled);
    AddNumber(state, "CurrentSpeed", item, &ICefDownloadItem::GetCurrentSpeed);
    AddNumber(state, "PercentComplete", item, &ICefDownloadItem::GetPercentComplete);
    AddNumber(state, "TotalBytes", item, &ICefDownloadItem::GetTotalBytes);
    AddNumber(state, "ReceivedBytes", item, &ICefDownloadItem::GetReceivedBytes);
    AddNumber(state, "StartTime", item, &ICefDownloadItem::GetStartTime);
    AddNumber(state, "EndTime", item, &ICefDownloadItem::GetEndTime);
    AddText(state, "FullPath", item, &ICefDownloadItem::GetFullPath);
    AddNumber(state, "Id", item, &ICefDownloadItem::GetId);
    AddText(state, "URL", item, &ICefDownloadItem::GetUrl);
    AddText(state, "SuggestedFileName", item, &ICefDownloadItem::GetSuggestedFileName);
    AddText(state, "ContentDisposition", item, &ICefDownloadItem::GetContentDisposition);
    AddText(state, "MimeType", item, &ICefDownloadItem::GetMimeType);
    // The texts are valid UTF-8 already; replacing is the safe answer should one not be.
    return state.dump(-1, ' ', false, Json::error_handler_t::replace);
}

HRESULT BuildDownloadStateScript(CString& out, const CString& function, ICefDownloadItem* item) {
    if (!IsScriptIdentifier(function.str())) {
        return E_INVALIDARG;
    }
    try {
        const CString state(Utf8ToUtf16(DownloadStateJson(item)));
        CString script = function;
        script += u"(";
        script += QuotedScriptText(state.GetString(), u'\'');
        script += u");";
        out = std::move(script);
        return S_OK;
    } catch (const std::invalid_argument&) {
        return E_INVALIDARG;
    } catch (const std::length_error&) {
        return E_INVALIDARG;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
