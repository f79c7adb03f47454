#include "sources/source_presentation.h"

#include "sources/source_properties.h"
#include "sources/video_source.h"
#include "special/video_item_powerpoint.h"

HRESULT AskPresentationHost(CVideoSource& source, const WCHAR* name, CString& value, bool get,
                            UINT) {
    return source.presentationPlugin
               ? source.presentationPlugin->DispatchProperty(name, value, get ? 1 : 0)
               : kSourcePropertyNotFound;
}

HRESULT SendSlideShowCommand(CVideoSource& source, const WCHAR* command) {
    // The show's own names for the two steps; the value is not read.
    const CString name(command);
    const WCHAR* step = name == u"PrevSlide"   ? u"PptPrevSlide"
                        : name == u"NextSlide" ? u"PptNextSlide"
                                               : nullptr;
    if (step == nullptr) {
        return E_INVALIDARG;
    }
    if (!source.presentationPlugin) {
        return S_FALSE;
    }
    CString value;
    return source.presentationPlugin->DispatchProperty(step, value, 0);
}

HRESULT CVideoSource::StartPresentation(CString& text, SourceKind& kind) {
    auto show = std::make_unique<CVideoItemPowerPoint>(*this);
    if (show->StartSlideShow(item) != S_OK) {
        // Capturing a show that does not run would capture whatever window 0 stands for: the
        // source fails instead, with the step's reason.
        const HRESULT failure = show->StartFailure();
        return FAILED(failure) ? failure : E_FAIL;
    }
    const INT64 window = reinterpret_cast<LONG_PTR>(show->GetSlideShowWindow());
    text.Format(u"<screen wclient=\"1\" hwnd=\"%I64d\" />", window);
    kind = SOURCE_KIND_SCREEN;
    presentationPlugin = std::move(show);
    return S_OK;
}
