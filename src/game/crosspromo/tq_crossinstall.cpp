/*
 * Turns the remote catalogue text into numbered slots, each with a downloaded video and a stored
 * record. InitCrossAds only queues an action; Update runs it on the main thread, where
 * BuildCatalogue parses the text, compares each entry with its slot and queues the stale ones.
 * StartQueuedDownloads runs a few Download routines at a time, and a routine writes its slot's
 * record only after its video has arrived. An entry's slot is its position in listCrossInfo, so
 * catalogue order decides which record it is compared with.
 */
#include "game/crosspromo/tq_crossinstall.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <random>

#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/storage/prefs.h"
#include "engine/text/bounded_text.h"
#include "platform/files.h"
#include "platform/http.h"

namespace game {
namespace {

constexpr const char* kTotalKey = "CROSS_TOTAL";
constexpr size_t kMaxLoggedEntryBytes = 300;

// Keeps empty pieces, so n separators give n + 1 pieces: "a;;b" gives "a", "" and "b".
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return pieces;
    start = at + 1;
  }
}

std::string SlotKey(int index) {
  return std::string(TQcrossinstall::CROSS_INFO) + std::to_string(index);
}

}  // namespace

engine::Ref<TQcrossinstall> TQcrossinstall::instance;

void TQcrossinstall::Awake() {
  if (!instance) {
    instance = this;
  } else if (instance.get() != this) {
    world().Destroy(&gameObject());  // a second copy in a later scene
    return;
  }
  // Reached only by the shared instance, since a duplicate has returned above.
  world().KeepAcrossScenes(&gameObject());
}

void TQcrossinstall::OnDestroy() {
  // A duplicate being destroyed must leave the reference to the surviving instance alone.
  if (instance == this) instance = nullptr;
}

void TQcrossinstall::Update() {
  ExecuteOnMainThread.Drain();
  StartQueuedDownloads();
  RevealOnceDrawn();
}

void TQcrossinstall::InitCrossAds(const std::string& item) {
  engine::Log::Info("InitCrossAds");
  // The text is captured by value because the action runs in a later Drain, when the caller's
  // string may be gone; the Ref is tested then in case the component has been destroyed meanwhile.
  ExecuteOnMainThread.Enqueue([self = engine::Ref<TQcrossinstall>(this), item] {
    if (self) self->BuildCatalogue(item);
  });
}

void TQcrossinstall::BuildCatalogue(const std::string& text) {
  if (text.empty()) return;
  std::vector<std::string> pieces = Split(text, ';');
  if (pieces.size() > static_cast<size_t>(kMaxCatalogueEntries)) {
    engine::Log::Error("Cross-promotion catalogue has " + std::to_string(pieces.size()) +
                       " entries; only the first " + std::to_string(kMaxCatalogueEntries) +
                       " are used");
    pieces.resize(kMaxCatalogueEntries);
  }
  for (const std::string& piece : pieces) {
    std::vector<std::string> fields = Split(piece, '-');
    std::optional<int32_t> id = fields.empty() ? std::nullopt : ParseWholeNumber(fields[0]);
    std::optional<AdsInfor> entry;
    // "7-A-B-C" supplies ID 7 and three texts, while "7-A-B" has too few fields and ends the
    // build.
    if (id && fields.size() >= 4) entry = AdsInfor::Bounded(*id, fields[1], fields[2], fields[3]);
    if (!entry) {
      engine::Log::Error("Cross-promotion catalogue entry is malformed: \"" +
                         engine::BoundedText(piece, kMaxLoggedEntryBytes) + "\"");
      return;  // the entries read so far stay, nothing stored changes
    }
    listCrossInfo.push_back(std::move(*entry));
  }
  if (listCrossInfo.empty()) return;
  int count = static_cast<int>(listCrossInfo.size());
  // Stored before any download has finished, so a slot below the total may still lack a record or
  // a video; readers have to check both.
  CrossAdsTotal(count);

  auto* files = world().Service<engine::Devices>().Get<platform::Files>();
  for (int i = 0; i < count; ++i) {
    const AdsInfor& entry = listCrossInfo[i];
    std::string cache = GetCachePath(entry);
    bool cached = files && files->Exists(cache);
    std::optional<AdsInfor> record = AdsInfo_Load(i);
    // If slot 2 holds ID 7 and the third entry is also ID 7 with its file present, nothing is
    // fetched; another ID or a missing file queues the entry.
    if (record && record->ID == entry.ID && cached) continue;  // the slot is current
    if (cached) files->Delete(cache);
    downloadQueue_.emplace_back(entry, i);
  }
  StartQueuedDownloads();
}

void TQcrossinstall::StartQueuedDownloads() {
  while (*downloadsRunning_ < kMaxDownloads && !downloadQueue_.empty()) {
    // Moved out before pop_front, which destroys the queue's element.
    auto [entry, index] = std::move(downloadQueue_.front());
    downloadQueue_.pop_front();
    // The place is given back when the routine ends, also when it is dropped with its host.
    ++*downloadsRunning_;
    // A shared_ptr runs its deleter even for a null pointer, so the count drops when the last
    // owner goes. The deleter holds the counter itself, not this component, and so stays valid if
    // the component is destroyed first.
    std::shared_ptr<void> place(nullptr, [running = downloadsRunning_](void*) { --*running; });
    StartRoutine(Download(std::move(entry), index, std::move(place)));
  }
}

