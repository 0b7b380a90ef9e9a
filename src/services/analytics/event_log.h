#pragma once
// EventLog: the durable local log of analytics and attribution records, one JSON object a line.
//
// Every Append is written before it returns, so a record whose Append returned true survives a
// crash of the process; the log's own thread then flushes it to the disk (fdatasync), so that it
// survives one of the machine moments later, and the caller (a frame of the game) never waits for
// the disk, which can take milliseconds and, when it is busy, far more (a browser build without
// threads flushes before Append returns). A crash during an append can leave a torn last line;
// Open cuts it off (that record's Append never returned). Thread-safe.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace services {

class EventLog {
 public:
  // Opens or creates the log (mode 0600, its folder created); nullptr after an error line.
  static std::shared_ptr<EventLog> Open(const std::filesystem::path& file);
  ~EventLog();  // flushes what is not flushed yet
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Adds "id" (128 random bits, stored with the record, so a collector can drop a record it
  // receives twice) and "time" (UTC, ISO 8601) in front of the record's own fields and appends
  // it durably. False after an error line; the log is then as it was before the call.
  bool Append(const nlohmann::ordered_json& record);

  struct Chunk {
    std::string lines;  // complete lines, each ending in '\n'
    uint64_t end = 0;   // the offset just after them
    size_t count = 0;
  };
  // Up to `maxRecords` complete lines from `offset` (a line start), at most `maxBytes` unless the
  // first line alone is longer.
  Chunk Read(uint64_t offset, size_t maxRecords, size_t maxBytes) const;

  uint64_t size() const;
  // Empties the log when it still has `expectedSize` bytes (everything in it was delivered and
  // nothing came since); false otherwise or after an error line.
  bool ClearIfSize(uint64_t expectedSize);
  const std::filesystem::path& path() const { return path_; }

 private:
  EventLog(std::filesystem::path path, int fd, uint64_t size);
  void Flush() const;       // what is written to the disk, with an error line when it fails
  void FlushWhenWritten();  // the flushing thread

  std::filesystem::path path_;
  int fd_ = -1;
  uint64_t size_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable written_;
  bool unflushed_ = false, closing_ = false;
  std::thread flusher_;
};

}  // namespace services
