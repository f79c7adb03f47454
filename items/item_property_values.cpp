#include "items/item_property_values.h"

#include "app/main_dialog.h"
#include "common/util/text_split.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"
#include "scenes/scene_views.h"
#include "scenes/video_dlg.h"

namespace haldor::items::props {

CString FlagText(INT value) {
    return value != 0 ? CString(u"1") : CString(u"0");
}

INT ReadFlag(const CString& text) {
    return ReadInt(text) != 0 ? 1 : 0;
}

CString IntText(INT value) {
    CString text;
    text.Format(u"%d", value);
    return text;
}

INT ReadInt(const CString& text) {
    return static_cast<INT>(ParseLong(text.GetString(), 10));
}

CString FloatText(float value) {
    CString text;
    text.Format(u"%.9e", static_cast<double>(value));
    return text;
}

float ReadFloat(const CString& text) {
    return ParseFloat(std::u16string_view(text.GetString()));
}

CString RectText(const RectF& rect) {
    CString text;
    text.Format(u"%.9e,%.9e,%.9e,%.9e", static_cast<double>(rect.left),
                static_cast<double>(rect.top), static_cast<double>(rect.right),
                static_cast<double>(rect.bottom));
    return text;
}

bool ReadFloats(const CString& text, std::size_t count, std::vector<float>& values) {
    std::vector<float> read;
    read.reserve(count);
    // Only the first `count` pieces matter; the walk stops there, whatever follows.
    ForEachPiece(std::u16string_view(text.GetString()), u',', [&](std::u16string_view piece) {
        read.push_back(ParseFloat(piece));
        return read.size() < count;
    });
    if (read.size() < count) {
        return false;
    }
    values = std::move(read);
    return true;
}

void RefreshScenes(CVideoItem& item, INT pinned) {
    if (CHaldorDlg* const owner = item.GetOwner()) {
        owner->RefreshItemScenes(&item, pinned != 0 ? TRUE : FALSE);
    }
}

void RefreshShowingSourceLists(CVideoItem& item) {
    if (item.scene != nullptr) {
        ForEachWindowShowing(item.GetOwner(), *item.scene,
                             [](CVideoDlg& window) { window.RefreshSourceList(); });
    }
}

}  // namespace haldor::items::props
