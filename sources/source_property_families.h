// What the families of a source's property names (the rows of sources/source_key_table.h) share:
// the stored settings' value texts and the follow-ups after a set.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "sources/source_key_table.h"
#include "sources/source_properties.h"

class CVideoSource;
struct IJXMediaGraph;

namespace haldor::sources::props {

// Settings stored in a field of the source's record, each followed by `follow` after a set (none
// for nothing). Gets write the field: integers "%d", flags "0"/"1", 64-bit "%I64d", texts as
// they are. Sets read decimal (no number is 0) and answer S_OK whatever the follow-up does.
using FollowUp = std::function<void()>;
HRESULT AccessInt(INT& field, CString& value, bool get, const FollowUp& follow);
// A set stores 1 for any non-zero number.
HRESULT AccessFlag(INT& field, CString& value, bool get, const FollowUp& follow);
HRESULT AccessText(CString& field, CString& value, bool get, const FollowUp& follow);
// 64-bit signed and 32-bit unsigned decimal ("%I64d", "%u").
HRESULT AccessInt64(INT64& field, CString& value, bool get, const FollowUp& follow);
HRESULT AccessUnsigned(DWORD& field, CString& value, bool get, const FollowUp& follow);
// A negative number is stored as 0.
HRESULT AccessNonNegativeInt64(INT64& field, CString& value, bool get, const FollowUp& follow);
CString Int64Text(LONGLONG value);
// The stream object: the effect container of a shared device, else the graph object.
IJXMediaGraph* StreamObject(const CVideoSource& source);
// The engine's text at `path` and its answer; empty where none was handed out.
HRESULT ReadGraphText(IJXMediaGraph& graph, const WCHAR* path, CString& text);
// The internal follow-up "refresh" (set, empty value, level 255).
void RequestSourceRefresh(CVideoSource& source);

// The handler of a row for a setting stored in the source's field `Field`, read and written by
// `Access` (AccessInt, AccessFlag, ...); a set is followed by `Apply` (a member of the source,
// or a function taking it) where one is given.
template <auto Access, auto Field, auto... Apply>
HRESULT StoredSetting(CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
    FollowUp follow;
    if constexpr (sizeof...(Apply) > 0) {
        follow = [&source] { (std::invoke(Apply, source), ...); };
    }
    return Access(source.*Field, call.value, call.get, follow);
}

}  // namespace haldor::sources::props
