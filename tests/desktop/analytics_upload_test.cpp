// The event uploader against a loopback collector: batches in log order, the acknowledged
// offset kept across restarts, retry with back-off (in game time) while the collector is
// unreachable or refuses, Retry-After, a batch sent again after a crash before its answer was
// taken, and the log emptied once everything is delivered.
#include <gtest/gtest.h>
#include <unistd.h>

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
  static std::vector<std::string> Names(int from, int to) {
    std::vector<std::string> names;
    for (int i = from; i < to; ++i) names.push_back("e" + std::to_string(i));
    return names;
  }
  // Frames at the fixed step until `done`; the HTTP answers come from the network, so the loop
  // gives the worker a moment between frames and gives up after 10 s of real time.
  bool FramesUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world->Frame(kStep);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(kStep);
  }

  const test::TempFolder temp_{"ads_upload"};
  const fs::path root = temp_.path();
  std::shared_ptr<XdgPaths> paths;
  std::shared_ptr<ConfinedFiles> files;
  std::shared_ptr<platform::HttpClient> http = std::make_shared<CurlHttpClient>();
  Collector collector;
  test::LoopbackServer server;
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
  double firstFailure = world->clock().unscaledTime;
  EXPECT_NEAR(service.uploader->retryAt(), firstFailure + 2, 0.05);
  ASSERT_TRUE(FramesUntil([&] { return lines->Count("Analytics upload failed") == 2; }));
  double secondFailure = world->clock().unscaledTime;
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

TEST_F(UploadTest, ARefusedBatchIsSentAgainAndRetryAfterIsHonoured) {
  collector.refuseNext = 1;
  collector.retryAfter = "7";
  server.Start();
  auto service = Run(server.Url("/collect"));
  Log(0, 2);
  ASSERT_TRUE(
      FramesUntil([&] { return collector.requests() == 1 && !service.uploader->sending(); }));
  double refusedAt = world->clock().unscaledTime;
  EXPECT_NEAR(service.uploader->retryAt(), refusedAt + 7, 0.05);
  while (world->clock().unscaledTime + kStep < refusedAt + 6.9) world->Frame(kStep);
  EXPECT_EQ(collector.requests(), 1u);
  ASSERT_TRUE(FramesUntil([&] { return service.uploader->acknowledged() == service.log->size(); }));
  EXPECT_EQ(collector.requests(), 2u);
  EXPECT_EQ(collector.delivered(), Names(0, 2));
  std::lock_guard lock(collector.mutex);
  EXPECT_EQ(collector.batches[0], collector.batches[1]) << "the same records, the same ids";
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

}  // namespace
}  // namespace ads_test
