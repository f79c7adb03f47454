// The window options a dialog's page has given for the windows it opens: one set of params per
// window name and one set of defaults for the names without their own. Pages write them from the
// browser component's threads while the window thread reads them, so each operation copies whole
// params in or out under the options' lock.
#pragma once

#include <map>

#include "htmlui/html_window_params.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class HtmlWindowOptions {
public:
    HtmlWindowOptions() = default;
    HtmlWindowOptions(const HtmlWindowOptions&) = delete;
    HtmlWindowOptions& operator=(const HtmlWindowOptions&) = delete;

    // Names compare whole and with case. Stores `params` under `name`, replacing what was there;
    // false, nothing stored, when the name and title are longer than a page may keep or a new
    // name would pass the number of names it may keep (page_text_store_bounds.h).
    bool SetWindowParams(const CString& name, const CHtmlWindowParams& params);
    void RemoveWindowParams(const CString& name);
    // The defaults are `params`, marked set; clearing keeps the values but marks them unset.
    void SetDefaultWindowParams(const CHtmlWindowParams& params);
    void ClearDefaultWindowParams();

    // The params stored under exactly `name`; false, `params` untouched, when there are none.
    bool FindNamedWindowParams(const CString& name, CHtmlWindowParams& params) const;
    // The params a new window called `name` opens with: its own, else the defaults while they
    // are set; false, `params` untouched, when there are neither.
    bool FindNewWindowParams(const CString& name, CHtmlWindowParams& params) const;

private:
    mutable CCritSec m_lock;
    std::map<CString, CHtmlWindowParams> m_named;  // under m_lock
    CHtmlWindowParams m_defaults;                  // under m_lock; in use while `set` is 1
};
