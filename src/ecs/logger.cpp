#include "ecs/logger.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "mkfile.h"
#include "mklog.h"

namespace {

// The logger that takes the kit's lines: the latest opened.
Logger* gKitLines = nullptr;

// Opens `path` for writing, emptied, when it is a regular file or can be
// made as one; never waits (a named pipe in its place is refused).
std::FILE* OpenLogFile(const char* path, int* problem) {
    const int fd = MKFileOpenWrite(path, problem);
    if (fd < 0) return nullptr;
    std::FILE* file = fdopen(fd, "w");
    if (!file) close(fd);
    return file;
}

// The same after making the folders above it (private to the user, as a
// state folder should be).
std::FILE* OpenWithFolders(const char* path, int* problem) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        if (!error) fs::permissions(folder, fs::perms::owner_all, error);
    }
    return OpenLogFile(path, problem);
}

}  // namespace

Logger::Logger(const char* path, const char* fallbackPath) {
    int problem = MK_FILE_MISSING;
    file = path ? OpenLogFile(path, &problem) : nullptr;
    if (!file && path && problem == MK_FILE_NOT_REGULAR)
        std::printf("Log file: %s %s; it is left alone\n", path, MKFileProblemText(problem));
    if (!file && fallbackPath && *fallbackPath) {
        file = OpenWithFolders(fallbackPath, &problem);
        if (file) std::printf("Log file: %s (the working folder's log.txt cannot be written)\n", fallbackPath);
    }
    fileOpen = file != nullptr;
    if (!fileOpen) {
        std::fputs("ERROR : LOG FILE DID NOT OPEN\n", stdout);
        std::fflush(stdout);
        return;
    }
    // The kit's own lines (a picture or sound that did not load, the window
    // icon) reach the file too, as do those written before it opened.
    gKitLines = this;
    MKLogSetSink(&Logger::TakeKitLine, this);
}

Logger::~Logger() { Close(); }

void Logger::Close() {
    if (gKitLines == this) {
        MKLogSetSink(nullptr, nullptr);
        gKitLines = nullptr;
    }
    if (file) std::fclose(file);
    file = nullptr;
    fileOpen = false;
}

void Logger::TakeKitLine(const char* line, void* user) {
    auto* logger = static_cast<Logger*>(user);
    if (!logger || !logger->file) return;
    std::time_t seconds = std::time(nullptr);
    std::tm when{};
    localtime_r(&seconds, &when);
    // Standard error has had the line already; the file gets it with the time.
    char prefix[80];
    std::snprintf(prefix, sizeof prefix, "[%d/%d/%d %d:%d] : ", when.tm_mday, when.tm_mon + 1, when.tm_year + 1900,
                  when.tm_hour, when.tm_min);
    std::fprintf(logger->file, "%s%s\n", prefix, line ? line : "");
    std::fflush(logger->file);
}

std::string FormatLogLine(const std::tm& when, const char* format, va_list args) {
    // "[d/m/yyyy h:m] : " with no leading zeros anywhere.
    char prefix[80];
    std::snprintf(prefix, sizeof prefix, "[%d/%d/%d %d:%d] : ", when.tm_mday, when.tm_mon + 1, when.tm_year + 1900,
                  when.tm_hour, when.tm_min);
    std::string line = prefix;

    for (const char* c = format ? format : ""; *c; ++c) {
        if (*c != '%') {
            line += *c;
            continue;
        }
        ++c;
        if (*c == '\0') break;  // a lone '%' ends the line
        char number[512];       // room for any double in %f form
        switch (*c) {
            case 'd':
                std::snprintf(number, sizeof number, "%d", va_arg(args, int));
                line += number;
                break;
            case 'f':
                std::snprintf(number, sizeof number, "%f", va_arg(args, double));
                line += number;
                break;
            case 's': {
                const char* text = va_arg(args, const char*);
                line += text ? text : "(null)";
                break;
            }
            default:  // unknown specifiers (and "%%") print nothing, take nothing
                break;
        }
    }
    line += '\n';
    return line;
}

void Logger::Log(const char* format, ...) {
    std::time_t seconds = std::time(nullptr);
    localtime_r(&seconds, &now);

    va_list args;
    va_start(args, format);
    std::string line = FormatLogLine(now, format, args);
    va_end(args);

    std::fputs(line.c_str(), stdout);
    // Each line reaches the file at once, so it survives a crash or a kill.
    if (fileOpen) {
        std::fputs(line.c_str(), file);
        std::fflush(file);
    }
}
