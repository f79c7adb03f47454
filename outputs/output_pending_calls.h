// What the main dialog asks of the running outputs that they do not answer yet; only this file
// changes when the outputs take the question over.
#pragma once

class CHaldorDlg;

// After the output size changed: every running output takes the new size. No output runs with
// a size of its own yet, so there is nothing to change.
void UpdateOutputObjects(CHaldorDlg& dialog);
