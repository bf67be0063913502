// Files opened without blocking, and only when they are regular files.
#include "mkfile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int ProblemFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return MK_FILE_MISSING;
        case EISDIR:
        case ENXIO:  // a pipe nobody reads, or a device that is not there
        case ENODEV: return MK_FILE_NOT_REGULAR;
        default: return MK_FILE_UNREADABLE;
    }
}

void Set(int* problem, int value) {
    if (problem) *problem = value;
}

}  // namespace

const char* MKFileProblemText(int problem) {
    switch (problem) {
        case MK_FILE_OK: return "is fine";
        case MK_FILE_MISSING: return "is missing";
        case MK_FILE_NOT_REGULAR: return "is a named pipe, a device or a folder, not a file";
        case MK_FILE_TOO_LARGE: return "is larger than";
        default: return "cannot be read";
    }
}

namespace {

// Opens without blocking (a named pipe put there in between does not wait
// for a writer) and checks that what was opened is a regular file: the name
// may have been pointed elsewhere since it was looked at.
int OpenRegular(const char* path, int access, struct stat* info, int* problem) {
    const int fd = open(path, access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        Set(problem, ProblemFromErrno(errno));
        return -1;
    }
    if (fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        close(fd);
        Set(problem, MK_FILE_NOT_REGULAR);
        return -1;
    }
    return fd;
}

}  // namespace

int MKFileOpenRead(const char* path, size_t maxBytes, size_t* size, int* problem) {
    Set(problem, MK_FILE_OK);
    if (!path || !*path) {
        Set(problem, MK_FILE_MISSING);
        return -1;
    }
    // Looked at before opening: opening some devices already does something.
    struct stat info;
    if (stat(path, &info) != 0) {
        Set(problem, ProblemFromErrno(errno));
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        Set(problem, MK_FILE_NOT_REGULAR);
        return -1;
    }
    const int fd = OpenRegular(path, O_RDONLY, &info, problem);
    if (fd < 0) return -1;
    if (info.st_size < 0 || (unsigned long long)info.st_size > (unsigned long long)maxBytes) {
        close(fd);
        Set(problem, MK_FILE_TOO_LARGE);
        return -1;
    }
    if (size) *size = (size_t)info.st_size;
    return fd;
}

size_t MKFileReadSome(int fd, void* out, size_t count) {
    size_t got = 0;
    while (got < count) {
        const ssize_t n = read(fd, static_cast<unsigned char*>(out) + got, count - got);
        if (n > 0) {
            got += (size_t)n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // end of file, or an error
        }
    }
    return got;
}

bool MKFileRead(const char* path, size_t maxBytes, std::vector<unsigned char>* bytes, int* problem) {
    if (bytes) bytes->clear();
    size_t size = 0;
    const int fd = MKFileOpenRead(path, maxBytes, &size, problem);
    if (fd < 0) return false;
    bool ok = bytes != nullptr;
    if (ok) {
        // One byte more than the size, to see a file that grew past the limit
        // while it was read.
        bytes->resize(size + 1 <= maxBytes ? size + 1 : maxBytes + 1);
        const size_t got = MKFileReadSome(fd, bytes->data(), bytes->size());
        if (got > maxBytes) {
            Set(problem, MK_FILE_TOO_LARGE);
            ok = false;
        }
        bytes->resize(ok ? got : 0);
    }
    close(fd);
    return ok;
}

int MKFileOpenWrite(const char* path, int* problem) {
    Set(problem, MK_FILE_OK);
    if (!path || !*path) {
        Set(problem, MK_FILE_MISSING);
        return -1;
    }
    struct stat info;
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
        Set(problem, MK_FILE_NOT_REGULAR);
        return -1;
    }
    // Not emptied on opening: only once it is known to be a regular file.
    const int fd = OpenRegular(path, O_WRONLY | O_CREAT, &info, problem);
    if (fd < 0) return -1;
    if (ftruncate(fd, 0) != 0) {
        close(fd);
        Set(problem, MK_FILE_UNREADABLE);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::string MKFileSizeText(size_t bytes) {
    char text[32];
    if (bytes >= (1u << 30))
        snprintf(text, sizeof text, "%.1f GB", (double)bytes / (1u << 30));
    else if (bytes >= (1u << 20))
        snprintf(text, sizeof text, "%.1f MB", (double)bytes / (1u << 20));
    else if (bytes >= 1024)
        snprintf(text, sizeof text, "%zu KB", bytes / 1024);
    else
        snprintf(text, sizeof text, "%zu bytes", bytes);
    return text;
}
