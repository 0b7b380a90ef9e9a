// The desktop push-messaging client against a loopback event-stream server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>

#include "backends/desktop/http/curl_http_client.h"
#include "engine/core/log.h"
#include "http_loopback_server.h"
#include "services/push/device_token.h"
#include "services/push/stream_push_messaging.h"
#include "services/worker/worker_thread.h"
#include "support/temp_folder.h"

using platform::MessagingError;
using platform::PushMessage;
using services::StreamPushMessaging;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// An upper limit for each wait, not a delay: the waits end as soon as their condition holds, so
// only a failing test spends the full time.
constexpr auto kPatience = 10s;
// Several log texts expected below, and kMessage, spell this topic out, so they have to change
// along with it.
const std::string kTopic = "com.studio.onestroke";

// What one connection to the stream sends, and whether it then hangs up.
struct Connection {
  // Goes out in a single write when the stream opens. When empty, nothing is written and the
  // stream just opens.
  std::string body;
  bool hangUp = false;
};

// What the server saw of one connection.
struct Seen {
  // A parameter or header missing from the request is recorded as an empty string.
  std::string topic, token, lastEventId, accept;
};

// Collects what a handler receives, on whichever thread.
template <class T>
class Inbox {
 public:
  // The item and its thread are stored under one lock, so the same index in both lists belongs to
  // the same call.
  void Put(T item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
    threads_.push_back(std::this_thread::get_id());
    changed_.notify_all();
  }
  // Waits for `count` items; the items so far.
  std::vector<T> Wait(size_t count) {
    std::unique_lock lock(mutex_);
    // The condition is checked before sleeping, so items that came earlier count as well. A
    // timeout is not reported: the caller gets a shorter list, and its own comparison fails.
    changed_.wait_for(lock, kPatience, [&] { return items_.size() >= count; });
    return items_;
  }
  std::vector<T> items() {
    std::lock_guard lock(mutex_);
    return items_;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<T> items_;
  std::vector<std::thread::id> threads_;
};

// Gives each test a server, an HTTP client and a data folder of its own. A connection to "/events"
// is recorded in `seen` and answered by the `script` entry with the same index, while the other
// paths act out the ways a subscription can go wrong. The handlers run on the server's threads, so
// the mutex guards both lists.
class PushMessagingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.server.Get("/events", [this](const httplib::Request& req, httplib::Response& res) {
      // Left at its defaults for connections beyond the end of the script: the stream opens, sends
      // nothing and is not hung up. A client that reconnects after the last scripted entry
      // therefore settles there.
      Connection plan;
      {
        // Recording the connection and picking its entry happen under one lock, or two connections
        // could take the same entry. The first one makes seen.size() 1 and gets script[0].
        std::lock_guard lock(mutex);
        seen.push_back({req.get_param_value("topic"), req.get_header_value("Device-Token"),
                        req.get_header_value("Last-Event-ID"), req.get_header_value("Accept")});
        if (seen.size() <= script.size()) plan = script[seen.size() - 1];
      }
      // httplib calls the provider after this handler has returned, and calls it repeatedly. It
      // therefore owns a copy of the plan, and `sent` lives in the lambda so that the body goes
      // out once.
      res.set_chunked_content_provider(
          "text/event-stream", [this, plan, sent = false](size_t, httplib::DataSink& sink) mutable {
            if (!sent && !plan.body.empty()) sink.write(plan.body.data(), plan.body.size());
            sent = true;
            // done() ends the chunked response properly, so the client sees a server that closed
            // the stream and not a broken transfer.
            if (plan.hangUp) {
              sink.done();
              return true;
            }
            // True lets httplib call the provider again, false ends the connection.
            return server.Held();
          });
    });
    server.server.Get("/plain", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    // A redirect that would carry the Device-Token to another host in clear text.
    server.server.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      // The ".invalid" domain is reserved and never resolves, so even a client that followed the
      // redirect would reach no real host.
      res.set_redirect("http://push.invalid/events");
    });
    server.server.Get("/missing",
                      [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.server.Get("/mute", [this](const httplib::Request&, httplib::Response& res) {
      while (server.Held()) {
      }
      res.status = 503;
    });
    server.Start();
  }
  void TearDown() override { server.Stop(); }  // its handlers use the members below, which go first

  std::unique_ptr<StreamPushMessaging> Client(std::string url) {
    services::RemoteSettings settings;
    settings.pushUrl = std::move(url);
    // The first wait of the back-off. The tests below count on it: 20, 40 and 80 ms when no stream
    // delivers anything.
    settings.reconnectDelay = 20ms;
    return std::make_unique<StreamPushMessaging>(http, services::MakeWorkerThread, settings,
                                                 dataDir.string());
  }
  std::unique_ptr<StreamPushMessaging> Client() { return Client(server.Url("/events")); }

  // What the stream's connections send, in order; the server's threads read it.
  void Script(std::vector<Connection> connections) {
    std::lock_guard lock(mutex);
    script = std::move(connections);
  }
  std::vector<Seen> SeenSoFar() {
    std::lock_guard lock(mutex);
    return seen;
  }

  // Waits for `task` and returns the messaging failure it faulted with; one of code None when it
  // ended otherwise.
  static platform::MessagingException Failure(const platform::Task<void>& task) {
    EXPECT_TRUE(task.Wait(kPatience));
    EXPECT_TRUE(task.IsFaulted());
    try {
      // The type of a stored exception can only be learned by rethrowing it. Without one, or with
      // one of another type, control falls through to the None result.
      if (auto error = task.Exception()) std::rethrow_exception(error);
    } catch (const platform::MessagingException& e) {
      return e;
    } catch (...) {
    }
    return {MessagingError::None, "no messaging failure"};
  }

  // The ASSERT macros of gtest work only in functions returning void, so this helper records a
  // failed wait with EXPECT and goes on to read the result.
  static std::string Token(platform::PushMessaging& push) {
    auto task = push.GetTokenAsync();
    EXPECT_TRUE(task.Wait(kPatience));
    return task.Result();
  }

  // Declared first and so destroyed last: what the other members log while they are torn down is
  // still captured.
  engine::ScopedLogCapture log;
  test::LoopbackServer server;
  std::shared_ptr<platform::HttpClient> http =
      std::make_shared<backends::desktop::CurlHttpClient>();
  // Must stay above dataDir, which is computed from its path: members are initialized in the order
  // they are declared.
  const test::TempFolder temp_{"push_test"};
  const fs::path dataDir = temp_.path() / "data";  // made by the client
  std::mutex mutex;
  std::vector<Connection> script;
  std::vector<Seen> seen;
};

