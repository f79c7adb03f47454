// The tag HTML dialog pages' encryption mixes into the pass phrase with the page's script name
// (hash_with_tag.h): a setting, so that an installation can keep its own (the configuration's
// "htmlcrypttag", app/cipher_settings.h), with the program's built-in value until set. Every
// party that exchanges such texts must use the same one.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CHaldorDlg;
class PageCallValues;

inline constexpr int kHtmlDialogCipherTagLength = 26;

// Takes exactly kHtmlDialogCipherTagLength ASCII characters: E_POINTER for null, E_INVALIDARG
// for another length or a character beyond ASCII (the setting is then unchanged). A secret:
// never log it.
HRESULT SetHtmlDialogCipherTag(const WCHAR* tag);
CString GetHtmlDialogCipherTag();

// "EncryptString" and "DecryptString" of a page: the one text argument through the string cipher
// with a pass-phrase part made of `callerName` and `tagText` (HashWithTag). A page asking to
// encrypt gets ciphertext or a failure, never its text in the clear: E_FAIL while encryption is
// off. E_UNEXPECTED without a main dialog; E_INVALIDARG unless exactly one text is given.
HRESULT RunPageCipher(const PageCallValues& call, CHaldorDlg* mainDialog, const CString& callerName,
                      const CString& tagText, bool encrypt);
