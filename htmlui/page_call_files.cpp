// The page functions on files and media: the file and folder pickers, a file's content, a Flash
// movie's frame size and a media file's duration. Below full trust a page opens only the files
// the user chose in its pickers.
#include <string>
#include <string_view>
#include <vector>

#include "common/util/base64.h"
#include "control/properties/property_call.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_request_codes.h"
#include "items/internet_shortcut.h"
#include "platform/files/file_read.h"
#include "special/swf_header_reader.h"

namespace {

// A picker request: (default extension, file name, flags, filter) for the file pickers,
// (folder, flags) for the folder picker; missing or non-text arguments empty or 0.
HRESULT MakePickerRequest(PageCall& call, PickerKind kind, PageRequestPtr& request) {
    if (const HRESULT hr = call.MakeRequest(kFileDialogRequest, request); FAILED(hr)) {
        return hr;
    }
    request->Number2 = static_cast<INT>(kind);
    if (kind == PickerKind::kFolder) {
        SetRequestText(request->Text2, call.Text(0));
        request->Number1 = static_cast<UINT>(call.NumberAt(1));
    } else {
        SetRequestText(request->Text1, call.Text(0));
        SetRequestText(request->Text2, call.Text(1));
        request->Number1 = static_cast<UINT>(call.NumberAt(2));
        SetRequestText(request->Text3, call.Text(3));
    }
    return S_OK;
}

// Whether the page may read `path`: a fully trusted page any regular file, another only a file
// the user chose in this dialog's pickers.
bool MayReadFile(const PageCall& call, const CString& path) {
    return call.TrustLevel() >= kTrustFull || call.dialog.m_pickerChoices.ContainsFile(path);
}

}  // namespace

HRESULT RunPicker(PageCall& call, PickerKind kind) {
    PageRequestPtr request;
    if (const HRESULT hr = MakePickerRequest(call, kind, request); FAILED(hr)) {
        return hr;
    }
    CString chosen;
    if (call.dialog.RunFileDialog(*request, chosen)) {
        call.SetText(chosen.GetString());
    } else {
        call.SetNull();
    }
    return S_OK;
}

HRESULT RunPickerAsync(PageCall& call, PickerKind kind) {
    PageRequestPtr request;
    if (const HRESULT hr = MakePickerRequest(call, kind, request); FAILED(hr)) {
        return hr;
    }
    return call.PostAsynchronous(*request);
}

void AnswerFileContent(const PageCallValues& call, const CString& path) {
    std::vector<BYTE> bytes;
    CStringA encoded;
    if (FAILED(haldor::files::ReadWholeFile(std::u16string_view(path.GetString(), path.GetLength()),
                                            kMaxPageFileContentBytes, &bytes)) ||
        bytes.empty() ||
        FAILED(Base64DecodeTable::Base64EncodeToString(bytes.data(), bytes.size(), encoded))) {
        call.SetNullText();
        return;
    }
    call.SetText(CString(encoded).GetString());
}

HRESULT GetFileContent(PageCall& call) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    const CString path(call.Text(0));
    if (!MayReadFile(call, path)) {
        return E_ACCESSDENIED;
    }
    AnswerFileContent(call, path);
    return S_OK;
}

HRESULT GetSwfSize(PageCall& call) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    if (!MayReadFile(call, CString(call.Text(0)))) {
        return E_ACCESSDENIED;
    }
    RECT frame{};
    if (FAILED(ReadSwfFrameSize(call.Text(0), &frame))) {
        call.SetNull();
        return S_OK;
    }
    CString size;
    size.Format(u"%d,%d", SwfTwipsToPixels(frame.right), SwfTwipsToPixels(frame.bottom));
    call.SetText(size.GetString());
    return S_OK;
}

HRESULT ProbeVideoDuration(PageCall& call) {
    if (!call.HasTexts(1)) {
        return S_FALSE;
    }
    // A media file is opened and read by the probe as any file is: an address is no file.
    const CString media(call.Text(0));
    if (!IsUrlText(media.str()) && !MayReadFile(call, media)) {
        return E_ACCESSDENIED;
    }
    PageRequestPtr request;
    const HRESULT hr = call.MakeRequestWithText(kVideoDurationRequest, 0, request);
    return FAILED(hr) ? hr : call.PostAnsweringTrue(*request);
}
