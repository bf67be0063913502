// The kit's diagnostics on standard error.
#include "mklog.h"

#include <stdarg.h>
#include <stdio.h>

void MKLog(int level, const char* fmt, ...) {
    static const char* const kLevels[] = {"info", "warning", "error"};
    const char* name = level >= MK_LOG_INFO && level <= MK_LOG_ERROR ? kLevels[level] : kLevels[MK_LOG_ERROR];
    // One fprintf for the whole line, so lines from two threads do not mix.
    char text[1024];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt ? fmt : "", args);
    va_end(args);
    fprintf(stderr, "%s: %s\n", name, text);
    fflush(stderr);
}
