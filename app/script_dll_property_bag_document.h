// The part both XML-document bags share: values are attributes of one document, a name being a
// backslash path below the root element whose last component is the attribute. Every access to
// the document runs on a short-lived thread in the multithreaded apartment that the caller waits
// for under the bag's lock. A completed change (a Put outside an update bracket, or the close of
// the outermost bracket) is announced to the derived bag, which keeps it its own way.
#pragma once

#include "app/script_dll_property_bag.h"
#include "common/xml/xml_parser.h"

class CScriptDllPropertyBagDocument : public CScriptDllPropertyBagBase {
public:
    ULONG BeginUpdate() override;
    // Closing the outermost bracket announces the change.
    ULONG EndUpdate() override;
    // S_OK with the value; S_FALSE with the empty text when the attribute does not exist (also
    // while there is no document).
    HRESULT Get(const WCHAR* name, BSTR* value) override;
    // The result of setting the attribute (its elements are made when missing; E_FAIL without a
    // document). Outside a bracket the change is announced, even after a failed set: the caller
    // may have changed the document before it failed.
    HRESULT Put(const WCHAR* name, const WCHAR* value) override;

protected:
    CScriptDllPropertyBagDocument() = default;

    // Runs on the worker thread, under the lock, once a change is complete.
    virtual void OnChangeCompleted() = 0;

    CJXXMLParser m_document;  // under the lock

private:
    void AnnounceOutsideUpdate();
};
