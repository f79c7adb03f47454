// Settings texts that go into a larger XML document (a graph configuration, say) go in as
// elements, never as raw text: each is parsed on its own and written out again, so a text that
// is not well-formed, or that tries to close the element it is put into, is refused instead of
// reshaping the document around it.
#pragma once

#include <string_view>

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// `text` as one element named `rootName` (of any name when `rootName` is empty), written out
// again into `xml`; an empty text gives an empty `xml`. E_INVALIDARG, `xml` untouched, for a text
// that is not well-formed or whose element has another name.
HRESULT ParseXmlElementText(std::u16string_view text, std::u16string_view rootName, CString& xml);

// `text` as a run of elements (a fragment, which may be empty), each written out again into
// `xml` in order; text between the elements is dropped. E_INVALIDARG, `xml` untouched, for a
// text that is not well-formed as the content of one element.
HRESULT ParseXmlFragmentText(std::u16string_view text, CString& xml);
