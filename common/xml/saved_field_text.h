// What the exchange node writes of a string field, shared by its writes into a tree and into a
// text stream.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/cstring.h"

class CXMLSerializeNode;

// The text a string field is written as. Units XML cannot hold are left out, so that the rest of
// the text and of the document are still written: a save never changes the model, which keeps
// the whole text, and never fails over one odd character. The first text of a document that
// lost units is logged with its field's name (`fieldName`, or when that is empty the name of the
// wrapper's node); the rest of that document's are only counted.
std::u16string_view WritableFieldText(const CXMLSerializeNode& wrapper,
                                      std::u16string_view fieldName, const CString& value,
                                      std::u16string& storage);
