#pragma once
// Folders of the game's own inside its data and cache folders are used only when they are real
// folders: a link would send what the game writes and removes there to another folder, and a
// file or FIFO in place of a folder would make every file in it fail later, far from the cause.
// Only the folder itself is checked, with lstat, never followed; its parents (the data and cache
// folders, which a player may well keep elsewhere through a link) are made but not checked.
#include <filesystem>
#include <system_error>

namespace engine {

// The error of a path that holds something other than a real folder ("is not a real folder").
std::error_code NotRealFolderError();

// Makes `folder` (and its parents) when nothing is there; empty when it is a real folder then,
// otherwise NotRealFolderError() or the system's error, and whatever is there is left as it is.
std::error_code MakeRealFolder(const std::filesystem::path& folder);

}  // namespace engine
