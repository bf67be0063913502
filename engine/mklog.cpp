// The kit's diagnostics on standard error, and to the game's log.
#include "mklog.h"

#include <stdarg.h>
#include <stdio.h>

#include <deque>
#include <mutex>
#include <string>

namespace {

std::mutex gSinkLock;
MKLogSink gSink = nullptr;
void* gSinkUser = nullptr;
std::deque<std::string> gEarlyLines;  // written while there was no receiver
const size_t kEarlyLines = 64;

}  // namespace

void MKLog(int level, const char* fmt, ...) {
    static const char* const kLevels[] = {"info", "warning", "error"};
    const char* name = level >= MK_LOG_INFO && level <= MK_LOG_ERROR ? kLevels[level] : kLevels[MK_LOG_ERROR];
    char text[1024];
    va_list args;
    va_start(args, fmt);
    vsnprintf(text, sizeof text, fmt ? fmt : "", args);
    va_end(args);
    const std::string line = std::string(name) + ": " + text;
    // One fprintf for the whole line, so lines from two threads do not mix.
    fprintf(stderr, "%s\n", line.c_str());
    fflush(stderr);

    std::lock_guard<std::mutex> hold(gSinkLock);
    if (gSink) {
        gSink(line.c_str(), gSinkUser);
    } else {
        if (gEarlyLines.size() == kEarlyLines) gEarlyLines.pop_front();
        gEarlyLines.push_back(line);
    }
}

void MKLogSetSink(MKLogSink sink, void* user) {
    std::lock_guard<std::mutex> hold(gSinkLock);
    gSink = sink;
    gSinkUser = user;
    if (!sink) return;
    for (const std::string& line : gEarlyLines) sink(line.c_str(), user);
    gEarlyLines.clear();
}
