// What the scripts of a movie or a page hosted in a source may do with the studio: read the host's
// text stores, read and write their source's properties, copy text to the clipboard, set their
// render size, parameters and configuration, and learn their volume. The player control's call
// handler (special/video_item_flash_cb.h) and the page's scripting object
// (special/video_item_web_browser_cb.h) both do their work here, so the two cannot drift apart.
//
// Such scripts are outside content: they act at kItemScriptLevel, so the host's stores and the
// clipboard stay closed to them where the property dispatcher closes them to that level.
//
// Calls arrive on the engine's control threads. Every touch of source or item state runs under
// the render lock of the source's owner; a source without items has no such lock, and then
// nothing is touched (the effect reports kNoRenderLock).
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoSource;

namespace haldor::special {

// The trust level of movie and page scripts.
inline constexpr UINT kItemScriptLevel = 10;
// What an effect answers when the source has no render lock to take.
inline constexpr HRESULT kNoRenderLock = E_UNEXPECTED;

// The render size from the "params" element's "width" and "height" (missing: 0) of `paramsXml`:
// 0 x 0 when either is below 1; then the engine object takes it and the items and their scenes
// redraw. A text that does not load is the result, with nothing changed; a source without an
// engine object changes nothing (S_OK).
HRESULT SetScriptRenderParams(CVideoSource& source, const CString& paramsXml);
// The source's plug-in parameter text becomes `paramsXml` and its options are read from it. A
// text that does not load is the result (the text is kept).
HRESULT SetScriptParams(CVideoSource& source, const CString& paramsXml);
// The source's text (its movie or page address, with its configuration after a '*').
HRESULT ReadScriptItemText(CVideoSource& source, CString& text);
// The configuration is what follows the first '*' after the first character of the source's
// text: the old one is cut off and `configuration`, when not empty, is appended after a '*'.
// Then the first view whose tutorial overlay shows this source keeps it and the page hears
// "tutorialcfg"; without such a view the dialog's scene configuration is saved.
HRESULT WriteScriptConfiguration(CVideoSource& source, const CString& configuration);
// The configuration part of a source text for pages: after the first '*' (past the first
// character), empty for markup ("<...") or a text without one.
CString ScriptConfigurationOf(const CString& itemText);
// The volume the movie plays at in percent: 0 when muted, or when neither visible in the current
// scene nor kept audible; else the source's volume scaled by its playlist entry's.
HRESULT ReadScriptVolume(CVideoSource& source, INT& volume);
// `key` of the host store "videoitemprop:" or "protectedprop:" (`storePrefix`), read through the
// main dialog's property dispatcher at kItemScriptLevel: its refusal is the result.
HRESULT ReadScriptHostStore(CVideoSource& source, const WCHAR* storePrefix, const CString& key,
                            CString& value);
// The source property `key`, read or set at kItemScriptLevel with the change announcement.
HRESULT AccessScriptSourceProperty(CVideoSource& source, const CString& key, CString& value,
                                   bool get);
// Copies `text` to the clipboard as the main dialog does, where a page at kItemScriptLevel may:
// E_ACCESSDENIED otherwise, E_UNEXPECTED without a dialog.
HRESULT CopyScriptText(CVideoSource& source, const CString& text);
// The main dialog's empty-scene hint switch becomes the decimal value of `mode`, as the property
// "enableemptyscenehint" sets it.
HRESULT SetScriptEmptySceneHint(CVideoSource& source, const CString& mode);

}  // namespace haldor::special
