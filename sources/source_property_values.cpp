// The value texts and the stored settings the source's property families share.
#include "app/audio_object_text.h"
#include "items/item_property_values.h"
#include "platform/text/number_parse.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

HRESULT StoreAndFollow(const FollowUp& follow) {
    if (follow) {
        follow();
    }
    return S_OK;
}

}  // namespace

HRESULT AccessInt(INT& field, CString& value, bool get, const FollowUp& follow) {
    if (get) {
        return haldor::items::props::Answer(value, haldor::items::props::IntText(field));
    }
    field = haldor::items::props::ReadInt(value);
    return StoreAndFollow(follow);
}

HRESULT AccessFlag(INT& field, CString& value, bool get, const FollowUp& follow) {
    if (get) {
        return haldor::items::props::Answer(value, haldor::items::props::FlagText(field));
    }
    field = haldor::items::props::ReadFlag(value);
    return StoreAndFollow(follow);
}

HRESULT AccessText(CString& field, CString& value, bool get, const FollowUp& follow) {
    if (get) {
        return haldor::items::props::Answer(value, field);
    }
    field = value;
    return StoreAndFollow(follow);
}

HRESULT AccessNonNegativeInt64(INT64& field, CString& value, bool get, const FollowUp& follow) {
    if (get) {
        return haldor::items::props::Answer(value, Int64Text(field));
    }
    field = std::max<INT64>(ParseInt64(value.GetString(), 10), 0);
    return StoreAndFollow(follow);
}

HRESULT AccessInt64(INT64& field, CString& value, bool get, const FollowUp& follow) {
    if (get) {
        return haldor::items::props::Answer(value, Int64Text(field));
    }
    field = ParseInt64(value.GetString(), 10);
    return StoreAndFollow(follow);
}

HRESULT AccessUnsigned(DWORD& field, CString& value, bool get, const FollowUp& follow) {
    if (get) {
        CString text;
        text.Format(u"%u", field);
        return haldor::items::props::Answer(value, text);
    }
    field = ParseULong(value.GetString(), 10);
    return StoreAndFollow(follow);
}

CString Int64Text(LONGLONG value) {
    CString text;
    text.Format(u"%I64d", value);
    return text;
}

IJXMediaGraph* StreamObject(const CVideoSource& source) {
    return source.effectContainer ? source.effectContainer.Get() : source.graphObject.Get();
}

HRESULT ReadGraphText(IJXMediaGraph& graph, const WCHAR* path, CString& text) {
    BSTR answer = nullptr;
    const HRESULT hr = graph.GetText(path, &answer);
    text = TakeBstrText(answer);
    return hr;
}

void RequestSourceRefresh(CVideoSource& source) {
    SetSourceProperty(source, u"refresh", u"", kSourceFollowUpLevel);
}

}  // namespace haldor::sources::props
