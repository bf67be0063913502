/*
 * Anchors "../Resources" paths at the executable instead of the working directory, and picks a
 * per-user path for the log. ResourcePath passes the folder from ExecutableFolder to
 * ResolveResourcePath, which returns the path unchanged when it has nothing better. A non-empty
 * override replaces the folder read from /proc/self/exe.
 */
#include "ecs/gamepaths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef VORMS_DATA_FROM_BIN
#define VORMS_DATA_FROM_BIN "../share/vorms"
#endif

namespace fs = std::filesystem;

namespace {

const std::string kResources = "../Resources";
std::string gExecutableFolderOverride;

bool IsFolder(const fs::path& path) {
    std::error_code error;
    // With the error code overload a failed query counts as "not a folder" instead of throwing.
    return fs::is_directory(path, error);
}

}  // namespace

std::string ExecutableFolder() {
    if (!gExecutableFolderOverride.empty()) return gExecutableFolderOverride;
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error || exe.empty()) return "";
    return exe.parent_path().string();
}

std::string DataFolderFromBin() { return VORMS_DATA_FROM_BIN; }

std::string ResolveResourcePath(const std::string& path, const std::string& exeFolder) {
    // The prefix must end at a slash or at the end of the path, so "../ResourcesOld/a" is left
    // alone.
    const bool underResources = path.compare(0, kResources.size(), kResources) == 0 &&
                                (path.size() == kResources.size() || path[kResources.size()] == '/');
    if (!underResources || exeFolder.empty()) return path;

    const std::string rest = path.substr(3);  // "Resources/..."
    // The folder that holds Resources: beside bin/ in the build tree, the data
    // folder once installed.
    for (const fs::path& home : {fs::path(exeFolder) / "..", fs::path(exeFolder) / DataFolderFromBin()}) {
        // For "/opt/game/bin" the two candidates become "/opt/game/" and, with the default data
        // folder, "/opt/game/share/vorms". Only the first ends in a slash, hence the check before
        // joining.
        const fs::path base = home.lexically_normal();
        if (IsFolder(base / "Resources")) {
            std::string resolved = base.string();
            if (resolved.empty() || resolved.back() != '/') resolved += '/';
            return resolved + rest;
        }
    }
    return path;
}

std::string ResourcePath(const std::string& path) { return ResolveResourcePath(path, ExecutableFolder()); }

std::string StateLogPath(const char* xdgStateHome, const char* home) {
    // Relative values are invalid for the XDG folders and are ignored.
    if (xdgStateHome && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/vorms/log.txt";
    if (home && home[0] == '/') return std::string(home) + "/.local/state/vorms/log.txt";
    return "";
}

std::string StateLogPath() { return StateLogPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")); }

void SetExecutableFolderForTests(const std::string& folder) { gExecutableFolderOverride = folder; }
