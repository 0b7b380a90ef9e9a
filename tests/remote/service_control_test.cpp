// The remote configuration and messaging controller against a loopback configuration server,
// with the desktop clients and the World's fixed step.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "backends/desktop/http/curl_http_client.h"
#include "backends/desktop/remote_config/desktop_sdk_core.h"
#include "desktop/http_loopback_server.h"
#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/storage/prefs.h"
#include "game/crosspromo/tq_crossinstall.h"
#include "game/persistence/global_variable.h"
#include "game/remote/service_control.h"
#include "platform/attribution.h"
#include "services/files/confined_files.h"
#include "services/files/xdg_paths.h"
#include "services/push/device_token.h"
#include "services/push/stream_push_messaging.h"
#include "services/remote_config/http_remote_config.h"
#include "services/worker/worker_thread.h"
#include "support/temp_folder.h"

using game::GlobalVariable;
using game::ServiceControl;

namespace {

// Records push tokens for the tests to inspect. The two vectors grow together, so threads[i] is
// the thread that delivered tokens[i]. They have no lock: the tests read them on the thread that
// runs the frames, which is also where delivery is expected.
class RecordingAttribution : public platform::Attribution {
 public:
  void TrackEvent(const platform::AttributionEvent&) override {}
  void SetTrackingEnabled(bool) override {}
  void SetPushToken(const std::string& token) override {
    tokens.push_back(token);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> tokens;
  std::vector<std::thread::id> threads;
};

class ServiceControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The interval is static and outlives a test, so it is put back here. The tests take 15 as the
    // sign that no fetched value was applied.
    GlobalVariable::timerad = 15;
    engine::Prefs::Install(engine::PreferenceStore::InMemory());
    engine::Prefs::SetInt("ConsentChoice", 0);  // chosen: messaging may start
    server.Start();
  }

