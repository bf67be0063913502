#pragma once
// The game's text log: time-stamped lines to standard output and "log.txt".

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <string>

class Logger {
public:
    // Opens `path` for writing, truncating it. When it cannot be opened as a
    // regular file (read-only folder; a named pipe, device or folder in its
    // place, which is left alone and never waited on) and `fallbackPath` is
    // given, that file is opened instead (its folders are made first) and a
    // line on standard output says where the log went. When no file opens the
    // logger still works and writes to standard output only. While the file
    // is open it also takes the kit's diagnostics (MKLog).
    explicit Logger(const char* path = "log.txt", const char* fallbackPath = nullptr);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Writes one line: the time prefix, then `format` where %d takes an int,
    // %f a double (six decimals) and %s a C string; any other character after
    // '%' prints nothing and takes no argument, and a '%' ending the format
    // ends the line. The line is in the file when this returns.
    void Log(const char* format, ...);

    // Flushes and closes the file; later lines go to standard output only.
    void Close();

    std::FILE* file = nullptr;
    bool fileOpen = false;
    std::tm now{};  // local time of the latest Log call

private:
    // A kit diagnostic, written to the file with the time prefix.
    static void TakeKitLine(const char* line, void* user);
};

// Builds one log line (with its trailing newline) for the time `when`.
std::string FormatLogLine(const std::tm& when, const char* format, va_list args);
