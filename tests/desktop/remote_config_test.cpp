// The desktop remote-configuration client against a loopback server and the bundled document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>

#include "backends/desktop/http/curl_http_client.h"
#include "backends/desktop/remote_config/desktop_sdk_core.h"
#include "engine/core/log.h"
#include "http_loopback_server.h"
#include "services/remote_config/http_remote_config.h"
#include "services/remote_config/retry_after.h"
#include "services/worker/worker_thread.h"

using platform::FetchFailureReason;
using platform::LastFetchStatus;
using platform::ValueSource;
using services::HttpRemoteConfig;
using services::RemoteSettings;
using namespace std::chrono_literals;

namespace {

constexpr auto kPatience = 10s;
// The build supplies the folder. The tests without a URL expect this document to hold "adduration"
// as "15", followed by "ad_inhouse".
const std::string kBundled = std::string(GAME_TEST_ASSET_DIR) + "/remote/defaults.json";
// The default values are empty, so the text alone does not tell a default from a missing key. The
// tests look at the value's source as well.
const std::map<std::string, std::string> kDefaults = {{"adduration", ""}, {"ad_inhouse", ""}};

// A test sets the server's reply with Serve, then goes through Client, Fetch and Activate before
// it reads values. Fetch and Activate stay separate because a fetched document is not visible
// until it is activated. Serve can be called again at any step to change the next reply.
class RemoteConfigTest : public ::testing::Test {
 protected:
  // The server answers "/config.json" with what the test serves; "/silent" never answers;
  // "/moved.json" redirects to plain http on another machine.
  void SetUp() override {
    // The ".invalid" domain is reserved and never resolves, so following the redirect could reach
    // no real machine.
    server.server.Get("/moved.json", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://config.invalid/config.json");
    });
    server.server.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
      while (server.Held()) {
      }
      res.set_content("{}", "application/json");
    });
    server.Start();
  }

  std::unique_ptr<HttpRemoteConfig> Client(std::string url, std::string bundled = kBundled) {
    RemoteSettings settings;
    settings.remoteConfigUrl = std::move(url);
    auto client = std::make_unique<HttpRemoteConfig>(http, services::MakeWorkerThread, settings,
                                                     std::move(bundled));
    // The returned task is not waited for. The tests read the defaults only after a fetch has
    // ended.
    client->SetDefaultsAsync(kDefaults);
    return client;
  }
  std::unique_ptr<HttpRemoteConfig> Client() { return Client(server.ConfigUrl()); }

  static platform::Task<void> Fetch(HttpRemoteConfig& config) {
    // A cache expiry of zero makes each call a real request. Wait also returns true for a task
    // that faulted, so the task is handed back for the test to judge.
    auto task = config.FetchAsync(0s);
    EXPECT_TRUE(task.Wait(kPatience));
    return task;
  }

  static bool Activate(HttpRemoteConfig& config) {
    auto task = config.ActivateAsync();
    EXPECT_TRUE(task.Wait(kPatience));
    // True when a newly fetched document took effect, false when there was nothing new.
    return task.Result();
  }

  engine::ScopedLogCapture log;
  test::ConfigServer server;
  std::shared_ptr<platform::HttpClient> http =
      std::make_shared<backends::desktop::CurlHttpClient>();
};

