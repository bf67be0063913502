#pragma once
// Where the game's files are, wherever it is started from: the pictures and
// sounds beside the executable (the build tree) or in the installed data
// folder, and the folder for the log when the working folder is read-only.

#include <string>

// Folder of the running executable (from /proc/self/exe), "" when unknown.
std::string ExecutableFolder();
// Test seam: resources are looked up as if the executable lived in `folder`
// ("" goes back to the real one), so a test can give the game a Resources
// folder of its own.
void SetExecutableFolderForTests(const std::string& folder);

// A path of the form "../Resources/...", read against the executable's folder
// `exeFolder`: the build tree keeps Resources beside bin/ (exeFolder/../Resources);
// an installed game keeps it in its data folder (exeFolder/VORMS_DATA_FROM_BIN/
// Resources, "../share/vorms" for the usual layout). The first that exists wins.
// Other paths, an unknown executable folder, or no Resources folder at all give
// `path` back unchanged (read from the working folder, as before).
std::string ResolveResourcePath(const std::string& path, const std::string& exeFolder);

// The installed data folder as seen from the bin folder ("../share/vorms" for
// the usual layout; set by the build from the install folders).
std::string DataFolderFromBin();

// ResolveResourcePath against this executable's folder.
std::string ResourcePath(const std::string& path);

// Where the log goes when the working folder is not writable:
// $XDG_STATE_HOME/vorms/log.txt, or $HOME/.local/state/vorms/log.txt when
// XDG_STATE_HOME is unset, empty or relative. "" when neither gives an
// absolute folder.
std::string StateLogPath(const char* xdgStateHome, const char* home);

// StateLogPath from the environment.
std::string StateLogPath();
