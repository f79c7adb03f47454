// A key group as a table: each row names a key, the trust level each direction needs (or that
// the key has no such direction) and the handler that serves it once the level passed. The rows
// of the later key groups share this one rule for levels and directions.
#pragma once

#include <limits>
#include <span>

#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

// How a row's text meets a key.
enum class KeyMatch {
    kWhole,            // the key is the text
    kPrefix,           // the key begins with the text
    kWholeOrArgument,  // the key is the text, or the text, ':' and an argument
};

// A direction the key does not have.
constexpr UINT kNoDirection = std::numeric_limits<UINT>::max();

struct KeyRow {
    PropertyKey text;
    KeyMatch match;
    UINT readLevel;
    UINT writeLevel;
    HRESULT (*handle)(CHaldorDlg& dialog, PropertyCall& call);
};

bool RowTakesKey(const KeyRow& row, PropertyKey key);
bool AnyRowTakesKey(std::span<const KeyRow> rows, PropertyKey key);

// The first row that takes the call's key serves it: E_NOTIMPL when the key has no such
// direction, E_ACCESSDENIED when the caller's level is below the direction's, otherwise the
// handler's answer. E_NOTIMPL when no row takes the key.
HRESULT DispatchKeyTable(std::span<const KeyRow> rows, CHaldorDlg& dialog, PropertyCall& call);