TEST_F(RemoteConfigTest, FetchThenActivateAppliesTheValuesInDocumentOrder) {
  server.Serve(200, R"({"ad_inhouse": "1-https://v/1.mp4-https://g/1-Cats", "adduration": "30",
                 "extra": "x"})");
  auto config = Client();

  std::promise<std::thread::id> continuation;
  auto task = config->FetchAsync(0s);
  // The continuation writes to a local promise, so the test has to collect its value before
  // returning.
  task.ContinueWith(
      [&](const platform::Task<void>&) { continuation.set_value(std::this_thread::get_id()); });
  ASSERT_TRUE(task.Wait(kPatience));
  EXPECT_EQ(task.Status(), platform::TaskStatus::Completed) << task.ErrorText();
  EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Success);
  auto continued = continuation.get_future();
  ASSERT_EQ(continued.wait_for(kPatience), std::future_status::ready);
  // Continuations do not run on the thread that started the fetch, so code in them must not assume
  // it does.
  EXPECT_NE(continued.get(), std::this_thread::get_id());

  // Fetched values wait for activation.
  EXPECT_EQ(config->GetValue("adduration").stringValue, "");
  EXPECT_EQ(config->GetValue("adduration").source, ValueSource::Default);

  EXPECT_TRUE(Activate(*config));
  EXPECT_EQ(config->GetValue("adduration").stringValue, "30");
  EXPECT_EQ(config->GetValue("adduration").source, ValueSource::Remote);
  EXPECT_EQ(config->GetValue("ad_inhouse").stringValue, "1-https://v/1.mp4-https://g/1-Cats");
  // Static marks a key that is neither in the fetched document nor among the defaults.
  EXPECT_EQ(config->GetValue("unknown").source, ValueSource::Static);
  EXPECT_EQ(config->Keys(), (std::vector<std::string>{"ad_inhouse", "adduration", "extra"}));
  EXPECT_FALSE(Activate(*config));  // nothing new to activate
}

// Without "adduration" in the document, the key list still offers its default after the
// fetched keys.
TEST_F(RemoteConfigTest, KeysListDefaultsAfterFetchedKeys) {
  server.Serve(200, R"({"ad_inhouse": "2-a-b-c"})");
  auto config = Client();
  Fetch(*config);
  Activate(*config);
  EXPECT_EQ(config->Keys(), (std::vector<std::string>{"ad_inhouse", "adduration"}));
  // The source is decided key by key: this one remains a default although a fetched document is
  // active.
  EXPECT_EQ(config->GetValue("adduration").source, ValueSource::Default);
}

TEST_F(RemoteConfigTest, CacheExpiryZeroAlwaysAsksTheServer) {
  server.Serve(200, R"({"adduration": "20"})");
  auto config = Client();
  Fetch(*config);
  Fetch(*config);
  EXPECT_EQ(server.hits(), 2);
  auto cached = config->FetchAsync(1h);  // the last fetch is fresh enough
  ASSERT_TRUE(cached.Wait(kPatience));
  EXPECT_EQ(cached.Status(), platform::TaskStatus::Completed);
  // The second answer came from the earlier fetch: the task completed, yet the count of requests
  // did not move.
  EXPECT_EQ(server.hits(), 2);
}

// A document that is not an object of strings fails as invalid and loses nothing.
TEST_F(RemoteConfigTest, InvalidDocumentFailsAndKeepsTheValues) {
  server.Serve(200, R"({"adduration": "30"})");
  auto config = Client();
  Fetch(*config);
  Activate(*config);

  // In turn: an object cut short, a web page, an array, a number where a string is required, and
  // an empty body. All come with status 200, so only the content can make the fetch fail.
  for (std::string bad : {"{\"adduration\": ", "<html>oops</html>", "[\"adduration\", \"45\"]",
                          "{\"adduration\": 45}", ""}) {
    SCOPED_TRACE(bad);
    server.Serve(200, bad);
    auto task = Fetch(*config);
    EXPECT_TRUE(task.IsFaulted());
    auto info = config->Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Invalid);
    // The refused document is not kept for activation, so "30" from the good one stays active.
    EXPECT_FALSE(Activate(*config));
    EXPECT_EQ(config->GetValue("adduration").stringValue, "30");
  }
  EXPECT_TRUE(log->Contains("Remote config: invalid document from the server: "));
}

// An HTTP date, as servers write it.
std::string HttpDate(std::chrono::system_clock::time_point time) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  // HTTP dates are in GMT, so the time is broken down as UTC, whatever the machine's time zone.
  gmtime_r(&seconds, &utc);
  // The finished text has 29 characters and a terminating zero, which fits easily.
  char text[64];
  // %a and %b follow the C locale of the program, which starts as "C" and so gives the English
  // names an HTTP date requires.
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return text;
}

