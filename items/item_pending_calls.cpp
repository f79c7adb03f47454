#include "items/item_pending_calls.h"

void SelectForegroundGameSource(CHaldorDlg&) {}
