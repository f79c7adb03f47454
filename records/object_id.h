// The ids shared engine objects go by. Sources that name the same capture device or the same
// external source share one set of engine objects, found by this id in the main dialog's
// preloaded sources; the presentation keeps each device's camera settings under it too. Every
// id is made here, so that all of them agree for one device.
#pragma once

#include "platform/text/cstring.h"
#include "records/source_place.h"

// The sharing kind of a source: "moniker" for a capture device (kind 2) whatever its text,
// "extsrc" for a media file (kind 1) whose text ends with ".zhs" in any letter case, else
// empty: the source is not shared.
CString GetItemSourceKind(SourceKind kind, const CString& text);
// The same for a source's settings: its device class text.
CString ClassifyDeviceSource(const CVideoSourcePlace& source);

// True when the text is a capture card's moniker ("@device:pnp:\\?\decklink#avstream#...",
// compared without case). The card's interfaces all name one card, yet the tail from the first
// '{' changes from one start of the system to the next, so that tail is cut off here (a card
// moniker without '{' stays whole). Any other text is left as it is and gives false.
bool NormalizeDeckLinkMoniker(CString& text);

// "obj-<prefix>-<id>" with the id lower-cased and a capture card's moniker normalised.
CString MakeObjectId(const CString& prefix, const CString& id);
