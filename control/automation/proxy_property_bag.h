// The script property bag of the dialogs that automation objects build: it belongs to the
// automation client rather than to a file or the registry. The client loads the whole document
// and reads it back through the automation object's "appproperties" key; each completed change
// (a Put outside an update bracket, the close of the outermost bracket) sets the event the client
// passed through "apppropertiesevent". Nothing is ever saved. One bag serves every automation
// object of the process; plug-ins call it from any thread, and its lock serialises them all.
#pragma once

#include "app/script_dll_property_bag_document.h"
#include "platform/base/types.h"

class CHaldorProxyPropertyBag : public CScriptDllPropertyBagDocument {
public:
    ~CHaldorProxyPropertyBag() override;

    // The document's whole XML text: E_UNEXPECTED until the client loaded one.
    HRESULT GetDocumentXml(BSTR* xml);
    // Replaces the document by the parsed text: E_INVALIDARG for text that does not parse (no
    // usable document is left then), E_POINTER for none.
    HRESULT LoadDocument(const WCHAR* xml);
    // The bag owns `event` from now on (null keeps none); the previous one is closed.
    void ReplaceChangeEvent(HANDLE event);

    // The texts GetFolder and GetModulePath answer; null reads as empty.
    void SetFolder(const WCHAR* folder);
    void SetModulePath(const WCHAR* modulePath);
    // The text GetAppConfiguration answers becomes `configuration`; the program's application
    // configuration then loads it, with the bag's folder as the base of relative file names
    // (what that load makes of the text is not reported).
    void LoadAppConfiguration(const WCHAR* configuration);

private:
    void OnChangeCompleted() override;

    HANDLE m_changeEvent = nullptr;  // under the lock; null for none
};

// Makes a bag with no document whose folder, module path and application configuration are the
// running program's (empty when no program runs, as in tests), and hands it out in *bag with a
// reference, releasing what *bag held. E_POINTER for a null bag pointer, E_OUTOFMEMORY.
HRESULT CreateProxyPropertyBag(CHaldorProxyPropertyBag** bag);
