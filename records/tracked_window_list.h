// Where the user left the HTML interface's windows: per window name, the show state and the
// normal rectangle of its placement. The list lives in a file or in the string value "wpconfig"
// of a key below HKEY_CURRENT_USER, as the document
//   <config><window __map_id="name" showCmd="1" n_left="0" n_top="0" n_right="640"
//           n_bottom="360"/>...</config>
// with one "window" element per name in ascending ordinal order.
#pragma once

#include <map>

#include "common/xml/serialize_node.h"
#include "platform/base/hresult.h"
#include "platform/base/window_placement.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

// One window's placement. Only the show command and the normal rectangle are stored: a loaded
// placement has its length 44 and every other member 0.
class CTrackHtmlWindow : public CXMLSerializable {
public:
    CTrackHtmlWindow() { placement.length = sizeof(WINDOWPLACEMENT); }

    // The attributes "showCmd" (5 when absent), then "n_left", "n_top", "n_right" and "n_bottom"
    // (0 when absent). Always true.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    WINDOWPLACEMENT placement{};
};

// Gives `window` the placement with its normal size scaled from 96 DPI to the window's DPI,
// then, when the system took it, makes it at least `minimumSize` (96-DPI units added as they
// are, when both sides are above 0), no larger than the window's monitor (the primary one when
// none holds it) and inside it: moved in when it overlaps the monitor, centred on it when not.
void ApplyTrackedPlacement(const WINDOWPLACEMENT& placement, HWND window, SIZE minimumSize);

class CTrackHtmlWindowList : public CXMLSerializable {
public:
    // One "window" child of the node's element per entry, keyed by the attribute "__map_id".
    // Reading empties the list first; a name read twice keeps the later entry. Takes no lock.
    bool ExchangeXml(CXMLSerializeNode& node) override;

    // Each saves the list to the store it had, empties it, makes the file (or the registry key
    // below HKEY_CURRENT_USER) the only store and reads the list from it. A store that is
    // missing, not well-formed or without the root element "config" leaves the list empty. An
    // empty path or key means no store. Under the lock.
    void UseFile(const CString& path);
    void UseRegistry(const CString& keyPath);

    // Writes the whole list to each store it has, under the lock. S_FALSE without a store;
    // otherwise S_OK or why the file or the registry value could not be written.
    HRESULT Save();

    // Keeps the window's placement under `name`, its normal size in 96-DPI units when the
    // window's DPI is known, and saves the list. Nothing when the placement cannot be read.
    void Capture(const CString& name, HWND window);
    // Gives the window the placement kept under `name` (ApplyTrackedPlacement), if there is one.
    // The placement is copied under the lock and applied after it: moving the window sends it
    // messages, and their handlers may reach the list.
    void Restore(const CString& name, HWND window, SIZE minimumSize);

    std::map<CString, CTrackHtmlWindow> windows;
    // Guards everything here. It may be entered again by its holder, so a window's owner can
    // update an entry and save while holding it.
    CCritSec lock;
    CString file_path;     // the file store; empty for none
    CString registry_key;  // the registry store below HKEY_CURRENT_USER; empty for none

private:
    // Replaces the list with what the document holds.
    void ReadDocument(const CString& source, bool isFile);
};
