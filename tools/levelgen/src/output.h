#pragma once
// Every generated file as (path under the asset folder, contents), and writing or checking them.
#include <string>
#include <utility>
#include <vector>

#include "level.h"

namespace levelgen {

using FileList = std::vector<std::pair<std::string, std::string>>;

// Every planned level, built: the slow part of generating.
std::vector<Level> BuildLevels();
// The files of levels built in plan order, the credits listing them.
FileList FilesOf(const std::vector<Level>& levels);
FileList GenerateAll();  // FilesOf(BuildLevels())
// The solved and unsolved picture of every part of every motif, for reviewing the library.
FileList PreviewAll();
// Each returns the number of files that could not be written or that differ (with a line each
// on stderr).
int WriteFiles(const std::string& root, const FileList& files);
int CheckFiles(const std::string& root, const FileList& files);

}  // namespace levelgen
