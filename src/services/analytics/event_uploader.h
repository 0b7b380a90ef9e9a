#pragma once
// EventUploader: sends the event log to the collector in batches and remembers, in an offset
// file, how far the collector has acknowledged it. A batch is one POST of complete log lines
// (application/x-ndjson); any 2xx answer acknowledges it. A failed batch, one the collector may
// have stored too (the connection dropped after it was sent), is sent again after a back-off that
// doubles up to a limit (or the collector's Retry-After, never below the first back-off), so
// nothing is lost while offline (up to the log's bound); after a crash the unacknowledged rest is
// sent again. Records carry ids, so the collector drops what it has already stored. The offset
// follows the log when its oldest records are dropped; the file keeps the id of the log's first
// record with it, so an offset written before a drop or an emptying that a crash kept from being
// written again is read as the log's start (records sent again, never skipped).
//
// Step() runs on the main thread once per frame; the HTTP answers arrive on the client's worker
// thread and are taken up by the next Step.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/http.h"
#include "services/analytics/event_log.h"

namespace services {

struct UploaderSettings {
  std::string collectorUrl;  // http:// or https://
  std::string offsetFile;    // where the acknowledged offset is kept
  size_t batchRecords = 100;
  size_t batchBytes = 256 * 1024;
  double firstRetrySeconds = 2;
  double maxRetrySeconds = 300;
  // Once everything is acknowledged, a log longer than this is emptied.
  uint64_t compactBytes = 1 << 20;
};

class EventUploader {
 public:
  EventUploader(std::shared_ptr<EventLog> log, std::shared_ptr<platform::HttpClient> http,
                std::shared_ptr<platform::Files> files, UploaderSettings settings);
  // Cancels a batch in flight; it is sent again at the next run.
  ~EventUploader();
  EventUploader(const EventUploader&) = delete;
  EventUploader& operator=(const EventUploader&) = delete;

  // `now`: seconds of a steady wall clock (never the frames' time).
  void Step(double now);

  uint64_t acknowledged() const { return acknowledged_; }
  bool sending() const { return inFlight_.has_value(); }
  // When the next batch may go out after a failure (seconds of Step's clock).
  double retryAt() const { return retryAt_; }

 private:
  struct Answer {
    bool ok = false;
    long status = 0;
    std::string error;
    double retryAfter = -1;  // seconds the collector asked to wait; -1: none
  };
  struct Mailbox {  // shared with the HTTP callback, which may outlive nothing else
    std::mutex mutex;
    std::optional<Answer> answer;
  };

  void LoadOffset();
  bool SaveOffset(uint64_t offset);
  // Moves the offsets back by what the log dropped from its start since the last call.
  void FollowDrops();
  void Send(double now);
  void TakeAnswer(const Answer& answer, double now);

  std::shared_ptr<EventLog> log_;
  std::shared_ptr<platform::HttpClient> http_;
  std::shared_ptr<platform::Files> files_;
  UploaderSettings settings_;
  std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();

  uint64_t acknowledged_ = 0;
  uint64_t seenDropped_ = 0;          // the log's dropped() the offsets are of
  std::optional<uint64_t> inFlight_;  // the end offset of the batch being sent
  platform::HttpClient::RequestId requestId_ = 0;
  double retryAt_ = 0;
  double backoff_ = 0;
};

}  // namespace services
