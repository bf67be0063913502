#pragma once
// A picture's size from its PNG file's header, without decoding the picture.
// Pictures the game has loaded know their size already (MKGfxTexture's width
// and height, read from the same header); this is for files not loaded.

// Width and height from a PNG file's header. A file that is missing, shorter
// than the header or not a PNG leaves both outputs untouched.
void ReadPngSize(const char* path, int* width, int* height);
