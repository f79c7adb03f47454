#include "special/item_script_effects.h"

#include "app/main_dialog.h"
#include "common/xml/xml_parser2.h"
#include "control/properties/property_call.h"
#include "htmlui/page_call_functions.h"
#include "platform/text/bstr.h"
#include "platform/text/number_parse.h"
#include "platform/ui/clipboard.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"
#include "sources/browser_source_page_calls.h"
#include "sources/source_engine_description.h"
#include "sources/source_properties.h"
#include "sources/video_source.h"

namespace haldor::special {
namespace item_script_effects {

// Runs `work` under the source's render lock; kNoRenderLock, with nothing run, without one.
template <class Work>
HRESULT UnderRenderLock(CVideoSource& source, Work&& work) {
    CCritSec* lock = source.GetRenderLock();
    if (lock == nullptr) {
        return kNoRenderLock;
    }
    CAutoLock hold(lock);
    return work();
}

// Where the configuration begins in a source text: after the first '*' past its first
// character; npos without one.
std::size_t ConfigurationStart(const CString& itemText) {
    const std::size_t star = itemText.str().find(u'*', 1);
    return star == std::u16string::npos ? star : star + 1;
}

// The first view whose tutorial overlay shows `source`; none.
CVideoDlg* TutorialViewOf(CHaldorDlg& dialog, const CVideoSource& source) {
    for (const std::unique_ptr<CHaldorView>& view : dialog.m_views) {
        CVideoDlg* window = view ? view->m_videoDlg.get() : nullptr;
        if (window != nullptr && window->m_tutorialItem &&
            window->m_tutorialItem->source.Get() == &source) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace item_script_effects

HRESULT SetScriptRenderParams(CVideoSource& source, const CString& paramsXml) {
    SIZE size{};
    if (const HRESULT hr = ReadRequestedRenderSize(paramsXml.GetString(), size); FAILED(hr)) {
        return hr;
    }
    return item_script_effects::UnderRenderLock(source, [&] {
        if (!source.renderObject) {
            return S_OK;
        }
        {
            CAutoLock hold(&source.pageLock);
            source.pageRenderSize = size;
        }
        source.ApplyPageRenderSize();
        return S_OK;
    });
}

HRESULT SetScriptParams(CVideoSource& source, const CString& paramsXml) {
    {
        CAutoLock hold(&source.pageLock);
        source.browserParams = paramsXml;
    }
    CJXXMLParser2 document;
    if (const HRESULT hr = document.LoadXml(paramsXml.GetString()); FAILED(hr)) {
        return hr;
    }
    return item_script_effects::UnderRenderLock(source, [&] {
        source.ReadBrowserOptions(paramsXml);
        return S_OK;
    });
}

HRESULT ReadScriptItemText(CVideoSource& source, CString& text) {
    return item_script_effects::UnderRenderLock(source, [&] {
        text = source.item;
        return S_OK;
    });
}

CString ScriptConfigurationOf(const CString& itemText) {
    if (itemText.str().starts_with(u'<')) {
        return CString();
    }
    const std::size_t start = item_script_effects::ConfigurationStart(itemText);
    return start == std::u16string::npos ? CString() : CString(itemText.str().substr(start));
}

HRESULT WriteScriptConfiguration(CVideoSource& source, const CString& configuration) {
    return item_script_effects::UnderRenderLock(source, [&] {
        std::u16string text = source.item.str();
        if (const std::size_t start = item_script_effects::ConfigurationStart(source.item);
            start != std::u16string::npos) {
            text.resize(start - 1);
        }
        if (!configuration.IsEmpty()) {
            text += u'*';
            text += configuration.str();
        }
        source.item = CString(text);
        CHaldorDlg* dialog = source.owner;
        if (dialog == nullptr) {
            return S_OK;
        }
        if (CVideoDlg* view = item_script_effects::TutorialViewOf(*dialog, source)) {
            view->m_tutorialConfig = configuration;
            dialog->m_appEventQueue.PostAppOnEvent(u"tutorialcfg", configuration.GetString(), u"");
            return S_OK;
        }
        dialog->UpdateSceneConfig();
        return S_OK;
    });
}

HRESULT ReadScriptVolume(CVideoSource& source, INT& volume) {
    return item_script_effects::UnderRenderLock(source, [&] {
        volume = haldor::sources::DescribedAudioLevel(
            source, false, source.IsVisibleInCurrentScene(), source.GetEffectiveVolume());
        return S_OK;
    });
}

HRESULT ReadScriptHostStore(CVideoSource& source, const WCHAR* storePrefix, const CString& key,
                            CString& value) {
    CHaldorDlg* dialog = source.owner;
    if (dialog == nullptr) {
        return E_UNEXPECTED;
    }
    CString name;
    name.Format(u"%s%s", storePrefix, key.GetString());
    BSTR text = nullptr;
    const HRESULT hr = dialog->GetProperty(name.GetString(), &text, kItemScriptLevel);
    if (SUCCEEDED(hr)) {
        value = CString(text, static_cast<int>(SysStringLen(text)));
    }
    SysFreeString(text);
    return hr;
}

HRESULT AccessScriptSourceProperty(CVideoSource& source, const CString& key, CString& value,
                                   bool get) {
    return item_script_effects::UnderRenderLock(source, [&] {
        return AccessSourcePropertyNotify(source, key.GetString(), value, get, kItemScriptLevel);
    });
}

HRESULT CopyScriptText(CVideoSource& source, const CString& text) {
    CHaldorDlg* dialog = source.owner;
    if (dialog == nullptr) {
        return E_UNEXPECTED;
    }
    // A movie or page from anywhere does not write the user's clipboard.
    if (!MayWriteClipboard(kItemScriptLevel)) {
        return E_ACCESSDENIED;
    }
    return dialog->CopyTextToClipboard(text.GetString(), CF_UNICODETEXT);
}

HRESULT SetScriptEmptySceneHint(CVideoSource& source, const CString& mode) {
    CHaldorDlg* dialog = source.owner;
    if (dialog == nullptr) {
        return E_UNEXPECTED;
    }
    CString value;
    value.Format(u"%d", static_cast<int>(ParseLong(mode.GetString(), 10)));
    return dialog->SetProperty(u"enableemptyscenehint", value.GetString(), kTrustFull);
}

}  // namespace haldor::special
