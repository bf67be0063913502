// Opening the files the game reads and writes without ever waiting on them.
// Pictures, sounds and the log come from folders the player controls, so a
// named pipe, a device or a folder may stand where a file should: those are
// refused at once (opening a pipe would wait for a writer for ever, reading
// a device would never end), and so is a file past the reader's size limit.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

enum MKFileProblem {
    MK_FILE_OK = 0,
    MK_FILE_MISSING,      // no such file (or a folder on its path is missing)
    MK_FILE_NOT_REGULAR,  // a folder, named pipe, device or socket
    MK_FILE_TOO_LARGE,    // longer than the reader allows
    MK_FILE_UNREADABLE,   // no permission, or a read error
};

// A few words for the log, such as "is a named pipe, a device or a folder,
// not a file"; MK_FILE_TOO_LARGE gives only "is larger than".
const char* MKFileProblemText(int problem);

// Opens a regular file for reading (the descriptor never blocks and is not
// inherited). Its size, when it is at most maxBytes, goes to *size. -1 with
// *problem set otherwise.
int MKFileOpenRead(const char* path, size_t maxBytes, size_t* size, int* problem);

// Reads a whole regular file of at most maxBytes into *bytes.
bool MKFileRead(const char* path, size_t maxBytes, std::vector<unsigned char>* bytes, int* problem);

// Reads up to `count` bytes from the descriptor, retrying after signals and
// short reads; returns how many it got (fewer only at the end of the file or
// on an error).
size_t MKFileReadSome(int fd, void* out, size_t count);

// Opens a file for writing, made when missing and emptied when it is a
// regular file. Anything else in its place (a pipe, a device, a folder) is
// refused without waiting. -1 with *problem set when it did not open.
int MKFileOpenWrite(const char* path, int* problem);

// "4.0 GB", "1.5 MB", "240 KB", "17 bytes": sizes for messages.
std::string MKFileSizeText(size_t bytes);
