#pragma once
// Every generated file as (path under the asset folder, contents), and writing or checking them.
#include <string>
#include <utility>
#include <vector>

namespace levelgen {

using FileList = std::vector<std::pair<std::string, std::string>>;

FileList GenerateAll();
// The solved and unsolved picture of every part of every motif, for reviewing the library.
FileList PreviewAll();
// Each returns the number of files that could not be written or that differ (with a line each
// on stderr).
int WriteFiles(const std::string& root, const FileList& files);
int CheckFiles(const std::string& root, const FileList& files);

}  // namespace levelgen
