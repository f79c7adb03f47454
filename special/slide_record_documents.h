// A slide record as a whole XML document, as pages read and send them: the record's element is
// the document element ("SlideShowTransition", "Sequence" or "Notes").
#pragma once

#include "common/xml/serialize_node.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// A new document with `root` holding the record, one attribute per field. S_OK with the text;
// E_FAIL when the record's exchange reports false.
HRESULT SaveSlideRecord(const WCHAR* root, CXMLSerializable& record, CString& xml);
// Loads the record from the document element `root` of `xml`. E_FAIL, with the record not to be
// used, for a text that is no XML (nesting and sizes are bounded by the parser), another document
// element, or a record that does not load whole.
HRESULT LoadSlideRecord(const CString& xml, const WCHAR* root, CXMLSerializable& record);
// A sub-record's element inside its parent's: a missing one reports false and leaves the
// sub-record as it was.
bool ExchangeSlideSubRecord(CXMLSerializeNode& node, const WCHAR* name, CXMLSerializable& record);
