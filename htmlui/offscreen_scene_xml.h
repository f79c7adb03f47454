// The render-engine descriptions of an HTML dialog's offscreen composition: a browser object the
// engine fills from the dialog's page, and a scene showing it over the whole client area between
// two pieces of scene XML the page supplies.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/text/cstring.h"

// What the scene shows around the page.
struct OffscreenSceneParts {
    CString sceneId;
    CString browserObjectId;
    RECT client{};  // the dialog's client rectangle
    HWND window = nullptr;
    // Scene XML from the page, placed before (under) and after (over) the browser object.
    CString before;
    CString after;
};

// The page's scene XML as it may go into a description: the text parsed as a sequence of nodes
// (elements, text, comments) and written out again, so that it can neither close the scene
// element nor smuggle in a declaration or a document type; written in the form that parses back
// to itself (white space that only character references made is dropped as literal white space
// is). An empty text gives an empty one.
// E_INVALIDARG, with `out` emptied, for text that is not a well-formed fragment (also for
// nesting deeper than the document model allows).
HRESULT ParsedSceneFragment(const CString& pageXml, CString& out);

// The "scene" object description named `parts.sceneId`; a page part that is not a well-formed
// fragment is left out, so the page still shows.
CString BuildOffscreenSceneXml(const OffscreenSceneParts& parts);

// The "cef" object description named `objectId`; its events are posted to `window` with message
// 1049 (the dialog gives that message no handling of its own).
CString BuildOffscreenBrowserXml(const CString& objectId, HWND window);
