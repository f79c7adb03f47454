// The deny lists of the control interface: names that pages, plug-ins and automation clients may
// not read, write or call, whatever their trust level. They come from the application
// configuration once, at start-up.
#pragma once

#include <string_view>
#include <vector>

#include "platform/text/cstring.h"

class CHaldorDlg;
class CHaldorAppXML;

// Fills the dialog's three deny lists from the configuration's '|'-separated parameters:
// "blacklist_appprop" at the front of both property lists, then "blacklist_appprop_get" in the
// read list and "blacklist_appprop_put" in the write list, and "blacklist_appfunc" in the
// function list. Empty pieces are kept; a missing or empty parameter adds nothing. Entries are
// lower-cased, as the keys and names they are compared with are: an entry written with capitals
// would otherwise never deny anything.
void LoadDenyLists(CHaldorDlg& dialog, CHaldorAppXML& configuration);

// True when an entry equals `name`, or ends with ':' and begins `name`. An empty entry denies
// only the empty name.
bool IsDenied(const std::vector<CString>& denyList, std::u16string_view name);
