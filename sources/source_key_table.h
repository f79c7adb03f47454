// A source's property names as one table: each row names a property as callers write it
// ("prop:volume", "refresh") or, for a family whose members follow a prefix, the prefix
// ("prop:presproperty:", "IAMCrossbar_1:"); the directions it has, the handler that serves it,
// the kinds of source it acts on and the values it takes. The source dispatcher
// (sources/source_properties.cpp) serves names from these rows and the listing prints the same
// rows, so a name is listed exactly when a source answers it. The slide show's own names
// ("PptSlide", ...) are its plug-in's and not rows here.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "items/item_key_table.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/source_place.h"

class CVideoSource;

namespace haldor::sources::props {

using haldor::items::props::ItemKeyDirections;

struct SourceKeyCall {
    std::u16string_view name;  // the whole name, as the caller passed it
    CString& value;
    bool get;
    UINT origin;
};

enum class SourceKeyMatch {
    kWhole,   // the name is compared whole
    kPrefix,  // a family: any name that begins with the row's name, the rest being the member
};

struct SourceKeyRow {
    std::u16string name;  // whole, with "prop:" where the name carries it
    SourceKeyMatch match;
    ItemKeyDirections directions;
    HRESULT (*handle)(CVideoSource& source, const SourceKeyRow& row, SourceKeyCall& call);
    // The kinds of source the name acts on; empty for every kind. Only the listing reads it:
    // where a name refuses other kinds, its handler or `applies` says so.
    std::vector<SourceKind> kinds;
    // What a get answers and a set takes, for the listing.
    std::u16string values;
    // What the other direction answers; the handler does not run.
    HRESULT refusal = E_INVALIDARG;
    // Asked before the direction: S_OK where the name applies to the source, else the answer.
    HRESULT (*applies)(CVideoSource& source) = nullptr;
};

using SourceKeyHandler = HRESULT (*)(CVideoSource& source, const SourceKeyRow& row,
                                     SourceKeyCall& call);

// Short names for the rows' columns.
inline constexpr SourceKeyMatch kWholeName = SourceKeyMatch::kWhole;
inline constexpr SourceKeyMatch kFamily = SourceKeyMatch::kPrefix;
inline constexpr ItemKeyDirections kGetOnly = ItemKeyDirections::kGet;
inline constexpr ItemKeyDirections kSetOnly = ItemKeyDirections::kSet;
inline constexpr ItemKeyDirections kGetSet = ItemKeyDirections::kGetAndSet;

// The member of a family row's name: what follows the row's prefix.
inline std::u16string_view FamilyMember(const SourceKeyRow& row, const SourceKeyCall& call) {
    return call.name.substr(row.name.size());
}

// The rows of each family of names, in the listing's order.
void AppendSourceCommandRows(std::vector<SourceKeyRow>& rows);   // source_property_commands
void AppendSourceIdentityRows(std::vector<SourceKeyRow>& rows);  // source_identity_properties
void AppendSourceAudioRows(std::vector<SourceKeyRow>& rows);     // source_audio_properties
void AppendSourceStreamRows(std::vector<SourceKeyRow>& rows);    // source_stream_properties
void AppendSourceEffectRows(std::vector<SourceKeyRow>& rows);    // source_effect_properties
void AppendSourceRenderRows(std::vector<SourceKeyRow>& rows);    // source_render_properties
void AppendSourcePlaybackRows(std::vector<SourceKeyRow>& rows);  // source_playback_properties
void AppendSourceKindRows(std::vector<SourceKeyRow>& rows);      // source_kind_properties
void AppendSourceBrowserRows(std::vector<SourceKeyRow>& rows);   // source_browser_properties
void AppendSourceReplayRows(std::vector<SourceKeyRow>& rows);    // source_replay_properties
void AppendSourceDeviceRows(std::vector<SourceKeyRow>& rows);    // source_device_queries
void AppendSourceControlRows(std::vector<SourceKeyRow>& rows);   // source_control_properties
void AppendSourceSyncRows(std::vector<SourceKeyRow>& rows);      // source_sync_properties

// Every row, made once, in the order of the families above.
std::span<const SourceKeyRow> SourceKeyRows();
// The row of `name`: a whole name through a hash of the names, else the family whose prefix
// begins it; compared with case. Null for a name no source has.
const SourceKeyRow* FindSourceKeyRow(std::u16string_view name);
// One line per row, as the item's listing: the name (a family's with "MEMBER" after its
// prefix), its directions, the kinds it acts on ("source" for every kind) and its values,
// separated by tabs.
CString SourceKeyListing();
// The kinds' names in the listing ("clip", "camera", ...), joined by ",".
CString SourceKindsText(std::span<const SourceKind> kinds);

}  // namespace haldor::sources::props
