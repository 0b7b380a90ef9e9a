#pragma once
// EventLog: the durable local log of analytics and attribution records, one JSON object a line.
//
// Every Append is written before it returns, so a record whose Append returned true survives a
// crash of the process; the log's own thread then flushes it to the disk (fdatasync), so that it
// survives one of the machine moments later, and the caller (a frame of the game) never waits for
// the disk, which can take milliseconds and, when it is busy, far more (a browser build without
// threads flushes before Append returns). A crash during an append can leave a torn last line;
// Open cuts it off (that record's Append never returned). Thread-safe.
//
// The log holds at most kMostBytes (a collector out of reach, or none at all, would let it grow
// for ever): an append that takes it over drops the oldest records, down to three quarters of the
// bound, with one log line. The records kept are copied to a new file beside it, flushed and
// renamed over it, by the log's own thread, so the path always holds a whole log, the old one or
// the new one, and the caller never waits for the copy.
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
  static constexpr uint64_t kMostBytes = uint64_t{2} << 20;  // about 3,000 levels won

  // Opens or creates the log (mode 0600, its folder made, which must be a real folder); nullptr
  // after an error line.
  static std::shared_ptr<EventLog> Open(const std::filesystem::path& file,
                                        uint64_t mostBytes = kMostBytes);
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
    uint64_t dropped = 0;  // dropped() as the lines were read
  };
  // Up to `maxRecords` complete lines from `offset` (a line start), at most `maxBytes` unless the
  // first line alone is longer.
  Chunk Read(uint64_t offset, size_t maxRecords, size_t maxBytes) const;

  uint64_t size() const;
  // The bytes dropped from the start of the log since it was opened: an offset into the log
  // taken before moves back by as much as this grew since.
  uint64_t dropped() const;
  // The "id" of the first record, "" when the log is empty: it changes when the start of the
  // log is dropped or the log emptied, so it tells whether an offset kept on disk still fits.
  std::string FirstId() const;
  // Empties the log when it still has `expectedSize` bytes (everything in it was delivered and
  // nothing came since); false otherwise or after an error line.
  bool ClearIfSize(uint64_t expectedSize);
  const std::filesystem::path& path() const { return path_; }

 private:
  EventLog(std::filesystem::path path, int fd, uint64_t size, uint64_t mostBytes);
  void Flush() const;       // what is written to the disk, with an error line when it fails
  void FlushWhenWritten();  // the flushing thread
  // Drops the oldest records down to three quarters of the bound (see above).
  void DropOldest();
  // Copies [from, to) of the log to `fd`; false on a failure.
  bool CopyTo(int fd, uint64_t from, uint64_t to) const;

  std::filesystem::path path_;
  int fd_ = -1;
  uint64_t size_ = 0;
  const uint64_t mostBytes_;
  uint64_t dropped_ = 0;
  uint64_t rewrites_ = 0;  // drops and emptyings: a copy made meanwhile is of an old log
  mutable std::mutex mutex_;
  std::condition_variable written_;
  bool unflushed_ = false, closing_ = false, overBound_ = false;
  std::thread flusher_;
};

}  // namespace services
