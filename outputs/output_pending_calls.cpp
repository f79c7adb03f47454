#include "outputs/output_pending_calls.h"

void UpdateOutputObjects(CHaldorDlg&) {}
