// The parameters start-up reads from the application configuration, with the value each takes
// when the configuration lacks it. A null default means "none": the caller tells the missing key
// from an empty value by Lookup's result and acts on that.
#pragma once

#include "platform/base/types.h"

struct AppConfigKey {
    const WCHAR* key;
    const WCHAR* defaultValue;  // null: none
};

// The game-source hook library is loaded when this decimal value is not 0.
inline constexpr AppConfigKey kKeyGameSource{u"gs", nullptr};
inline constexpr AppConfigKey kKeyBrowserCommandLine{u"cefcmd", u"--enable-media-stream"};
inline constexpr AppConfigKey kKeyBrowserSubprocess{u"cefbp", u"Zorvic.bp.exe"};
// Relative to the executable's folder.
inline constexpr AppConfigKey kKeyBrowserCachePath{u"cefcache_path", u""};
inline constexpr AppConfigKey kKeyBrowserD3dMode{u"cefd3d_mode", u""};
// Appended to the browser's user agent when not empty.
inline constexpr AppConfigKey kKeyBrowserUserAgentModifier{u"cefua_modifier", u""};
// The single-instance mutex name; missing or empty: no check.
inline constexpr AppConfigKey kKeySingleInstance{u"singleinstance", nullptr};
inline constexpr AppConfigKey kKeyIndexTitle{u"index_title", u""};
// Registry property bag on this key path under HKEY_CURRENT_USER.
inline constexpr AppConfigKey kKeyPropertyBagRegistry{u"dllpropreg", nullptr};
// XML property bag on this file (relative to the executable's folder), when the previous is
// missing.
inline constexpr AppConfigKey kKeyPropertyBagXml{u"dllpropxml", nullptr};
// The dialog's settings key; "-" means no registry, empty the default path.
inline constexpr AppConfigKey kKeyRegistry{u"registry", nullptr};
// '|'-separated names denied to pages and plug-ins.
inline constexpr AppConfigKey kKeyBlacklistPropertyGet{u"blacklist_appprop_get", nullptr};
inline constexpr AppConfigKey kKeyBlacklistPropertyPut{u"blacklist_appprop_put", nullptr};
inline constexpr AppConfigKey kKeyBlacklistProperty{u"blacklist_appprop", nullptr};
inline constexpr AppConfigKey kKeyBlacklistFunction{u"blacklist_appfunc", nullptr};
// '|'-separated chat accounts whose messages may command the studio; missing: only the account
// the chat program is signed in with.
inline constexpr AppConfigKey kKeyChatCommandSenders{u"chatcommandsenders", nullptr};
// The window placements' key is first looked up as this prefix followed by the executable's file
// name in lower case, then as kKeyWindowPlacementsFallback.
inline constexpr const WCHAR* kKeyWindowPlacementsPrefix = u"wp.";
inline constexpr AppConfigKey kKeyWindowPlacementsFallback{u"registrywp", nullptr};
// The plug-in trust settings (app/plugin_trust_settings.h); missing: the built-in values stay.
inline constexpr AppConfigKey kKeyPluginGrantTag{u"dllgranttag", nullptr};
inline constexpr AppConfigKey kKeyPluginSignerAuthority{u"dllsigner_authority", nullptr};
inline constexpr AppConfigKey kKeyPluginSignerAuthorityPrefix{u"dllsigner_authorityprefix",
                                                              nullptr};
inline constexpr AppConfigKey kKeyPluginSignerMaker{u"dllsigner_maker", nullptr};
// The cipher settings (app/cipher_settings.h); missing: the built-in values stay.
inline constexpr AppConfigKey kKeyCipherKeyPiece{u"cryptkeypiece", nullptr};
inline constexpr AppConfigKey kKeyHtmlDialogCipherTag{u"htmlcrypttag", nullptr};
inline constexpr AppConfigKey kKeyBrowserSourceCipherTag{u"srccrypttag", nullptr};
// Relative file names are taken below the executable's folder.
inline constexpr AppConfigKey kKeyStartupHtml{u"startuphtml", u"zorvicindex.html"};
// "width,height", both decimal and above 0.
inline constexpr AppConfigKey kKeyIndexInitialSize{u"index_initsize", nullptr};
inline constexpr AppConfigKey kKeyIndexMinimumSize{u"index_minsize", nullptr};
inline constexpr AppConfigKey kKeyIndexTrack{u"index_track", u"0"};
inline constexpr AppConfigKey kKeyIndexFlags{u"index_flags", u"0"};
// Milliseconds for the shell's first page load; 0 means 1000.
inline constexpr AppConfigKey kKeyIndexTimeout{u"index_timeout", u"0"};
inline constexpr AppConfigKey kKeyIndexBackground{u"index_bkgnd", u"0"};
