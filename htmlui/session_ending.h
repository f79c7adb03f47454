// Whether the user's session is ending: raised by WM_ENDSESSION in any HTML dialog and never
// lowered, so that while the session ends a window closes without asking its page.
#pragma once

bool IsSessionEnding();
void MarkSessionEnding();
