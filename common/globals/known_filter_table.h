// The capture filters that the graph configuration and the device graphs treat specially, keyed
// by the DirectShow moniker of a video input filter or by "CLSID:" and a filter class.
//
// Readers upper-case the device text and look it up with FindByKeyOrPrefix
// (common/util/text_helpers.h): the exact key first, else the first key in order that begins the
// text. The table is built once while the globals are built and only read afterwards.
#pragma once

#include <map>

#include "platform/text/cstring.h"

// The moniker of a software filter of the video input category, before its class id.
inline constexpr WCHAR kVideoInputFilterMonikerPrefix[] =
    u"@DEVICE:SW:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\";
inline constexpr WCHAR kFilterClassKeyPrefix[] = u"CLSID:";

// What a video capture filter needs: its companion audio capture filter and how to treat it.
struct KnownFilterEntry {
    // Class id of the audio capture filter that belongs to this one, in registry form with
    // braces and upper case, or empty.
    CString companionAudioClass;
    // kKnownFilterUsesRenderThreadClock, kKnownFilterOffersAudioRendererClock,
    // kKnownFilterCapturedInSeparateProcess, or 0 for nothing special.
    int flags = 0;
};

// The preview graph takes the render thread's clock (this wins over the audio renderer's).
constexpr int kKnownFilterUsesRenderThreadClock = 1;
// The preview graph offers the clock of its "Render:AudioRenderer" part.
constexpr int kKnownFilterOffersAudioRendererClock = 2;
// The device is captured in the separate capture process.
constexpr int kKnownFilterCapturedInSeparateProcess = 4;

// Ordered by key in code-unit order, compared with case.
using KnownFilterTable = std::map<CString, KnownFilterEntry>;

// Fills the empty table with the 27 known filters. No failure but out of memory.
void BuildKnownFilterTable(KnownFilterTable& table);

// Whether the filter `text` names (upper-cased by the caller, found as the table's readers find
// it) carries every bit of `flag`; false for a text the table does not know.
bool TestKnownFilterFlag(const KnownFilterTable& table, const CString& text, int flag);
