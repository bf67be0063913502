// The kit's own diagnostics: why a window, picture, sound or shader did not
// come up. One line each on standard error, so that standard output keeps
// only the lines the game itself prints (and the player's console reads).
// The game's log can take them too (MKLogSetSink).
#pragma once
#include "mkapi.h"

enum MKLogLevel {
    MK_LOG_INFO = 0,     // "info: ..."
    MK_LOG_WARNING = 1,  // "warning: ...": something is left out, the game goes on
    MK_LOG_ERROR = 2,    // "error: ...": a part of the kit could not start
};

// Writes "<level>: <text>\n" to standard error and flushes it; levels out of
// range are written as errors. The text is formatted as by printf.
MK_API void MKLog(int level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Receives every line MKLog writes ("<level>: <text>", no newline), on the
// thread that wrote it, one call at a time.
typedef void (*MKLogSink)(const char* line, void* user);
// Sets the receiver (null for none). The lines written while there was none
// (the window and its icon come before the game's log) are handed to the
// next one at once, the latest 64 of them.
MK_API void MKLogSetSink(MKLogSink sink, void* user);
