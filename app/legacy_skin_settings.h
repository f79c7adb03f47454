// The colours of the native windows as a host gives them: one XML element whose attributes
// ("MainDlg", "Bkgnd", "Static", "volch", "volsel", "volselamp", "volmtrch", "volmtramp") are
// decimal COLORREF values. Read at start-up from the configuration's "uicolors", and for a
// dialog an automation client hosts from its "uicolors" property.
#pragma once

#include "app/main_dialog.h"

// Replaces each colour whose attribute is present (a text that is no number gives 0); absent
// attributes keep their colour. E_INVALIDARG for a null or empty text, the parser's failure for
// text that is not well-formed XML (nothing changes then), otherwise S_OK.
HRESULT LoadLegacySkinSettings(CHaldorDlg::SkinColours& colours, const WCHAR* text);
