#include "app/transition_caption.h"

namespace {

bool IsFileTransition(const CString& id) {
    return id.Find(u"stinger:") == 0 || id.Find(u"luma:") == 0;
}

// "luma:C:\x\Soft_Wipe.png*3" gives "Soft Wipe".
CString FileTransitionCaption(const CString& id) {
    CString caption = id.Mid(id.Find(u':') + 1);
    const int suffix = caption.Find(u'*');
    if (suffix >= 0) {
        caption = caption.Left(suffix);
    }
    caption = caption.Mid(caption.ReverseFind(u'\\') + 1);
    const int extension = caption.ReverseFind(u'.');
    if (extension >= 0) {
        caption = caption.Left(extension);
    }
    caption.Replace(u'_', u' ');
    return caption;
}

}  // namespace

CString TransitionCaption(const CSettings& settings, const CJXEffectTransitionList& transitions) {
    CString caption = u"None";
    const CString& id = settings.m_currentTransition;
    if (IsFileTransition(id)) {
        caption = FileTransitionCaption(id);
    } else {
        const auto effect = transitions.entries.find(id);
        if (effect != transitions.entries.end()) {
            caption.Format(u"%s: %dms", effect->second.name.GetString(),
                           static_cast<int>(settings.m_transitionTime));
        }
    }
    if (!settings.m_transitionCaption.IsEmpty()) {
        caption = settings.m_transitionCaption;
    }
    return caption;
}