const char* kMessage = R"({"messageId": "m-7", "from": "/topics/com.studio.onestroke",
  "link": "https://studio.example.com/new", "notification": {"title": "New levels",
  "body": "Ten more pictures"}, "data": {"level": "141", "theme": "space"}})";

// Wraps a JSON text as one event: Event("{}", "7") gives "id: 7\ndata: {}\n\n". Line feeds are
// dropped because each would end the data line and turn the rest into an unknown field. The JSON
// keeps its meaning, since a raw line feed can only stand between its tokens.
std::string Event(const std::string& json, const std::string& id = "") {
  std::string event = id.empty() ? "" : "id: " + id + "\n";
  std::string line;
  for (char c : json) {
    if (c != '\n') line += c;
  }
  return event + "data: " + line + "\n\n";
}

TEST_F(PushMessagingTest, StreamDeliversAMessageWithEverything) {
  // The ": welcome" comment and its blank line form no event, so the inbox must hold exactly one
  // message.
  Script({{": welcome\n\n" + Event(kMessage, "7")}});
  auto push = Client();
  push->SetTokenRegistrationOnInitEnabled(false);
  Inbox<PushMessage> inbox;
  // Registered before subscribing, so that the first message cannot slip past.
  push->AddMessageReceived([&](const PushMessage& m) { inbox.Put(m); });

  auto subscribed = push->SubscribeAsync(kTopic);
  ASSERT_TRUE(subscribed.Wait(kPatience));
  EXPECT_EQ(subscribed.Status(), platform::TaskStatus::Completed) << subscribed.ErrorText();

  auto messages = inbox.Wait(1);
  ASSERT_EQ(messages.size(), 1u);
  const PushMessage& message = messages[0];
  EXPECT_EQ(message.messageId, "m-7");
  EXPECT_EQ(message.from, "/topics/com.studio.onestroke");
  EXPECT_EQ(message.link, "https://studio.example.com/new");
  ASSERT_TRUE(message.notification);
  EXPECT_EQ(message.notification->title, "New levels");
  EXPECT_EQ(message.notification->body, "Ten more pictures");
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(message.data, (Pairs{{"level", "141"}, {"theme", "space"}}));
  EXPECT_NE(inbox.threads()[0], std::this_thread::get_id());

  // The subscription named the topic and carried this device's token, which no log line shows.
  std::string token = Token(*push);
  auto connections = SeenSoFar();
  ASSERT_EQ(connections.size(), 1u);
  EXPECT_EQ(connections[0].topic, kTopic);
  EXPECT_EQ(connections[0].token, token);
  EXPECT_EQ(connections[0].accept, "text/event-stream");
  // Destroying the client before the log is searched brings the lines of its shutdown into the
  // check as well.
  push.reset();
  EXPECT_TRUE(log->Contains("Push messaging: subscribed to topic com.studio.onestroke"));
  for (const auto& line : log->texts()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(PushMessagingTest, LostStreamReconnectsFromTheLastEventId) {
  // The first stream delivers id 1 and hangs up. The second connection then has to present that id
  // as Last-Event-ID, so that a server can resume after it.
  Script({{Event(R"({"messageId": "first"})", "1"), /*hangUp=*/true},
          {Event(R"({"messageId": "second"})", "2")}});
  auto push = Client();
  Inbox<std::string> inbox;
  push->AddMessageReceived([&](const PushMessage& m) { inbox.Put(m.messageId); });
  // The task is not waited for: two messages in the inbox already prove that both connections were
  // made.
  push->SubscribeAsync(kTopic);

  EXPECT_EQ(inbox.Wait(2), (std::vector<std::string>{"first", "second"}));
  auto connections = SeenSoFar();
  ASSERT_GE(connections.size(), 2u);
  EXPECT_EQ(connections[0].lastEventId, "");
  EXPECT_EQ(connections[1].lastEventId, "1");
  EXPECT_TRUE(log->Contains(
      "Push messaging: the server closed the event stream of topic com.studio.onestroke"));
  EXPECT_TRUE(
      log->Contains("Push messaging: reopening the stream of topic com.studio.onestroke "
                    "in 20 ms"));
}

// The waits of the first `count` "reopening" lines, in milliseconds, in the order logged.
std::vector<std::string> ReopenWaits(engine::CaptureSink& log, size_t count) {
  const std::string prefix = "Push messaging: reopening the stream of topic " + kTopic + " in ";
  std::vector<std::string> waits;
  auto deadline = std::chrono::steady_clock::now() + kPatience;
  do {
    // Each pass reads the whole log again, so the list starts empty, or earlier lines would be
    // counted twice.
    waits.clear();
    for (const auto& line : log.texts())
      if (line.starts_with(prefix)) waits.push_back(line.substr(prefix.size()));
    if (waits.size() >= count) break;
    std::this_thread::sleep_for(5ms);
  } while (std::chrono::steady_clock::now() < deadline);
  // Only ever shortens. Lines logged beyond `count` are cut off, which lets callers compare exact
  // lists, and after a timeout the list stays short and their comparison fails.
  waits.resize(std::min(waits.size(), count));
  return waits;
}

TEST_F(PushMessagingTest, OnlyAStreamThatDeliversEndsTheBackOff) {
  // 70 << 10 is 71,680 bytes of data, against a limit of 65,536.
  const std::string overLong = "data: " + std::string(70 << 10, 'x');  // over the 64 KiB limit
  struct Case {
    std::string name;
    std::vector<Connection> script;
    // Entry i is the wait logged after connection i has ended. In the second case an empty stream
    // gives 20 ms, the delivered message resets the back-off so the next wait is 20 ms again, and
    // another empty stream doubles it to 40. A malformed message does not count as delivered, so
    // the third case doubles at once.
    std::vector<std::string> waits;
  } cases[] = {
      // Accepted, then closed by the client for an event over the limit, every time.
      {"over-long events", {{overLong}, {overLong}, {overLong}}, {"20 ms", "40 ms", "80 ms"}},
      {"a message between hang-ups",
       {{"", true}, {Event(R"({"messageId": "ok"})"), true}, {"", true}},
       {"20 ms", "20 ms", "40 ms"}},
      {"only malformed messages", {{Event("[]"), true}, {Event("[]"), true}}, {"20 ms", "40 ms"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log and `seen` start over for each case. Leftover lines would be taken for this case's
    // waits, and since the size of `seen` selects the script entry, old connections would shift
    // the script.
    log->Clear();
    Script(c.script);
    {
      std::lock_guard lock(mutex);
      seen.clear();
    }
    auto push = Client();
    push->SubscribeAsync(kTopic);
    EXPECT_EQ(ReopenWaits(*log, c.waits.size()), c.waits);
  }
}

TEST_F(PushMessagingTest, AServersRetryIsTakenOnlyFromOneSecondUp) {
  Script({{"retry: 0\n: hello\n\n", true}});
  auto push = Client();
  push->SubscribeAsync(kTopic);
  // The server's 0 neither reopens the stream at once nor leaves the configured 20 ms in place:
  // the wait becomes one second.
  EXPECT_EQ(ReopenWaits(*log, 1), std::vector<std::string>{"1000 ms"});
}

TEST_F(PushMessagingTest, MalformedMessageIsSkippedAndTheStreamGoesOn) {
  // All three events arrive in one write. The first is no JSON at all, the second is valid JSON
  // with a number where a data value must be a string.
  Script({{Event("not json") + Event(R"({"data": {"k": 1}})") + Event(R"({"messageId": "ok"})")}});
  auto push = Client();
  Inbox<std::string> inbox;
  push->AddMessageReceived([&](const PushMessage& m) { inbox.Put(m.messageId); });
  push->SubscribeAsync(kTopic);
  EXPECT_EQ(inbox.Wait(1), std::vector<std::string>{"ok"});
  // Events are handled in the order of the stream, so both skips are in the log by the time "ok"
  // has arrived.
  EXPECT_EQ(log->Count("Push messaging: skipped a malformed message: "), 2u);
}

TEST_F(PushMessagingTest, SubscriptionFailsWhenTheServerDoesNotSpeakTheStream) {
  struct Case {
    std::string path, error;
  };
  // Three refusals: a wrong content type with status 200, an error status, and a redirect to plain
  // http on another host. They share the code Network, and only the text tells them apart. The
  // task faults on the first answer and does not go into the reconnect back-off.
  for (const auto& [path, error] :
       std::vector<Case>{{"/plain", "the server answered with text/plain, not an event stream"},
                         {"/missing", "HTTP 404"},
                         {"/moved",
                          "redirect refused, plain http is allowed only to this machine: "
                          "http://push.invalid/events"}}) {
    SCOPED_TRACE(path);
    auto push = Client(server.Url(path));
    auto failure = Failure(push->SubscribeAsync(kTopic));
    EXPECT_EQ(failure.code(), MessagingError::Network);
    EXPECT_NE(std::string(failure.what()).find(error), std::string::npos) << failure.what();
  }
}

TEST_F(PushMessagingTest, WithoutUrlSubscriptionFailsAndIsLogged) {
  // An empty URL means that no server is configured.
  auto push = Client("");
  EXPECT_EQ(Failure(push->SubscribeAsync(kTopic)).code(), MessagingError::NotConfigured);
  ASSERT_EQ(log->Count("Push messaging: no server URL configured, cannot subscribe to topic "
                       "com.studio.onestroke"),
            1u);
  // Read right after the task has faulted, so the error has to be logged before the task ends and
  // be the last line.
  EXPECT_EQ(log->lines().back().level, engine::LogLevel::Error);
}

TEST_F(PushMessagingTest, InvalidTopicAndPlainHttpElsewhereAreRefused) {
  auto push = Client();
  // Space, slash, "?" and "&" have a meaning of their own in a URL, and the topic travels as a
  // query parameter.
  EXPECT_EQ(Failure(push->SubscribeAsync("a topic/with?odd&chars")).code(),
            MessagingError::InvalidTopicName);
  // The client is a temporary, destroyed at the end of this statement, while the task stays usable
  // without it.
  auto insecure = Client("http://push.studio.example.com/events")->SubscribeAsync(kTopic);
  ASSERT_TRUE(insecure.Wait(kPatience));
  EXPECT_TRUE(insecure.IsFaulted());
  EXPECT_TRUE(SeenSoFar().empty());
}

TEST_F(PushMessagingTest, TokenIsCreatedOnceKeptPrivateAndReused) {
  // The block ends the first client's life before the second is made, so the second can know the
  // token only from the file.
  std::string first;
  {
    auto push = Client();
    push->SetTokenRegistrationOnInitEnabled(false);
    Inbox<std::string> tokens;
    push->AddTokenReceived([&](const std::string& t) { tokens.Put(t); });
    first = Token(*push);
    EXPECT_EQ(tokens.Wait(1), std::vector<std::string>{first});  // a new token is announced
    EXPECT_EQ(Token(*push), first);
  }
  // 64 lowercase hexadecimal digits, that is 32 bytes.
  EXPECT_EQ(first.size(), 64u);
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat(services::DeviceTokenPath(dataDir.string()).c_str(), &info), 0);
  // The mask drops the file type bits. What remains must be read and write for the owner and
  // nothing for anyone else.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The next run finds it; with registration on init the token is announced at once.
  auto push = Client();
  Inbox<std::string> tokens;
  push->AddTokenReceived([&](const std::string& t) { tokens.Put(t); });
  EXPECT_EQ(tokens.Wait(1), std::vector<std::string>{first});
  EXPECT_EQ(Token(*push), first);

  // A deleted token is replaced by a new one, which is announced.
  ASSERT_TRUE(push->DeleteTokenAsync().Wait(kPatience));
  std::string second = Token(*push);
  EXPECT_NE(second, first);
  // The handler stays registered across the deletion. The exact list also shows that asking for
  // the known token did not announce it again.
  EXPECT_EQ(tokens.Wait(2), (std::vector<std::string>{first, second}));
  for (const auto& line : log->texts()) {
    EXPECT_EQ(line.find(first), std::string::npos) << line;
    EXPECT_EQ(line.find(second), std::string::npos) << line;
  }
}

TEST_F(PushMessagingTest, UnusableStoredTokenIsReplaced) {
  // The client would make this folder itself, but the bad file has to be there before it starts.
  fs::create_directories(dataDir);
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // client looks.
  std::ofstream(services::DeviceTokenPath(dataDir.string())) << "not a token";
  auto push = Client();
  std::string token = Token(*push);
  EXPECT_EQ(token.size(), 64u);
  std::ifstream stored(services::DeviceTokenPath(dataDir.string()));
  std::string line;
  // Reads the first line without its line feed, so the comparison holds whether or not the file
  // ends with one.
  std::getline(stored, line);
  EXPECT_EQ(line, token);
  EXPECT_TRUE(log->Contains("Push messaging: the stored push token is unusable, making a new one"));
}

TEST_F(PushMessagingTest, AFifoInPlaceOfTheTokenFileIsRefusedWithoutBlockingAndLeftAlone) {
  fs::create_directories(dataDir);
  const std::string path = services::DeviceTokenPath(dataDir.string());
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::string error;
  // Runs on a thread of its own, so that a blocking read shows up as a timeout here. The future
  // returned by std::async waits in its destructor, which is why the stuck reader below has to be
  // released before the test can return.
  auto loading = std::async(std::launch::async, [&] {
    return services::LoadOrCreateDeviceToken(dataDir.string(), error);
  });
  if (loading.wait_for(kPatience) != std::future_status::ready) {
    // Reading a FIFO waits for a writer: let the reader go so the test can end.
    ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
    FAIL() << "reading the token waited on a FIFO";
  }
  EXPECT_FALSE(loading.get());
  EXPECT_EQ(error, "cannot store the push token in " + path + ": is not a regular file");
  EXPECT_TRUE(log->Contains("Push messaging: the push token file is not a regular file: " + path));
  EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::fifo);  // left as it was
}

TEST_F(PushMessagingTest, RemovedHandlerHearsNothingMore) {
  Script({{Event(R"({"messageId": "one"})"), /*hangUp=*/true}, {Event(R"({"messageId": "two"})")}});
  auto push = Client();
  Inbox<std::string> kept, removed;
  push->AddMessageReceived([&](const PushMessage& m) { kept.Put(m.messageId); });
  // Declared before the handler, which captures it by reference, and assigned before
  // SubscribeAsync, so no message can find it still 0.
  platform::PushMessaging::HandlerId id = 0;
  id = push->AddMessageReceived([&](const PushMessage& m) {
    removed.Put(m.messageId);
    push->RemoveMessageReceived(id);  // from inside its own call
  });
  push->SubscribeAsync(kTopic);
  EXPECT_EQ(kept.Wait(2), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(removed.items(), std::vector<std::string>{"one"});
}

TEST_F(PushMessagingTest, UnsubscribeClosesTheStream) {
  auto push = Client();
  ASSERT_TRUE(push->SubscribeAsync(kTopic).Wait(kPatience));
  auto done = push->UnsubscribeAsync(kTopic);
  ASSERT_TRUE(done.Wait(kPatience));
  EXPECT_EQ(done.Status(), platform::TaskStatus::Completed);
  EXPECT_TRUE(log->Contains("Push messaging: unsubscribed from topic com.studio.onestroke"));
  // A stream closed on request is not reported as one that ended by itself.
  EXPECT_FALSE(log->Contains("ended:"));
  // Still the first connection: after unsubscribing nothing reconnects.
  EXPECT_EQ(SeenSoFar().size(), 1u);
}

// Shutting down with a subscription still unanswered ends its task, and its continuation runs.
TEST_F(PushMessagingTest, DestroyingTheClientCancelsPendingSubscriptions) {
  auto push = Client(server.Url("/mute"));
  auto task = push->SubscribeAsync(kTopic);
  std::promise<bool> continued;
  task.ContinueWith([&](const platform::Task<void>& t) { continued.set_value(t.IsCanceled()); });
  // The wait has to time out, which proves that the subscription is still pending when the client
  // is destroyed.
  ASSERT_FALSE(task.Wait(50ms));
  push.reset();
  auto result = continued.get_future();
  // The continuation may run on another thread, so its result is awaited and not read straight
  // away.
  ASSERT_EQ(result.wait_for(kPatience), std::future_status::ready);
  EXPECT_TRUE(result.get());
}

}  // namespace
