#include "ecs/logger.h"

#include <filesystem>
#include <system_error>

namespace {

// Opens `path` for writing after making the folders above it (private to the
// user, as a state folder should be).
std::FILE* OpenWithFolders(const char* path) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        if (!error) fs::permissions(folder, fs::perms::owner_all, error);
    }
    return std::fopen(path, "w");
}

}  // namespace

Logger::Logger(const char* path, const char* fallbackPath) {
    file = path ? std::fopen(path, "w") : nullptr;
    if (!file && fallbackPath && *fallbackPath) {
        file = OpenWithFolders(fallbackPath);
        if (file) std::printf("Log file: %s (the working folder is not writable)\n", fallbackPath);
    }
    fileOpen = file != nullptr;
    if (!fileOpen) {
        std::fputs("ERROR : LOG FILE DID NOT OPEN\n", stdout);
        std::fflush(stdout);
    }
}

Logger::~Logger() { Close(); }

void Logger::Close() {
    if (file) std::fclose(file);
    file = nullptr;
    fileOpen = false;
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
    if (fileOpen) std::fputs(line.c_str(), file);
}
