// The dialog template HTML dialogs are built from (kControlHtmlDlgTemplate): an empty resizable
// window, since the page is all they show. Start-up registers it before any HTML dialog's window
// is made.
#pragma once

void RegisterHtmlDialogTemplate();
