// The script property bag kept as attributes of an XML file: a name is a backslash path below
// the root element "configuration" whose last component is the attribute. Every access to the
// document runs on a short-lived thread in the multithreaded apartment that the caller waits
// for under the bag's lock. The file is written after each Put outside an update bracket, once
// when the outermost bracket closes, and at the last release when a bracket was left open.
#pragma once

#include "app/script_dll_property_bag.h"
#include "common/xml/xml_parser.h"

class CZorvicScriptDllPropertyBagXml : public CScriptDllPropertyBagBase {
public:
    ~CZorvicScriptDllPropertyBagXml() override;

    // Keeps the path (null or empty: the values live only as long as the bag) and loads the
    // file. A file that is missing or does not parse is no error: the bag starts with an empty
    // "configuration" document and writes the file at the first save. The load's result when it
    // succeeded, else the result of making the new document.
    HRESULT Open(const WCHAR* filePath);

    ULONG BeginUpdate() override;
    // Closing the outermost bracket saves the file.
    ULONG EndUpdate() override;
    // S_OK with the value; S_FALSE with the empty text when the attribute does not exist.
    HRESULT Get(const WCHAR* name, BSTR* value) override;
    // The result of setting the attribute (its elements are made when missing). A failed save
    // is not reported: the value stays in memory.
    HRESULT Put(const WCHAR* name, const WCHAR* value) override;

private:
    // Writes the document to the file unless a bracket is open or the bag has no file.
    void SaveOutsideUpdate();

    CJXXMLParser m_document;
    CString m_filePath;
};

// Makes an empty bag (no document until Open) and hands it out in *bag with a reference,
// releasing what *bag held. E_POINTER for a null bag pointer.
HRESULT CreateScriptDllPropertyBagXml(CZorvicScriptDllPropertyBagXml** bag);
