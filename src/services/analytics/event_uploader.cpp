#include "services/analytics/event_uploader.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/log.h"
#include "services/remote_config/retry_after.h"

namespace services {

EventUploader::EventUploader(std::shared_ptr<EventLog> log,
                             std::shared_ptr<platform::HttpClient> http,
                             std::shared_ptr<platform::Files> files, UploaderSettings settings)
    : log_(std::move(log)),
      http_(std::move(http)),
      files_(std::move(files)),
      settings_(std::move(settings)) {
  seenDropped_ = log_->dropped();  // before the offset is read: a drop between is seen at Step
  LoadOffset();
}

EventUploader::~EventUploader() {
  if (inFlight_ && http_) http_->Cancel(requestId_);
}

void EventUploader::LoadOffset() {
  acknowledged_ = 0;
  if (!files_->Exists(settings_.offsetFile)) return;
  auto bytes = files_->ReadAllBytes(settings_.offsetFile);
  uint64_t value = 0;
  const char* begin = bytes ? reinterpret_cast<const char*>(bytes->data()) : nullptr;
  const char* end = begin ? begin + bytes->size() : nullptr;
  auto [ptr, ec] = begin ? std::from_chars(begin, end, value) : std::from_chars_result{};
  // "<offset> <id of the log's first record>"; an older version wrote the offset alone.
  const bool withId = ptr && ptr != end && *ptr == ' ';
  if (!begin || ec != std::errc() || (ptr != end && !withId)) {
    platform::Log::Error("Analytics upload offset unreadable; the whole event log will be sent");
    return;
  }
  if (withId && std::string(ptr + 1, end) != log_->FirstId()) {
    // The oldest records were dropped, or the log emptied, after the offset was written.
    platform::Log::Info("Analytics upload offset is of an event log since cut; starting over");
    return;
  }
  if (value > log_->size()) {
    // The log was emptied after everything in it had been delivered.
    platform::Log::Info("Analytics upload offset past the end of the event log; starting over");
    value = 0;
  }
  acknowledged_ = value;
}

bool EventUploader::SaveOffset(uint64_t offset) {
  std::string text = std::to_string(offset) + " " + log_->FirstId();
  return files_->WriteAllBytes(settings_.offsetFile,
                               {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void EventUploader::Step(double now) {
  std::optional<Answer> answer;
  {
    std::lock_guard lock(mailbox_->mutex);
    answer.swap(mailbox_->answer);
  }
  FollowDrops();
  if (answer) TakeAnswer(*answer, now);
  if (inFlight_ || now < retryAt_) return;

  uint64_t size = log_->size();
  if (acknowledged_ > size) acknowledged_ = 0;  // emptied by another writer
  if (acknowledged_ < size) {
    Send(now);
  } else if (size >= settings_.compactBytes && log_->ClearIfSize(size)) {
    // A crash before the offset is saved leaves an offset past the end, which reads as zero.
    acknowledged_ = 0;
    SaveOffset(0);
  }
}

void EventUploader::FollowDrops() {
  const uint64_t dropped = log_->dropped();
  if (dropped == seenDropped_) return;
  const uint64_t shift = dropped - seenDropped_;
  seenDropped_ = dropped;
  auto back = [shift](uint64_t offset) { return offset > shift ? offset - shift : 0; };
  acknowledged_ = back(acknowledged_);
  if (inFlight_) inFlight_ = back(*inFlight_);
  if (!SaveOffset(acknowledged_))
    platform::Log::Error("Analytics upload offset could not be saved");
}

void EventUploader::Send(double now) {
  EventLog::Chunk chunk = log_->Read(acknowledged_, settings_.batchRecords, settings_.batchBytes);
  if (chunk.dropped != seenDropped_) return;  // read past a drop not followed yet: next frame
  if (chunk.count == 0) {
    retryAt_ = now + settings_.firstRetrySeconds;
    return;
  }
  platform::HttpRequest request;
  request.url = settings_.collectorUrl;
  request.headers = {"Content-Type: application/x-ndjson"};
  request.postBody = std::move(chunk.lines);
  request.limits.maxBodyBytes = 64 * 1024;  // the collector's answer is short
  inFlight_ = chunk.end;
  std::weak_ptr<Mailbox> mailbox = mailbox_;
  requestId_ = http_->Send(std::move(request), [mailbox](const platform::HttpResponse& response) {
    auto box = mailbox.lock();
    if (!box) return;
    Answer answer;
    answer.ok = response.ok() && response.status >= 200 && response.status < 300;
    answer.status = response.status;
    answer.error = response.error;
    if (auto wait =
            ParseRetryAfter(response.Header("retry-after"), std::chrono::system_clock::now()))
      answer.retryAfter = static_cast<double>(wait->count());
    std::lock_guard lock(box->mutex);
    box->answer = std::move(answer);
  });
}

void EventUploader::TakeAnswer(const Answer& answer, double now) {
  uint64_t end = inFlight_.value_or(acknowledged_);
  inFlight_.reset();
  if (answer.ok) {
    backoff_ = 0;
    retryAt_ = 0;
    if (!SaveOffset(end)) platform::Log::Error("Analytics upload offset could not be saved");
    acknowledged_ = end;
    return;
  }
  backoff_ = backoff_ <= 0 ? settings_.firstRetrySeconds
                           : std::min(backoff_ * 2, settings_.maxRetrySeconds);
  // A Retry-After of 0 would send the batch again at once, and so at every frame.
  const double asked = std::max(answer.retryAfter, settings_.firstRetrySeconds);
  double wait = answer.retryAfter >= 0 ? std::min(asked, settings_.maxRetrySeconds) : backoff_;
  retryAt_ = now + wait;
  std::string why = answer.error.empty() ? "HTTP " + std::to_string(answer.status) : answer.error;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", wait);
  platform::Log::Error("Analytics upload failed: " + why + "; next try in " + seconds + " s");
}

}  // namespace services
