// The script property bag kept as attributes of an XML file (addressing and threads as in
// script_dll_property_bag_document.h; the root element is "configuration"). The file is written
// after each Put outside an update bracket, once when the outermost bracket closes, and at the
// last release when a bracket was left open.
#pragma once

#include "app/script_dll_property_bag_document.h"

class CZorvicScriptDllPropertyBagXml : public CScriptDllPropertyBagDocument {
public:
    ~CZorvicScriptDllPropertyBagXml() override;

    // Keeps the path (null or empty: the values live only as long as the bag) and loads the
    // file. A file that is missing or does not parse is no error: the bag starts with an empty
    // "configuration" document and writes the file at the first save; a file that did not parse
    // is set aside first ("<path>.bad-<time>"), and while it cannot be, nothing is saved over it.
    // The load's result when it succeeded, else the result of making the new document.
    HRESULT Open(const WCHAR* filePath);

private:
    // Writes the document to the file unless the bag has no file. A failed save is not
    // reported: the value stays in memory.
    void OnChangeCompleted() override;
    void SaveDocument();

    CString m_filePath;
    bool m_unreadableFile = false;  // under the lock: the file is there but did not load
};

// Makes an empty bag (no document until Open) and hands it out in *bag with a reference,
// releasing what *bag held. E_POINTER for a null bag pointer.
HRESULT CreateScriptDllPropertyBagXml(CZorvicScriptDllPropertyBagXml** bag);
