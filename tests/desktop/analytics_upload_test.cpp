// The event uploader against a loopback collector: batches in log order, the acknowledged
// offset kept across restarts, retry with back-off (on the wall clock, injected here) while the
// collector is unreachable, refuses or drops the connection, Retry-After, a batch sent again after
// a crash before its answer was taken, the log emptied once everything is delivered, and the
// offset kept right when the log drops its oldest records at its bound.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "backends/desktop/http/curl_http_client.h"
#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "http_loopback_server.h"
#include "platform/analytics.h"
#include "services/analytics/analytics_service.h"
#include "services/files/confined_files.h"
#include "services/files/xdg_paths.h"
#include "support/temp_folder.h"

namespace ads_test {
namespace {

namespace fs = std::filesystem;
using namespace services;
using backends::desktop::CurlHttpClient;

constexpr float kStep = 1 / 60.f;

// What the collector received: one entry per POST, each a list of record ids.
struct Collector {
  std::mutex mutex;
  std::vector<std::vector<std::string>> batches;
  std::vector<std::string> names;  // event names in arrival order, over accepted batches
  int refuseNext = 0;              // answer 503 to this many requests
  std::string retryAfter;

  void Serve(httplib::Server& server) {
    server.Post("/collect", [this](const httplib::Request& request, httplib::Response& response) {
      std::lock_guard lock(mutex);
      std::vector<std::string> ids;
      std::vector<std::string> batchNames;
      std::istringstream in(request.body);
      for (std::string line; std::getline(in, line);) {
        auto record = nlohmann::json::parse(line);
        ids.push_back(record["id"]);
        batchNames.push_back(record.value("name", ""));
      }
      batches.push_back(ids);
      EXPECT_EQ(request.get_header_value("Content-Type"), "application/x-ndjson");
      if (refuseNext > 0) {
        --refuseNext;
        if (!retryAfter.empty()) response.set_header("Retry-After", retryAfter);
        response.status = 503;
        return;
      }
      names.insert(names.end(), batchNames.begin(), batchNames.end());
      response.status = 204;
    });
  }
  size_t requests() {
    std::lock_guard lock(mutex);
    return batches.size();
  }
  std::vector<std::string> delivered() {
    std::lock_guard lock(mutex);
    return names;
  }
};

// A collector that reads each request whole, so it may have stored the batch, and then closes
// the connection without an answer.
class DroppingCollector {
 public:
  DroppingCollector() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      ADD_FAILURE() << "no loopback socket";
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~DroppingCollector() {
    ::shutdown(listener_, SHUT_RDWR);  // ends the accept
    thread_.join();
    ::close(listener_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
  // The record ids of each request read whole.
  std::vector<std::vector<std::string>> batches() {
    std::lock_guard lock(mutex_);
    return batches_;
  }

 private:
  void Serve() {
    for (int connection; (connection = ::accept(listener_, nullptr, nullptr)) >= 0;) {
      std::string request;
      char buffer[4096];
      size_t headerEnd = std::string::npos, bodyLength = 0;
      for (ssize_t n; (n = ::recv(connection, buffer, sizeof buffer, 0)) > 0;) {
        request.append(buffer, static_cast<size_t>(n));
        if (headerEnd == std::string::npos &&
            (headerEnd = request.find("\r\n\r\n")) != std::string::npos) {
          headerEnd += 4;
          std::string lower = request.substr(0, headerEnd);
          std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
          if (size_t at = lower.find("content-length:"); at != std::string::npos)
            bodyLength = std::stoul(lower.substr(at + 15));
        }
        if (headerEnd != std::string::npos && request.size() >= headerEnd + bodyLength) break;
      }
      if (headerEnd != std::string::npos) {
        std::vector<std::string> ids;
        std::istringstream body(request.substr(headerEnd));
        for (std::string line; std::getline(body, line);)
          ids.push_back(nlohmann::json::parse(line)["id"]);
        std::lock_guard lock(mutex_);
        batches_.push_back(std::move(ids));
      }
      ::close(connection);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::vector<std::string>> batches_;
  std::thread thread_;
};

class UploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paths = std::make_shared<XdgPaths>(XdgPaths::Under(root));
    files = std::make_shared<ConfinedFiles>(paths);
    collector.Serve(server.server);
  }
  void TearDown() override { world.reset(); }

  // A fresh run of the game: a new world with the analytics installed against `url`.
  // The player has agreed to analytics unless `consent` is false.
  AnalyticsService Run(const std::string& url, UploaderSettings upload = {}, bool consent = true) {
    world.reset();
    world = std::make_unique<engine::World>();
    AnalyticsSettings settings;
    settings.collectorUrl = url;
    settings.upload = upload;
    settings.clock = [this] { return wallClock; };
    settings.eventLogBytes = logBytes;
    auto service = InstallAnalytics(*world, *paths, files, http, settings);
    analytics().SetCollectionEnabled(consent);
    return service;
  }
  platform::Analytics& analytics() {
    return *world->Service<engine::Devices>().Get<platform::Analytics>();
  }
  void Log(int from, int to) {
    for (int i = from; i < to; ++i) analytics().LogEvent("e" + std::to_string(i), {});
  }
  // The names of the records in the log, in order.
  std::vector<std::string> Kept() const {
    std::vector<std::string> names;
    std::ifstream in(EventLogFile(*paths));
    for (std::string line; std::getline(in, line);)
      names.push_back(nlohmann::json::parse(line)["name"]);
    return names;
  }
  static std::vector<std::string> Names(int from, int to) {
    std::vector<std::string> names;
    for (int i = from; i < to; ++i) names.push_back("e" + std::to_string(i));
    return names;
  }
  // A frame of a run in real time: the wall clock moves on with it.
  void Frame() {
    world->Frame(kStep);
    wallClock += kStep;
  }
  // Frames until `done`; the HTTP answers come from the network, so the loop gives the worker a
  // moment between frames and gives up after 10 s of real time.
  bool FramesUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  const test::TempFolder temp_{"ads_upload"};
  const fs::path root = temp_.path();
  std::shared_ptr<XdgPaths> paths;
  std::shared_ptr<ConfinedFiles> files;
  std::shared_ptr<platform::HttpClient> http = std::make_shared<CurlHttpClient>();
  Collector collector;
  test::LoopbackServer server;
  double wallClock = 1000;  // the uploader's clock, in seconds
  uint64_t logBytes = EventLog::kMostBytes;
  std::unique_ptr<engine::World> world;
};

TEST_F(UploadTest, WithoutACollectorEventsStayInTheLog) {
  auto service = Run("");
  EXPECT_EQ(service.uploader, nullptr);
  Log(0, 3);
  EXPECT_EQ(service.log->Read(0, 100, 1 << 20).count, 3u);
  EXPECT_TRUE(fs::exists(EventLogFile(*paths)));
}

TEST_F(UploadTest, APlainCollectorElsewhereIsRefusedAndEventsStayInTheLog) {
  engine::ScopedLogCapture lines;
  auto service = Run("http://collector.example.com/collect");
  EXPECT_EQ(service.uploader, nullptr);
  EXPECT_TRUE(lines->Contains("the collector URL must be https"));
  Log(0, 1);
  EXPECT_EQ(service.log->Read(0, 100, 1 << 20).count, 1u);
}

TEST_F(UploadTest, BatchesGoOutInLogOrderAndTheOffsetSurvivesARestart) {
  server.Start();
  UploaderSettings upload;
  upload.batchRecords = 3;
  auto service = Run(server.Url("/collect"), upload);
  Log(0, 7);
  ASSERT_TRUE(FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
  EXPECT_EQ(collector.delivered(), Names(0, 7));
  EXPECT_EQ(collector.requests(), 3u) << "3 + 3 + 1";

  std::ifstream offset(UploadOffsetFile(*paths));
  uint64_t saved = 0;
  offset >> saved;
  EXPECT_EQ(saved, service.log->size());

  // The next run sends only what is new.
  service = Run(server.Url("/collect"), upload);
  EXPECT_EQ(service.uploader->acknowledged(), saved);
  Log(7, 9);
  ASSERT_TRUE(FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
  EXPECT_EQ(collector.delivered(), Names(0, 9));
}

// Without the player's consent nothing is recorded and nothing kept from before is sent; once
// the player agrees, what was kept goes out.
TEST_F(UploadTest, NothingIsRecordedOrUploadedWithoutConsent) {
  server.Start();
  auto service = Run(server.Url("/collect"), {}, false);
  Log(0, 3);
  EXPECT_EQ(service.log->size(), 0u) << "no event is recorded before consent";

  // Events kept by an earlier run that had consent, then a run without it.
  service = Run("", {}, true);
  Log(3, 5);
  service = Run(server.Url("/collect"), {}, false);
  Frames(120);
  EXPECT_EQ(collector.requests(), 0u) << "nothing leaves the device";
  Log(5, 6);
  EXPECT_EQ(service.log->Read(0, 100, 1 << 20).count, 2u);

  analytics().SetCollectionEnabled(true);
  ASSERT_TRUE(FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
  EXPECT_EQ(collector.delivered(), Names(3, 5));
}

TEST_F(UploadTest, AnUnreachableCollectorLosesNothingAndIsTriedAgainAfterABackOff) {
  int port = 0;
  {
    test::LoopbackServer gone;  // a port that refuses connections once its server has closed
    port = gone.port();
    gone.Start();
  }
  engine::ScopedLogCapture lines;
  UploaderSettings upload;
  upload.firstRetrySeconds = 2;
  auto service = Run("http://127.0.0.1:" + std::to_string(port) + "/collect", upload);
  Log(0, 4);
  ASSERT_TRUE(FramesUntil([&] { return lines->Contains("Analytics upload failed"); }));
  double firstFailure = wallClock;
  EXPECT_NEAR(service.uploader->retryAt(), firstFailure + 2, 0.05);
  ASSERT_TRUE(FramesUntil([&] { return lines->Count("Analytics upload failed") == 2; }));
  double secondFailure = wallClock;
  EXPECT_GE(secondFailure, firstFailure + 2) << "no try before the back-off has passed";
  EXPECT_NEAR(service.uploader->retryAt(), secondFailure + 4, 0.05) << "the back-off doubles";
  EXPECT_EQ(service.uploader->acknowledged(), 0u);

  // Still offline when the game ends; the next run finds the collector up and sends it all.
  Log(4, 6);
  test::LoopbackServer up;
  Collector later;
  later.Serve(up.server);
  up.Start();
  service = Run(up.Url("/collect"), upload);
  Log(6, 7);
  ASSERT_TRUE(FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
  EXPECT_EQ(later.delivered(), Names(0, 7));
}

// "Retry-After: 0" would send the batch again at every frame: the first back-off is the least.
TEST_F(UploadTest, ARefusedBatchIsSentAgainAndRetryAfterIsHonoured) {
  server.Start();
  int logged = 0;
  for (auto [header, wait] : {std::pair{"7", 7.0}, {"0", 2.0}}) {
    SCOPED_TRACE(header);
    collector.refuseNext = 1;
    collector.retryAfter = header;
    const size_t sent = collector.requests();
    auto service = Run(server.Url("/collect"));
    Log(logged, logged + 2);
    logged += 2;
    ASSERT_TRUE(FramesUntil(
        [&] { return collector.requests() == sent + 1 && !service.uploader->sending(); }));
    const double refusedAt = wallClock;
    EXPECT_NEAR(service.uploader->retryAt(), refusedAt + wait, 0.05);
    while (wallClock + kStep < refusedAt + wait - 0.1) Frame();
    EXPECT_EQ(collector.requests(), sent + 1);
    ASSERT_TRUE(
        FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
    EXPECT_EQ(collector.requests(), sent + 2);
    std::lock_guard lock(collector.mutex);
    EXPECT_EQ(collector.batches[sent], collector.batches[sent + 1])
        << "the same records, the same ids";
  }
  EXPECT_EQ(collector.delivered(), Names(0, 4));
}

// A collector that stores a batch and drops the connection before answering: the batch goes again
// after the back-off of the wall clock, however many frames run meanwhile (a headless run's
// frames pass faster than real time), with the same ids for the collector to drop.
TEST_F(UploadTest, ABatchTheCollectorMayHaveStoredGoesAgainOnlyAfterTheBackOff) {
  DroppingCollector dropping;
  engine::ScopedLogCapture lines;
  auto service = Run(dropping.Url());
  Log(0, 3);
  ASSERT_TRUE(FramesUntil([&] { return lines->Contains("Analytics upload failed"); }));
  ASSERT_EQ(dropping.batches().size(), 1u);
  EXPECT_NEAR(service.uploader->retryAt(), wallClock + 2, 0.05);

  for (int i = 0; i < 30000; ++i) world->Frame(kStep);  // 500 s of frames in no time
  EXPECT_FALSE(service.uploader->sending());
  EXPECT_EQ(lines->Count("Analytics upload failed"), 1u);

  wallClock += 2;
  ASSERT_TRUE(FramesUntil([&] { return lines->Count("Analytics upload failed") == 2; }));
  EXPECT_TRUE(lines->Contains("next try in 4.0 s")) << "the back-off doubles";
  const auto batches = dropping.batches();
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0], batches[1]) << "the same records, the same ids";
  EXPECT_EQ(service.uploader->acknowledged(), 0u);
}

TEST_F(UploadTest, ABatchWhoseAnswerWasNotTakenUpBeforeACrashIsSentAgainWithTheSameIds) {
  server.Start();
  auto service = Run(server.Url("/collect"));
  Log(0, 3);
  world->Frame(kStep);  // the batch goes out
  ASSERT_TRUE(service.uploader->sending());
  // The game ends before the next frame takes up the answer.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (collector.requests() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(collector.requests(), 1u);
  service = Run(server.Url("/collect"));
  EXPECT_EQ(service.uploader->acknowledged(), 0u);
  ASSERT_TRUE(FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
  std::lock_guard lock(collector.mutex);
  ASSERT_EQ(collector.batches.size(), 2u);
  EXPECT_EQ(collector.batches[0], collector.batches[1]);
}

TEST_F(UploadTest, TheLogIsEmptiedOnceEverythingIsDeliveredAndGoesOnFromThere) {
  server.Start();
  UploaderSettings upload;
  upload.compactBytes = 200;
  auto service = Run(server.Url("/collect"), upload);
  Log(0, 5);
  ASSERT_TRUE(FramesUntil([&] { return service.log->size() == 0; }));
  EXPECT_EQ(service.uploader->acknowledged(), 0u);
  Log(5, 6);
  ASSERT_TRUE(FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
  EXPECT_EQ(collector.delivered(), Names(0, 6));

  // A restart after the emptying reads the offset as the start of the new log.
  service = Run(server.Url("/collect"), upload);
  EXPECT_GT(service.uploader->acknowledged(), 0u);
  Log(6, 7);
  ASSERT_TRUE(FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
  EXPECT_EQ(collector.delivered(), Names(0, 7));
}

// Refused past the log's bound: the oldest records go, the offset follows them, and once the
// collector takes records again it gets every record kept, once and whole; a later run goes on.
TEST_F(UploadTest, PastTheLogsBoundTheOffsetFollowsTheDroppedRecords) {
  server.Start();
  logBytes = 3000;
  UploaderSettings upload;
  upload.maxRetrySeconds = 4;
  auto service = Run(server.Url("/collect"), upload);
  Log(0, 10);
  ASSERT_TRUE(FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
  {
    std::lock_guard lock(collector.mutex);
    collector.refuseNext = 1 << 30;
  }
  Log(10, 100);  // three times the bound: dropped again and again
  ASSERT_TRUE(FramesUntil([&] { return service.log->size() <= logBytes; }));
  const std::vector<std::string> kept = Kept();
  ASSERT_EQ(kept.back(), "e99");
  ASSERT_NE(kept.front(), "e10") << "the oldest were dropped";
  {
    std::lock_guard lock(collector.mutex);
    collector.refuseNext = 0;
  }
  ASSERT_TRUE(FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
  // Those delivered before, then every record kept, once and in order. A batch read before a
  // drop and answered only once the collector takes records again (a slow run) may bring some of
  // the dropped records between them, never one twice.
  auto deliveredOnceInOrder = [&](std::vector<std::string> tail) {
    const std::vector<std::string> got = collector.delivered();
    const std::vector<std::string> before = Names(0, 10);
    ASSERT_GE(got.size(), before.size() + tail.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), got.begin()));
    EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), got.rbegin())) << "every record kept";
    const int firstKept = std::stoi(tail.front().substr(1));
    int previous = 9;
    for (size_t i = before.size(); i < got.size() - tail.size(); ++i) {
      const int n = std::stoi(got[i].substr(1));
      EXPECT_TRUE(n > previous && n < firstKept) << got[i] << " out of order or twice";
      previous = n;
    }
  };
  deliveredOnceInOrder(kept);

  service = Run(server.Url("/collect"), upload);
  EXPECT_EQ(service.uploader->acknowledged(), service.log->size()) << "the offset still fits";
  Log(100, 101);
  ASSERT_TRUE(FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
  std::vector<std::string> keptAndLater = kept;
  keptAndLater.push_back("e100");
  deliveredOnceInOrder(keptAndLater);
}

// An offset written before a drop that a crash kept from being written again (here: runs without
// a collector dropped the records) is read as the log's start: records may go twice, never lost.
TEST_F(UploadTest, AnOffsetOfALogSinceCutIsReadAsItsStart) {
  server.Start();
  auto service = Run(server.Url("/collect"));
  Log(0, 10);
  ASSERT_TRUE(FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
  logBytes = 1500;
  service = Run("");
  Log(10, 40);
  ASSERT_TRUE(FramesUntil([&] { return service.log->size() <= logBytes; }));
  const std::vector<std::string> kept = Kept();

  logBytes = EventLog::kMostBytes;
  engine::ScopedLogCapture lines;
  service = Run(server.Url("/collect"));
  EXPECT_TRUE(lines->Contains("Analytics upload offset is of an event log since cut"));
  EXPECT_EQ(service.uploader->acknowledged(), 0u);
  ASSERT_TRUE(FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
  std::vector<std::string> expected = Names(0, 10);
  expected.insert(expected.end(), kept.begin(), kept.end());
  EXPECT_EQ(collector.delivered(), expected);
}

}  // namespace
}  // namespace ads_test
