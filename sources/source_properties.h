// The source property road: pages, automation clients, plug-ins and the program's own code read
// and drive a source through one text interface: a name, a text value, a get flag and the
// caller's trust level (origin). Items offer every name to their source first
// (items/item_properties.h); a name the source does not know answers
// HRESULT_FROM_WIN32(ERROR_NOT_FOUND), and the item's own names are tried.
//
// Names: command and query names are compared whole ("refresh", "itemlist", "FileInfo"); settings
// carry the prefix "prop:" ("prop:volume"). Each name is a row of one table
// (sources/source_key_table.h), which also lists them; a few families take a member after their
// prefix ("prop:presproperty:KEY", "IAMCrossbar_1:pincounts"). Comparisons are exact and
// case-sensitive. A whole name no row has is asked of the slide show's plug-in, where the source
// has one.
//
// Results: S_OK; E_INVALIDARG for a set of a get-only name or a get of a command; E_UNEXPECTED
// where a name needs a part the source lacks; the engine's answer where a name says so. A set's
// follow-up (an applier, a reload) reports its own failures: the set still answers S_OK.
//
// UI thread, except "itemlist", which the browser component's threads read too.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoSource;

// What a source answers for a name that is not its own.
inline constexpr HRESULT kSourcePropertyNotFound = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
// The level of the reads that build the change announcement.
inline constexpr UINT kSourcePropChangeReadLevel = 20;
// The level of the program's own follow-ups ("refresh" after a set).
inline constexpr UINT kSourceFollowUpLevel = 255;

// A set of `value` (the caller's text is left as it is) through AccessSourcePropertyNotify.
HRESULT SetSourceProperty(CVideoSource& source, const WCHAR* name, const WCHAR* value, UINT origin);
// DispatchSourceProperty with the change announcement: after a successful set, while a page
// listens to an item that shows the source, each listening item runs
// "OnEvent('itempropchange', id, name, old, new);" with the values read at level 20.
HRESULT AccessSourcePropertyNotify(CVideoSource& source, const WCHAR* name, CString& value,
                                   bool get, UINT origin);
// Every name of the source, without announcement.
HRESULT DispatchSourceProperty(CVideoSource& source, const WCHAR* name, CString& value, bool get,
                               UINT origin);

// Asks the engine for the property dialog of the filter `part` of `graph`, owned by `window`;
// window 0 only asks whether the filter has one (S_OK: it has). The graph's isolation graph is
// asked first. When the device must be reconnected (VFW_E_CANNOT_CONNECT) the graph is stopped,
// rebuilt from its configuration and run again, and that code is returned. E_POINTER without a
// graph.
HRESULT ShowSourceFilterProperties(IJXMediaGraph* graph, const WCHAR* part, LONGLONG window,
                                   DWORD flags);