int32_t TQcrossinstall::CrossAdsTotal() { return engine::Prefs::GetInt(kTotalKey, 0); }
void TQcrossinstall::CrossAdsTotal(int32_t value) { engine::Prefs::SetInt(kTotalKey, value); }

std::optional<AdsInfor> TQcrossinstall::AdsInfo_Load(int index) const {
  std::string text = engine::Prefs::GetString(SlotKey(index), "");
  if (text.empty()) return std::nullopt;
  std::optional<AdsInfor> record = AdsInfor::FromJson(text);
  if (!record) engine::Log::Error("cant load Ads infor");
  return record;
}

bool TQcrossinstall::AdsInfor_Save(const AdsInfor& adsInfor, int index) {
  if (!engine::Prefs::SetString(SlotKey(index), adsInfor.ToJson())) return false;
  engine::Prefs::Flush();
  // Slots not read yet are left out: SlotRecords will load them from the store when it reaches
  // them.
  if (index < slotsRead_) slotRecords_.insert_or_assign(index, adsInfor);
  return true;
}

// A cleared slot reads like one never written: AdsInfo_Load returns nothing and logs no error.
void TQcrossinstall::ClearAdsInfo(const AdsInfor&, int index) {
  engine::Prefs::SetString(SlotKey(index), "");
  engine::Prefs::Flush();
  slotRecords_.erase(index);
}

// Reading resumes where it stopped: with a total of 3 it loads slots 0 to 2, and after a rise to 5
// only 3 and 4. Records stay in the map when the total falls, so callers filter by the current
// total.
const std::map<int, AdsInfor>& TQcrossinstall::SlotRecords() {
  int total = std::min(CrossAdsTotal(), kMaxCatalogueEntries);
  for (; slotsRead_ < total; ++slotsRead_) {
    if (std::optional<AdsInfor> record = AdsInfo_Load(slotsRead_))
      slotRecords_.insert_or_assign(slotsRead_, *record);
  }
  return slotRecords_;
}

std::string TQcrossinstall::videoCachePath() const {
  auto* paths = world().Service<engine::Devices>().Get<platform::Paths>();
  return (paths ? paths->persistentDataPath() : std::string(".")) + "/cache{0}.mp4";
}

std::string TQcrossinstall::GetCachePath(const AdsInfor& adsInfor) const {
  std::string path = videoCachePath();
  // ID 7 gives "/cache7.mp4" in the data folder. The placeholder is always found because
  // videoCachePath ends with it.
  path.replace(path.find("{0}"), 3, std::to_string(adsInfor.ID));
  return path;
}

// Passes no place, so this download does not count towards kMaxDownloads.
engine::Routine TQcrossinstall::DownloadVideo(AdsInfor adsInfor, int index) {
  return Download(std::move(adsInfor), index, nullptr);
}

engine::Routine TQcrossinstall::Download(AdsInfor adsInfor, int index, std::shared_ptr<void>) {
  if (adsInfor.videoUrl.empty()) co_return;
  auto* http = world().Service<engine::Devices>().Get<platform::HttpClient>();
  if (!http) {
    engine::Log::Error("download error: no HTTP client");
    co_return;
  }
  // Shared by the routine and the HTTP callback, so a response that arrives after the routine was
  // dropped still has somewhere valid to be written.
  struct Outcome {
    std::mutex mutex;
    std::atomic<bool> done{false};
    platform::HttpResponse response;
  };
  auto outcome = std::make_shared<Outcome>();
  platform::HttpRequest request;
  request.url = adsInfor.videoUrl;
  // The client writes a temporary file and renames it onto the cache file only when the whole
  // video has arrived, so a cut-off download never leaves a partial video behind.
  request.downloadPath = GetCachePath(adsInfor);
  // Five minutes in all, and at most 64 MiB (67,108,864 bytes) on the next line.
  request.limits.totalTimeoutMs = 300'000;
  request.limits.maxBodyBytes = 64 << 20;
  http->Send(std::move(request), [outcome](const platform::HttpResponse& response) {
    std::lock_guard lock(outcome->mutex);
    outcome->response = response;
    // Set last, so whoever sees it true finds the response already filled in.
    outcome->done = true;
  });
  engine::Log::Info("Downloading!" + adsInfor.videoUrl);
  engine::WaitUntil finished{[outcome] { return outcome->done.load(); }};
  co_await finished;

  std::string error;
  {
    std::lock_guard lock(outcome->mutex);
    error = outcome->response.error;
  }
  if (!error.empty()) {
    engine::Log::Error("download error" + error);
    co_return;
  }
  // If this fails the video stays on disk without a matching record, so the next catalogue build
  // deletes it and downloads it again.
  if (!AdsInfor_Save(adsInfor, index)) {
    engine::Log::Error("File not saved: the record of slot " + std::to_string(index) +
                       " could not be stored");
    co_return;
  }
  engine::Log::Info("File Saved!");
}

// With an empty catalogue the current entry is kept and returned if its ID is not 0. The bounds of
// the draw are inclusive, so three entries draw 0, 1 or 2, and the emptiness test keeps size() - 1
// from wrapping around.
std::optional<AdsInfor> TQcrossinstall::DownloadAdsInfor() {
  if (!listCrossInfo.empty()) {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, listCrossInfo.size() - 1);
    input = listCrossInfo[pick(random)];
  }
  if (input && input->ID != 0) return input;
  return std::nullopt;
}

}  // namespace game
