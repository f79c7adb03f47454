// The text of a game source written from the game it captures: the target's fields as the
// root `src`'s attributes, the game's image, and the two options that travel with every
// rewrite (`replace` and `gsrenderfix`). The image patterns and launcher options of the old
// text are not carried over: the new text names the game found.
#pragma once

#include "common/xml/serialize_node.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"
#include "records/game_source_list.h"
#include "records/source_place.h"

// The options that travel with a game source's text when it is written anew.
struct GameSourceEntry {
    CString replace;
    // Only a game added from a running process names these; a rewrite leaves them empty.
    CString skypeProfile;   // `skypeprofile`
    CString searchRelated;  // `searchrelated`
    CString relatedParent;  // `relatedparent`
    CString renderFix;      // `gsrenderfix`

    // Sets `node`'s attribute "replace", then "gsrenderfix", each only when its text is not
    // empty. S_OK, or E_FAIL when an attribute cannot be set (the ones after it are not).
    HRESULT SetRenderFlags(CXMLSerializeNode& node) const;
};

// The two options of a parsed description's root; each empty unless its attribute is there.
void ReadReplaceSettings(GameSourceEntry& settings, const CXMLSerializeNode& root);

// The description `src` of `target` with `imagename` = `imageName` and the options that are not
// empty, in the order of the struct. E_FAIL when the document cannot be made.
HRESULT WriteGameSourceText(CString& text, const CZorvicGameSourceXML_src& target,
                            const CString& imageName, const GameSourceEntry& settings);

// The new text of a game source (`settings`) that captures `target`: its image as the process
// path in device form (empty when unreadable); a game source keeps its options, other kinds
// have none.
HRESULT FormatGameSourceText(const CVideoSourcePlace& settings, CString& text,
                             const CZorvicGameSourceXML_src& target);
