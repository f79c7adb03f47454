// The registry entries that make the executable a local server of the automation object, below
// HKEY_CLASSES_ROOT: the application id, the object's class with its program ids, and the type
// library. Writing replaces what an earlier registration left; removal takes away exactly these
// entries and keeps the shared parent keys ("AppID", "CLSID", "TypeLib").
#pragma once

#include <string>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

namespace haldor::app {

// {FED12A37-04E5-412A-9C05-1F9DE59F598E}
inline constexpr GUID kHaldorAppId{
    0xFED12A37, 0x04E5, 0x412A, {0x9C, 0x05, 0x1F, 0x9D, 0xE5, 0x9F, 0x59, 0x8E}};
// {E76B247F-F269-472A-882A-2E3DB8E7E904}, the automation object.
inline constexpr GUID kHaldorClassId{
    0xE76B247F, 0xF269, 0x472A, {0x88, 0x2A, 0x2E, 0x3D, 0xB8, 0xE7, 0xE9, 0x04}};
// {447D4AB1-DBD1-4C73-B136-39004E31C0E5}
inline constexpr GUID kHaldorTypeLibraryId{
    0x447D4AB1, 0xDBD1, 0x4C73, {0xB1, 0x36, 0x39, 0x00, 0x4E, 0x31, 0xC0, 0xE5}};

// AppID\{app id} (default "Haldor") and AppID\Haldor.EXE (value AppID naming it). Removal
// keeps AppID itself. S_OK or the first registry error as an HRESULT.
HRESULT UpdateAppIdRegistration(bool registering);

// Haldor.Haldor.1, Haldor.Haldor and CLSID\{class id} whose LocalServer32 is the command that
// starts the server: modulePath, quoted when it holds a blank. The class key is replaced whole on
// every registration. Removal keeps CLSID itself.
HRESULT UpdateAutomationClassRegistration(bool registering, const std::u16string& modulePath);

// TypeLib\{library id}\1.0, naming the executable that holds the library in its resources.
// Removal keeps TypeLib itself.
HRESULT UpdateTypeLibraryRegistration(bool registering, const std::u16string& modulePath);

}  // namespace haldor::app
