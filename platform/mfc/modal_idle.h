// The hook a modal loop calls when it has nothing left to do; tests script steps for it
// (mfc_testing.h). Internal.
#pragma once

class CDialog;

namespace haldor::mfc {

// Runs the next scripted step with the dialog whose loop went idle; false when none is left.
bool RunModalIdleStep(CDialog& dialog);

}  // namespace haldor::mfc
