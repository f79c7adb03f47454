// The message loop: one queue per thread, made when the thread first uses it.
//
// Retrieval order: messages sent from other threads (handled inside the call, never
// returned), posted messages in the order they came, a waiting WM_QUIT, input, WM_PAINT and
// last WM_TIMER. Paint and timer messages are made only when nothing else is pending, so they
// never starve posted messages, and there is at most one WM_TIMER per timer at a time.
//
// A message sent from another thread waits until the owning thread retrieves messages
// (GetMessageW, PeekMessageW, WaitMessage, MsgWaitForMultipleObjects) or itself waits in a
// SendMessageW; a thread waiting for its own send serves the sends aimed at it, so two threads
// sending to each other do not deadlock.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/ui_messages.h"

// At most this many posted messages wait in one queue; posting fails beyond it.
constexpr std::size_t kPostedMessageLimit = 10000;

// Posts to the queue of the window's thread, or to the calling thread's own queue as a thread
// message when `hwnd` is null. FALSE with ERROR_INVALID_WINDOW_HANDLE for a destroyed window or
// stale handle, ERROR_NOT_ENOUGH_QUOTA when the queue is full.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Posts a thread message (null window) to a thread of this process; FALSE with
// ERROR_INVALID_THREAD_ID for any other thread id, ERROR_NOT_ENOUGH_QUOTA when full.
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Marks the calling thread's queue to answer WM_QUIT with `exitCode` once no posted message is
// left, whatever filter the retrieving call uses.
void PostQuitMessage(int exitCode);

// Calls the window's procedure and answers its result: directly on the window's own thread,
// through its queue from any other thread (the caller serves sends aimed at it meanwhile). 0
// with ERROR_INVALID_WINDOW_HANDLE for a stale handle.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessageW that gives up after `timeoutMs` on the platform clock: 0 with ERROR_TIMEOUT, and
// a message the receiver has not started is then dropped. SMTO_BLOCK serves no incoming sends
// while waiting. The result goes to `result` when not null. Non-zero on success.
LRESULT SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                            UINT timeoutMs, DWORD_PTR* result);
// Sends without waiting for the result when the window belongs to another thread.
BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// TRUE while the calling thread handles a message sent from another thread.
BOOL InSendMessage();

// Waits for a message that passes the filter and removes it. `hwnd` null takes every message
// of the thread, (HWND)-1 only thread messages; `filterMin`/`filterMax` 0 and 0 take every
// number. Answers 0 for WM_QUIT, -1 with ERROR_INVALID_WINDOW_HANDLE for a filter window that
// is not a window or for a null `msg`, otherwise non-zero.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
// GetMessageW without waiting: FALSE when nothing passes. PM_NOREMOVE leaves the message in
// the queue.
BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Posts WM_CHAR for a WM_KEYDOWN of a key that types a character (WM_SYSCHAR for
// WM_SYSKEYDOWN); TRUE when the message was a key message.
BOOL TranslateMessage(const MSG* msg);
// Hands the message to its window's procedure (or a WM_TIMER to its timer procedure) and
// answers the result; 0 for a thread message or a destroyed window.
LRESULT DispatchMessageW(const MSG* msg);
// The time stamp (GetTickCount) and cursor position of the last message retrieved.
LONG GetMessageTime();
DWORD GetMessagePos();
// The kinds of messages waiting (high word: all that are waiting, low word: those that arrived
// since the queue was last looked at), for the kinds in `flags`.
DWORD GetQueueStatus(UINT flags);