TEST_F(RemoteConfigTest, TooManyRequestsThrottlesUntilRetryAfter) {
  struct Case {
    std::string header;  // "date": an HTTP date 300 s ahead, made when the case runs
    std::chrono::seconds wait;
  };
  // The header may give seconds or a date. When it is empty or unreadable the wait falls back to
  // 60 seconds.
  for (const auto& [given, wait] :
       std::vector<Case>{{"120", 120s}, {"date", 300s}, {"", 60s}, {"soon", 60s}}) {
    auto before = std::chrono::system_clock::now();
    // An HTTP date has whole seconds: it is made from the same moment the wait is measured from.
    const std::string header = given == "date" ? HttpDate(before + 300s) : given;
    SCOPED_TRACE(header);
    server.Serve(429, "{}", header);
    // A new client for each case, since the throttling of the one before would refuse this fetch
    // without asking the server.
    auto config = Client();
    auto task = Fetch(*config);
    EXPECT_TRUE(task.IsFaulted());
    auto info = config->Info();
    EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(info.lastFetchFailureReason, FetchFailureReason::Throttled);
    // `before` is taken ahead of the request, so the difference also contains the time the request
    // took. A date loses its fraction of a second: made at 0.9 s past the second, it lies only
    // 299.1 s ahead. Two seconds of tolerance cover both.
    EXPECT_NEAR(std::chrono::duration<double>(info.throttledEndTime - before).count(),
                double(wait.count()), 2.0);

    // Until then no fetch reaches the server.
    int asked = server.hits();
    // The server would now give a good answer, so only the client's own throttling can make the
    // next fetch fail. The unchanged count of hits confirms that it was not asked.
    server.Serve(200, R"({"adduration": "30"})");
    auto again = Fetch(*config);
    EXPECT_TRUE(again.IsFaulted());
    EXPECT_EQ(config->Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(server.hits(), asked);
    EXPECT_NE(
        again.ErrorText().find("throttled until " + platform::TimeText(info.throttledEndTime)),
        std::string::npos)
        << again.ErrorText();
  }
}

TEST_F(RemoteConfigTest, ServerErrorsAndRefusedConnectionsFailWithReasonError) {
  server.Serve(500, "broken");
  auto config = Client();
  EXPECT_TRUE(Fetch(*config).IsFaulted());
  // An error status is not throttling: only the 429 case above sets an end time to wait for.
  EXPECT_EQ(config->Info().lastFetchFailureReason, FetchFailureReason::Error);

  server.Stop();  // the network is off
  auto task = Fetch(*config);
  EXPECT_TRUE(task.IsFaulted());
  EXPECT_EQ(config->Info().lastFetchStatus, LastFetchStatus::Failure);
  EXPECT_EQ(config->Info().lastFetchFailureReason, FetchFailureReason::Error);
  // Two failed fetches leave nothing to activate, and the defaults remain in use.
  EXPECT_FALSE(Activate(*config));
  EXPECT_EQ(config->GetValue("adduration").source, ValueSource::Default);
  EXPECT_TRUE(log->Contains("Remote config: fetch failed: "));
}

TEST_F(RemoteConfigTest, PlainHttpToAnotherMachineIsRefusedWithoutAsking) {
  auto config = Client("http://config.studio.example.com/config.json");
  auto task = Fetch(*config);
  EXPECT_TRUE(task.IsFaulted());
  EXPECT_EQ(config->Info().lastFetchFailureReason, FetchFailureReason::Error);
  // The refusal concerns the configured address itself, unlike the next test, where the address is
  // accepted and the redirect is not.
  EXPECT_TRUE(log->Contains("Remote config: the configured URL is refused"));
}

TEST_F(RemoteConfigTest, ARedirectToPlainHttpOnAnotherMachineFailsTheFetch) {
  auto config = Client(server.Url("/moved.json"));
  EXPECT_TRUE(Fetch(*config).IsFaulted());
  EXPECT_EQ(config->Info().lastFetchFailureReason, FetchFailureReason::Error);
  EXPECT_FALSE(Activate(*config));
  EXPECT_EQ(config->GetValue("adduration").source, ValueSource::Default);
  EXPECT_TRUE(
      log->Contains("redirect refused, plain http is allowed only to this machine: "
                    "http://config.invalid/config.json"));
}

// With no URL the game runs on the document it ships with.
TEST_F(RemoteConfigTest, WithoutUrlTheBundledDocumentIsServed) {
  auto config = Client("");
  auto task = Fetch(*config);
  EXPECT_EQ(task.Status(), platform::TaskStatus::Completed) << task.ErrorText();
  EXPECT_TRUE(Activate(*config));
  EXPECT_EQ(config->GetValue("adduration").stringValue, "15");
  // Once activated, the bundled document counts as Remote, so callers cannot tell it from a
  // fetched one by the source.
  EXPECT_EQ(config->GetValue("adduration").source, ValueSource::Remote);
  // This is the order in the document. Sorted, "ad_inhouse" would come first, because "_" precedes
  // "d".
  EXPECT_EQ(config->Keys(), (std::vector<std::string>{"adduration", "ad_inhouse"}));
  EXPECT_EQ(server.hits(), 0);
}

TEST_F(RemoteConfigTest, UnusableBundledDocumentFails) {
  // The process id keeps test programs running at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("remote_config_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Valid JSON, but the value is an array and not a string. The temporary stream closes with the
  // statement, so the file is complete before it is read.
  std::ofstream(dir / "broken.json") << "{\"adduration\": [15]}";

  auto broken = Client("", (dir / "broken.json").string());
  EXPECT_TRUE(Fetch(*broken).IsFaulted());
  // A file that can be read but has the wrong content is Invalid. One that cannot be opened, as
  // below, is an Error.
  EXPECT_EQ(broken->Info().lastFetchFailureReason, FetchFailureReason::Invalid);

  auto missing = Client("", (dir / "missing.json").string());
  EXPECT_TRUE(Fetch(*missing).IsFaulted());
  EXPECT_EQ(missing->Info().lastFetchFailureReason, FetchFailureReason::Error);
  std::filesystem::remove_all(dir);
}

TEST_F(RemoteConfigTest, DestroyingTheClientCancelsTheFetch) {
  auto config = Client(server.Url("/silent"));
  auto task = config->FetchAsync(0s);
  std::promise<bool> continued;
  task.ContinueWith([&](const platform::Task<void>& t) { continued.set_value(t.IsCanceled()); });
  // The server is still holding its answer back, so it is the destruction of the client that has
  // to end the task.
  config.reset();
  ASSERT_TRUE(task.Wait(kPatience));
  EXPECT_TRUE(task.IsCanceled());
  auto result = continued.get_future();
  ASSERT_EQ(result.wait_for(kPatience), std::future_status::ready);
  EXPECT_TRUE(result.get());
}

TEST(RetryAfterTest, ReadsSecondsAndDates) {
  auto now = std::chrono::system_clock::from_time_t(1'700'000'000);  // 2023-11-14 22:13:20 UTC
  struct Case {
    const char* header;
    // nullopt means the header could not be read, which differs from a wait of 0 s, where the next
    // fetch may go out at once.
    std::optional<std::chrono::seconds> wait;
  };
  // Waits are kept between 0 and 24 hours: 604800 seconds are seven days and become 24 h, a past
  // date becomes 0. 22:15:20 lies 120 s after `now`. Year 70 is read as 2070, 47 years ahead,
  // hence 24 h, while 75 would be 52 years ahead and is read as 1975, hence 0. The weekday has to
  // match the date, so "Wed" for that Tuesday is refused. The form without a comma pads the day to
  // two characters, so "Dec  7" is read and "Dec 7" is not.
  const Case cases[] = {
      {"0", 0s},
      {" 90 ", 90s},
      {"99999999999999999999999", 24h},
      {"604800", 24h},
      // The three forms of an HTTP date.
      {"Tue, 14 Nov 2023 22:15:20 GMT", 120s},
      {" Tue, 14 Nov 2023 22:15:20 GMT\t", 120s},
      {"Tuesday, 14-Nov-23 22:15:20 GMT", 120s},
      {"Tue Nov 14 22:15:20 2023", 120s},
      {"Thu Dec  7 00:00:00 2023", 24h},
      {"Tue, 14 Nov 2023 22:00:00 GMT", 0s},
      {"Sun, 06 Nov 1994 08:49:37 GMT", 0s},
      {"Sunday, 06-Nov-94 08:49:37 GMT", 0s},
      {"Sun Nov  6 08:49:37 1994", 0s},
      // A two-digit year more than 50 years ahead is the last century's (the weekdays tell).
      {"Friday, 14-Nov-70 00:00:00 GMT", 24h},
      {"Friday, 14-Nov-75 00:00:00 GMT", 0s},
      {"-5", std::nullopt},
      {"1.5", std::nullopt},
      {"later", std::nullopt},
      {"", std::nullopt},
      // Dates that do not exist, or are not written in one of the three forms.
      {"Thu, 31 Nov 2023 22:15:20 GMT", std::nullopt},
      {"Wed, 14 Nov 2023 22:15:20 GMT", std::nullopt},
      {"Tue, 14 Nov 2023 24:00:00 GMT", std::nullopt},
      {"Tue, 14 Nov 2023 22:61:00 GMT", std::nullopt},
      {"Tue, 14 Nov 2023 22:15:20 UTC", std::nullopt},
      {"Tue, 14 Nov 2023 22:15:20", std::nullopt},
      {"Tue, 14 Nov 2023 22:15 GMT", std::nullopt},
      {"Tue, 14 Nov 23 22:15:20 GMT", std::nullopt},
      {"Tue, 14 Nov 2023 22:15:20 GMT later", std::nullopt},
      {"Tue,  14 Nov 2023 22:15:20 GMT", std::nullopt},
      {"tue, 14 nov 2023 22:15:20 gmt", std::nullopt},
      {"Tue, 14-Nov-23 22:15:20 GMT", std::nullopt},
      {"Tue Nov 14 22:15:20 23", std::nullopt},
      {"Thu Dec 7 00:00:00 2023", std::nullopt},
  };
  for (const auto& [header, wait] : cases) {
    EXPECT_EQ(services::ParseRetryAfter(header, now), wait) << header;
  }
}

TEST(RemoteSettingsTest, UrlsComeFromTheEnvironment) {
  ::setenv("GAME_REMOTE_CONFIG_URL", "https://config.example.com/c.json", 1);
  ::setenv("GAME_PUSH_URL", "https://push.example.com/events", 1);
  // The environment belongs to the whole process, so both variables are removed again below and
  // later tests do not see them.
  auto settings = services::RemoteSettingsFromEnvironment();
  EXPECT_EQ(settings.remoteConfigUrl, "https://config.example.com/c.json");
  EXPECT_EQ(settings.pushUrl, "https://push.example.com/events");
  ::unsetenv("GAME_REMOTE_CONFIG_URL");
  ::unsetenv("GAME_PUSH_URL");
  settings = services::RemoteSettingsFromEnvironment();
  // A variable that is not set gives an empty URL, the value with which the clients treat the
  // server as not configured.
  EXPECT_EQ(settings.remoteConfigUrl, "");
  EXPECT_EQ(settings.pushUrl, "");
}

TEST(SdkCoreTest, DependencyCheckFindsTheNetworkLibraryAvailable) {
  backends::desktop::DesktopSdkCore core;
  auto task = core.CheckAndFixDependenciesAsync();
  ASSERT_TRUE(task.Wait(kPatience));
  EXPECT_EQ(task.Result(), platform::DependencyStatus::Available);
  // Compares the characters, where EXPECT_EQ on two C strings would compare their addresses.
  EXPECT_STREQ(platform::DependencyStatusName(platform::DependencyStatus::UnavailableOther),
               "UnavailableOther");
}

}  // namespace
