/*
 * Makes a uniquely named folder with mkdtemp and deletes its whole tree on destruction; path stays
 * empty when creation fails, so nothing is removed.
 */
#include "tempfolder.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorms-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) path = std::string(name.data()) + "/";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}
