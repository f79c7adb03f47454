#include "htmlui/html_window_options.h"

#include <cstddef>

#include "htmlui/page_text_store_bounds.h"

bool HtmlWindowOptions::SetWindowParams(const CString& name, const CHtmlWindowParams& params) {
    const auto length = static_cast<std::size_t>(name.GetLength() + params.title.GetLength());
    if (length > kMaxPageStoreEntryLength) {
        return false;
    }
    CAutoLock lock(&m_lock);
    if (m_named.size() >= kMaxPageStoreNames && !m_named.contains(name)) {
        return false;
    }
    m_named.insert_or_assign(name, params);
    return true;
}

void HtmlWindowOptions::RemoveWindowParams(const CString& name) {
    CAutoLock lock(&m_lock);
    m_named.erase(name);
}

void HtmlWindowOptions::SetDefaultWindowParams(const CHtmlWindowParams& params) {
    CAutoLock lock(&m_lock);
    m_defaults = params;
    m_defaults.set = 1;
}

void HtmlWindowOptions::ClearDefaultWindowParams() {
    CAutoLock lock(&m_lock);
    m_defaults.set = 0;
}

bool HtmlWindowOptions::FindNamedWindowParams(const CString& name,
                                              CHtmlWindowParams& params) const {
    CAutoLock lock(&m_lock);
    const auto found = m_named.find(name);
    if (found == m_named.end()) {
        return false;
    }
    params = found->second;
    return true;
}

bool HtmlWindowOptions::FindNewWindowParams(const CString& name, CHtmlWindowParams& params) const {
    CAutoLock lock(&m_lock);
    if (FindNamedWindowParams(name, params)) {
        return true;
    }
    if (m_defaults.set == 0) {
        return false;
    }
    params = m_defaults;
    return true;
}
