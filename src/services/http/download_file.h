#pragma once
// A file being downloaded: written to a temporary file beside its final path (the path followed
// by ".part-" and six characters) and renamed into place only when complete, so a crash, a full
// disk or a cut connection never leaves a partial file under the final name. The temporary file
// is locked while its download runs, so the one a killed run left behind can be told apart.
#include <memory>
#include <string>
#include <string_view>

namespace services {

class DownloadFile {
 public:
  // Opens a new temporary file in the directory of `path`. Null (and `error` set) on failure.
  static std::unique_ptr<DownloadFile> Create(const std::string& path, std::string& error);
  // Removes the temporary files in `folder` that no running download holds (an info line each);
  // called at start, for what an earlier run killed in the middle of a download left.
  static void RemoveAbandoned(const std::string& folder);
  ~DownloadFile();  // removes the temporary file unless committed

  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;

  bool Write(std::string_view data, std::string& error);
  // Flushes the data to disk and renames the file into place, replacing an older one (only a
  // regular file: anything else at the path fails the download and is left as it is).
  bool Commit(std::string& error);

 private:
  DownloadFile(int fd, std::string path, std::string tempPath);
  void Close();

  int fd_ = -1;
  std::string path_, tempPath_;
  bool committed_ = false;
};

}  // namespace services