  // Builds the controllers with the clients pointed at `url`, then runs frames until `done`.
  void Run(const std::string& url, const std::function<bool()>& done) {
    services::RemoteSettings settings;
    settings.remoteConfigUrl = url;
    // Every client is registered before the two components are added, so a component finds its
    // devices however early it looks them up.
    auto& devices = world.Service<engine::Devices>();
    devices.Set<platform::HttpClient>(http);
    devices.Set<platform::RemoteConfig>(std::make_shared<services::HttpRemoteConfig>(
        http, services::MakeWorkerThread, settings,
        std::string(GAME_TEST_ASSET_DIR) + "/remote/defaults.json"));
    devices.Set<platform::SdkCore>(std::make_shared<backends::desktop::DesktopSdkCore>());
    devices.Set<platform::Attribution>(attribution);
    auto paths = std::make_shared<services::XdgPaths>(services::XdgPaths::Under(dir.string()));
    devices.Set<platform::Paths>(paths);
    devices.Set<platform::Files>(std::make_shared<services::ConfinedFiles>(paths));
    cross = world.CreateObject("cross")->AddComponent<game::TQcrossinstall>();
    control = world.CreateObject("services")->AddComponent<ServiceControl>();
    // `done` is checked before each frame, and the loop gives up after 3000 frames: 50 s of game
    // time, at least 3 s of real time. Giving up is not a failure in itself; the expectations
    // after Run have to notice it.
    for (int i = 0; i < 3000 && !done(); ++i) {
      world.Frame(1 / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the fetch runs on a worker
    }
    // The awaited line may be logged in the middle of a frame's work, so one more frame lets
    // anything put off to the next one happen before the test looks.
    world.Frame(1 / 60.f);
  }

  // Matches part of a line, so a false result for "key: " means that no key at all was walked.
  bool Logged(const std::string& text) { return log->Contains(text); }

  // Runs until the fetch has ended and the messaging set-up has given up (no client here), so
  // no SDK thread writes to the log any more.
  void RunUntilSettled() {
    // These tests give the server no answer to serve, so either ending of the fetch will do. Both
    // conditions must hold, because the fetch and the messaging set-up end independently.
    Run(server.ConfigUrl(), [&] {
      return Logged("Messaging is not available on this device") &&
             (Logged("Fetch completed successfully!") || Logged("Fetch encountered an error."));
    });
  }

  // Declared first and therefore destroyed last: the world, the clients and the server can still
  // log while they shut down.
  engine::ScopedLogCapture log;
  test::ConfigServer server;
  // The process id keeps test programs that run at the same time apart; tests within one process
  // share the folder.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("service-control-" + std::to_string(::getpid()));
  std::shared_ptr<backends::desktop::CurlHttpClient> http =
      std::make_shared<backends::desktop::CurlHttpClient>();
  std::shared_ptr<RecordingAttribution> attribution = std::make_shared<RecordingAttribution>();
  // Declared after the log, server and clients, so it is destroyed before them and its components
  // never outlive what they use.
  engine::World world;
  // Both pointers are null until Run creates the components, and the world owns what they point
  // to. A test must call Run before it uses either.
  game::TQcrossinstall* cross = nullptr;
  ServiceControl* control = nullptr;
};

TEST_F(ServiceControlTest, SuccessfulFetchAppliesBothKeys) {
  server.Serve(
      200,
      R"({"adduration": "30", "ad_inhouse": "7-http://127.0.0.1:1/v.mp4-http://store/x-Cats"})");
  // The walk reaches "ad_inhouse" after "adduration", so waiting for the catalogue's line covers
  // both keys.
  Run(server.ConfigUrl(), [&] { return Logged("InitCrossAds"); });
  EXPECT_TRUE(Logged("Fetching data..."));
  EXPECT_TRUE(Logged("Fetch completed successfully!"));
  EXPECT_TRUE(Logged("key: adduration"));
  EXPECT_TRUE(Logged("key: ad_inhouse"));
  EXPECT_FLOAT_EQ(GlobalVariable::timerad, 30);
  ASSERT_EQ(cross->listCrossInfo.size(), 1u);
  // The catalogue entry is joined by dashes and its last part is the name: "7-…-…-Cats" gives one
  // item called Cats.
  EXPECT_EQ(cross->listCrossInfo[0].NameGame, "Cats");
}

TEST_F(ServiceControlTest, NetworkOffLeavesEverythingAlone) {
  server.Stop();
  // The address is still that of the stopped server, so the connection itself fails instead of
  // bringing back an error status.
  Run(server.ConfigUrl(), [&] { return Logged("Fetch failed for unknown reason"); });
  EXPECT_TRUE(Logged("Fetch encountered an error."));
  EXPECT_FALSE(Logged("key: "));
  EXPECT_FALSE(Logged("InitCrossAds"));
  EXPECT_FLOAT_EQ(GlobalVariable::timerad, 15);
}

TEST_F(ServiceControlTest, ThrottledFetchTellsUntilWhen) {
  server.Serve(429, "{}", "120");
  Run(server.ConfigUrl(), [&] { return Logged("Fetch throttled until "); });
  // A copy of the log, so the iterators below belong to one vector that later logging cannot
  // change.
  auto texts = log->texts();
  auto line = std::find_if(texts.begin(), texts.end(),
                           [](auto& t) { return t.rfind("Fetch throttled until ", 0) == 0; });
  // Must stop the test here, since the next line reads through the iterator.
  ASSERT_NE(line, texts.end());
  EXPECT_NE(line->find(" UTC"), std::string::npos);
  EXPECT_FALSE(Logged("key: "));
  EXPECT_FLOAT_EQ(GlobalVariable::timerad, 15);
}

TEST_F(ServiceControlTest, MalformedDocumentAppliesNothing) {
  // The text breaks off after a complete "adduration" pair. That value must still not be applied:
  // a document that does not parse is refused whole.
  server.Serve(200, R"({"adduration": "30",)");
  Run(server.ConfigUrl(), [&] { return Logged("Fetch encountered an error."); });
  // The expectations below are about lines that must not appear, so a late key walk gets ten
  // frames in which to show itself.
  for (int i = 0; i < 10; ++i) world.Frame(1 / 60.f);
  EXPECT_FALSE(Logged("key: "));
  EXPECT_FALSE(Logged("Fetch failed for unknown reason"));  // reason invalid: nothing more
  EXPECT_FLOAT_EQ(GlobalVariable::timerad, 15);
}

struct WalkCase {
  const char* name;
  const char* document;
  // Whether the walk got as far as "ad_inhouse" before the bad "adduration" value ended it.
  bool catalogueApplied;
};

class AddurationWalkTest : public ServiceControlTest,
                           public ::testing::WithParamInterface<WalkCase> {};

TEST_P(AddurationWalkTest, ValueThatIsNoWholeNumberEndsTheWalkThere) {
  server.Serve(200, GetParam().document);
  // Both cases log this key, even the one whose document lacks it, because the default is walked
  // too. The catalogue cannot be awaited here, as one case never applies it.
  Run(server.ConfigUrl(), [&] { return Logged("key: adduration"); });
  for (int i = 0; i < 5; ++i) world.Frame(1 / 60.f);
  EXPECT_EQ(Logged("InitCrossAds"), GetParam().catalogueApplied);
  EXPECT_EQ(log->Count("\"adduration\" is not a whole number"), 1u);
  EXPECT_FLOAT_EQ(GlobalVariable::timerad, 15);
}

// Without "adduration" the walk meets its empty default after the fetched keys; a fetched
// value that is not a number stops the walk before the keys that follow it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddurationWalkTest,
    ::testing::Values(
        WalkCase{"Missing", R"({"ad_inhouse": "3-http://127.0.0.1:1/a.mp4-http://s/a-Owls"})",
                 true},
        WalkCase{"NotANumber",
                 R"({"adduration": "2x", "ad_inhouse": "3-http://h/a.mp4-http://s/a-Owls"})",
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

struct IntervalCase {
  const char* name;
  // Kept as text because it is pasted both into the served document and into the expected log
  // line.
  const char* adduration;
  float timerad;  // after the walk, from 15
  bool refused;
};

class AddurationRangeTest : public ServiceControlTest,
                            public ::testing::WithParamInterface<IntervalCase> {};

// Both ends of the range count as valid: 0 and 86400 (24 x 60 x 60) are applied, -5 and 86401 are
// not. Unlike a value that is no number, one out of range does not end the walk.
TEST_P(AddurationRangeTest, OnlyZeroToADayIsApplied) {
  server.Serve(200, std::string(R"({"adduration": ")") + GetParam().adduration +
                        R"(", "ad_inhouse": "3-http://127.0.0.1:1/a.mp4-http://s/a-Owls"})");
  Run(server.ConfigUrl(), [&] { return Logged("key: ad_inhouse"); });
  EXPECT_FLOAT_EQ(GlobalVariable::timerad, GetParam().timerad);
  // The message ends with the interval that stays in force, so this text depends on the 15 set in
  // SetUp.
  EXPECT_EQ(Logged(std::string("\"adduration\" ") + GetParam().adduration +
                   " is outside 0 to 86400 s; the interval stays 15 s"),
            GetParam().refused);
  EXPECT_TRUE(Logged("InitCrossAds")) << "the walk goes on to the next key";
}

// The generator turns each case's name into part of the test's name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, AddurationRangeTest,
                         ::testing::Values(IntervalCase{"Negative", "-5", 15, true},
                                           IntervalCase{"Zero", "0", 0, false},
                                           IntervalCase{"ADay", "86400", 86400, false},
                                           IntervalCase{"OverADay", "86401", 15, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceControlTest, PushMessageGivesItsEightLines) {
  // The whole log is compared below, so nothing else may still be writing when it is cleared.
  RunUntilSettled();
  log->Clear();
  platform::PushMessage message;
  message.notification = platform::PushNotification{"Hi", "New levels"};
  message.link = "https://example.com/news";
  message.data = {{"level", "12"}, {"gift", "coins"}};
  control->OnMessageReceived("/topics/game", message);
  // The data pairs appear in the order they were given, "level" before "gift", not sorted by key.
  EXPECT_EQ(log->texts(),
            (std::vector<std::string>{"Received a new message", "title: Hi", "body: New levels",
                                      "from: /topics/game", "link: https://example.com/news",
                                      "data:", "  level: 12", "  gift: coins"}));
}

// Pushed texts of any length are logged cut short (after 300 bytes and "…").
TEST_F(ServiceControlTest, HugePushedTextsAreLoggedCutShort) {
  RunUntilSettled();
  log->Clear();
  const std::string huge(100'000, 'h');
  platform::PushMessage message;
  message.notification = platform::PushNotification{huge, huge};
  message.link = huge;
  message.data = {{huge, huge}};
  control->OnMessageReceived(huge, message);
  const std::string cut = std::string(300, 'h') + "…";
  // Each text is cut on its own, key and value separately. The longest line is therefore the data
  // line: 2 + 303 + 2 + 303 = 610 bytes, with "…" taking three bytes in UTF-8.
  EXPECT_EQ(log->texts(), (std::vector<std::string>{"Received a new message", "title: " + cut,
                                                    "body: " + cut, "from: " + cut, "link: " + cut,
                                                    "data:", "  " + cut + ": " + cut}));
}

TEST_F(ServiceControlTest, AHugeConfigurationKeyIsLoggedCutShort) {
  const std::string huge(300'000, 'k');
  server.Serve(200, R"({")" + huge + R"(": "1", "adduration": ")" + huge + R"("})");
  Run(server.ConfigUrl(), [&] { return Logged("is not a whole number"); });
  EXPECT_TRUE(Logged("key: " + std::string(300, 'k') + "…"));
  // A loose limit on every line, so that the refusal message, which concerns a value of 300,000
  // bytes, is covered as well as the key line.
  for (const std::string& line : log->texts()) EXPECT_LT(line.size(), 1000u);
}

TEST_F(ServiceControlTest, TokenRefreshReachesAttributionInTheNextFrameUnlogged) {
  RunUntilSettled();
  std::thread sdk([&] { control->OnTokenReceived("", "secret-token-123"); });
  // Once the thread has been joined the call is over, so the empty list below shows that the token
  // was queued and not passed on directly.
  sdk.join();
  EXPECT_TRUE(attribution->tokens.empty());
  world.Frame(1 / 60.f);
  ASSERT_EQ(attribution->tokens, std::vector<std::string>{"secret-token-123"});
  // The token came in on the other thread but must be handed over on the one that runs the frames.
  EXPECT_EQ(attribution->threads[0], std::this_thread::get_id());
  EXPECT_TRUE(Logged("Received Registration Token: "));
  EXPECT_FALSE(Logged("secret-token-123"));
}

// The device token is an identifier: none is made before the player has made a consent choice,
// however long the game runs; the first frame after the choice sets messaging up and makes one.
TEST_F(ServiceControlTest, NoDeviceTokenIsMadeBeforeTheConsentChoice) {
  // Takes back the choice that SetUp stored.
  engine::Prefs::DeleteKey("ConsentChoice");
  const test::TempFolder folder{"push_consent"};
  const std::string data = folder.path().string();
  services::RemoteSettings push;
  push.pushUrl = server.Url("/push");
  // Run leaves this device alone, so it can be registered beforehand.
  world.Service<engine::Devices>().Set<platform::PushMessaging>(
      std::make_shared<services::StreamPushMessaging>(http, services::MakeWorkerThread, push,
                                                      data));
  int frames = 0;
  // The condition only counts: it turns true at its 121st check, after 120 frames or 2 s of game
  // time.
  Run(server.ConfigUrl(), [&] { return ++frames > 120; });
  EXPECT_FALSE(std::filesystem::exists(services::DeviceTokenPath(data)));
  EXPECT_FALSE(Logged("Messaging initialized"));

  engine::Prefs::SetInt("ConsentChoice", 0);  // refused all: still a choice
  for (int i = 0; i < 3000 && attribution->tokens.empty(); ++i) {
    world.Frame(1 / 60.f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(Logged("Messaging initialized"));
  EXPECT_TRUE(std::filesystem::exists(services::DeviceTokenPath(data)));
  // Stops the test before front() is called on an empty list, should the loop have run out.
  ASSERT_FALSE(attribution->tokens.empty());
  EXPECT_EQ(attribution->tokens.front().size(), 64u);
}

// Without a messaging server messaging is simply not there: one information line, no error about
// it (the scene's missing cross-promotion template is another matter), no subscription and no
// device token.
TEST_F(ServiceControlTest, WithoutAPushServerMessagingIsNotSetUpAndNothingIsAnError) {
  const test::TempFolder folder{"push_unconfigured"};
  const std::string data = folder.path().string();
  // Here a messaging client exists but its settings are left at their defaults, unlike the tests
  // that register no client at all.
  world.Service<engine::Devices>().Set<platform::PushMessaging>(
      std::make_shared<services::StreamPushMessaging>(http, services::MakeWorkerThread,
                                                      services::RemoteSettings{}, data));
  server.Serve(200, R"({"adduration": "30"})");
  Run(server.ConfigUrl(), [&] {
    return Logged("Push messaging: no server configured") &&
           (Logged("Fetch completed successfully!") || Logged("Fetch encountered an error."));
  });
  ASSERT_EQ(log->Count("Push messaging: no server configured"), 1u);
  for (const auto& line : log->lines()) {
    // The first letters are left off so that both "Subscribe" and "subscribe", "Messaging" and
    // "messaging" match.
    bool push = line.text.find("ubscribe") != std::string::npos ||
                line.text.find("essaging") != std::string::npos ||
                line.text.find("SDK") != std::string::npos;
    EXPECT_FALSE(push && line.level == engine::LogLevel::Error) << line.text;
  }
  EXPECT_FALSE(Logged("Messaging initialized"));
  EXPECT_FALSE(std::filesystem::exists(services::DeviceTokenPath(data)));
}

TEST(ActionQueueTest, ActionsFromManyThreadsAllRunOnTheMainThread) {
  engine::ActionQueue queue;
  // Atomic, so that an action run on a wrong thread would still be counted without a data race.
  std::atomic<int> ran{0};
  std::atomic<bool> offMain{false};
  auto main = std::this_thread::get_id();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i)
        queue.Enqueue([&] {
          if (std::this_thread::get_id() != main) offMain = true;
          ++ran;
        });
    });
  while (ran < 2000) queue.Drain();  // drains while the threads still add
  for (auto& t : threads) t.join();
  // A lost action would keep the loop above from ending. One run twice could take the count past 4
  // x 500 = 2000, which this last drain and the exact comparison would show.
  queue.Drain();
  EXPECT_EQ(ran, 2000);
  EXPECT_FALSE(offMain);
}

}  // namespace
