// Test hooks of the member factories: a construction made to fail, so that a test walks every
// step of the dialog's construction failing in turn.
#pragma once

#include <typeinfo>

#include "platform/base/hresult.h"

namespace haldor::app_testing {

// The construction of `type` after `skipped` further successful ones fails with `failure`:
// E_OUTOFMEMORY as an allocation that fails (no object), any other failure as a constructor
// that reports it (the object is made and stored). One failure per call.
void FailConstruction(const std::type_info& type, HRESULT failure, unsigned skipped = 0);
// Forgets every failure not yet taken.
void ClearConstructionFailures();

}  // namespace haldor::app_testing
