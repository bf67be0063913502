// Fuzz target: ReadPngSize, which sizes sprites from a picture's header. The
// function reads a path, so each input is put in an in-memory file opened
// through /proc; the sizes it reports must be real picture sizes, or the
// outputs left alone.
#include <stdint.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "ecs/pngsize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("png_size_input", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != (ssize_t)size) return 0;
    const int untouched = -12345;
    int width = untouched, height = untouched;
    ReadPngSize(path.c_str(), &width, &height);
    const bool left = width == untouched && height == untouched;
    const bool read = width > 0 && height > 0;
    if (!left && !read) __builtin_trap();
    return 0;
}
