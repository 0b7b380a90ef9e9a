// The libcurl HTTP client against loopback servers: success and failure, limits, redirects,
// time-outs, refused schemes, downloads into files, streams, cancellation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "backends/desktop/http/curl_http_client.h"
#include "engine/core/log.h"
#include "http_loopback_server.h"
#include "services/http/download_file.h"
#include "support/odd_files.h"
#include "support/temp_folder.h"

using backends::desktop::CurlHttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
namespace fs = std::filesystem;

namespace {

// The longest a test waits for a callback from the client. A wait ends as soon as the promise is
// set, so the full length is spent only when something is stuck.
constexpr auto kPatience = std::chrono::seconds(10);

// Headers are whole lines such as "X-Probe: 42", not pairs of name and value. The limits keep the
// defaults of HttpRequest unless the test changes them on the result.
HttpRequest Get(std::string url, std::vector<std::string> headers = {}) {
  HttpRequest request;
  request.url = std::move(url);
  request.headers = std::move(headers);
  return request;
}

// The body goes to the file at `to` instead of HttpResponse::body, so tests read it back with
// ReadFile. `to` is the final name: while the transfer runs, the bytes are under a ".part-" name
// beside it.
HttpRequest Download(std::string url, const fs::path& to) {
  HttpRequest request = Get(std::move(url));
  request.downloadPath = to;
  return request;
}

// Fixture for one client and one loopback server. A test registers its routes first, then calls
// server.Start(), then sends; server.Url() gives the address to ask.
class HttpClientTest : public ::testing::Test {
 protected:
  // Sends the request and waits for its completion.
  HttpResponse Fetch(HttpRequest request) {
    // The callback runs on another thread and holds `done` by reference. get() returns only once
    // the value is set, even if the timed wait has already failed the test.
    std::promise<HttpResponse> done;
    auto result = done.get_future();
    http.Send(std::move(request), [&](const HttpResponse& r) { done.set_value(r); });
    EXPECT_EQ(result.wait_for(kPatience), std::future_status::ready);
    return result.get();
  }
  HttpResponse Fetch(const std::string& url) { return Fetch(Get(url)); }

  std::vector<std::string> FilesInDir() const {
    // The directory is read in no fixed order, so a test that expects several names must sort them
    // first. Folders and temporary files are listed too, which lets a comparison with the exact
    // list prove that nothing was left over.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.push_back(entry.path().filename());
    }
    return names;
  }

  static std::string ReadFile(const fs::path& path) {
    // Binary, so that every byte is compared as it is on disk. A file that cannot be opened reads
    // as an empty string, the same as an empty file.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  // Members are destroyed in reverse order: the client goes first, while the server it may be
  // talking to and the folder it may be writing to still exist. Keep `http` last and `temp_`
  // first.
  const test::TempFolder temp_{"http_test"};
  const fs::path dir = temp_.path();
  test::LoopbackServer server;
  CurlHttpClient http;
};

TEST_F(HttpClientTest, GetDeliversStatusHeadersAndBodyOnTheWorkerThread) {
  server.server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
    // Sends the request header back, so that one response shows both that the client's header went
    // out and that the server's header came in.
    res.set_header("X-Echo", req.get_header_value("X-Probe"));
    res.set_content("hello there", "text/plain");
  });
  server.Start();

  std::thread::id doneThread;
  std::promise<HttpResponse> done;
  http.Send(Get(server.Url("/hello"), {"X-Probe: 42"}), [&](const HttpResponse& r) {
    // Written before set_value and read after get(), which orders the two threads; no lock is
    // needed.
    doneThread = std::this_thread::get_id();
    done.set_value(r);
  });
  // Taking the future after Send is fine: the promise keeps the value if the callback has already
  // run.
  auto result = done.get_future();
  ASSERT_EQ(result.wait_for(kPatience), std::future_status::ready);
  HttpResponse response = result.get();

  EXPECT_TRUE(response.ok()) << response.error;
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "hello there");
  // Asked for in lower case though the server sets "X-Echo": the lookup ignores case.
  EXPECT_EQ(response.Header("x-echo"), "42");
  EXPECT_EQ(response.Header("Content-Type"), "text/plain");
  EXPECT_NE(doneThread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, ErrorStatusIsAFailureWithItsCode) {
  server.server.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("no such page", "text/plain");
  });
  server.Start();

  HttpResponse response = Fetch(server.Url("/gone"));
  EXPECT_FALSE(response.ok());
  EXPECT_EQ(response.status, 404);
  EXPECT_EQ(response.error, "HTTP 404");
  // The server did send a page with the 404, but a failed request hands on no body, so a caller
  // cannot take an error page for content.
  EXPECT_TRUE(response.body.empty());
}

TEST_F(HttpClientTest, PostSendsItsBody) {
  server.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    // Header and body are joined in one string, so a single comparison checks both.
    res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
  });
  server.Start();

  HttpRequest post = Get(server.Url("/echo"), {"Content-Type: application/json"});
  post.postBody = R"({"event":"x"})";
  HttpResponse response = Fetch(post);
  EXPECT_TRUE(response.ok()) << response.error;
  EXPECT_EQ(response.body, R"(application/json|{"event":"x"})");
}

// The limit holds whether or not the server announces the length.
TEST_F(HttpClientTest, BodySizeLimitIsEnforcedWhileReceiving) {
  // Makes a handler that answers with `size` bytes. set_content announces them in Content-Length;
  // the chunked provider gives no length, so there the client can find out only by counting what
  // arrives.
  auto serve = [](size_t size, bool announced) {
    return [size, announced](const httplib::Request&, httplib::Response& res) {
      if (announced) {
        res.set_content(std::string(size, 'x'), "application/octet-stream");
        return;
      }
      // `sent` lives in the lambda and starts at 0 for each request, because the handler builds a
      // new provider every time.
      res.set_chunked_content_provider(
          "application/octet-stream",
          [size, sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
            // Pieces of 300 bytes, the last one shorter: 1000 goes out as 300, 300, 300 and 100,
            // and then done() closes the body. With 5000 the limit of 1000 is passed in the fourth
            // piece, at 1200, with much still to come.
            std::string piece(std::min<size_t>(300, size - sent), 'x');
            sent += piece.size();
            sink.write(piece.data(), piece.size());
            if (sent == size) sink.done();
            return true;
          });
    };
  };
  // The limit is inclusive: exactly 1000 bytes pass and 1001 fail.
  server.server.Get("/announced/at", serve(1000, true));
  server.server.Get("/announced/over", serve(1001, true));
  server.server.Get("/chunked/at", serve(1000, false));
  server.server.Get("/chunked/over", serve(5000, false));
  server.Start();

  struct Case {
    std::string path;
    bool ok;
  };
  for (const auto& [path, ok] : std::vector<Case>{{"/announced/at", true},
                                                  {"/announced/over", false},
                                                  {"/chunked/at", true},
                                                  {"/chunked/over", false}}) {
    SCOPED_TRACE(path);
    HttpRequest request = Get(server.Url(path));
    request.limits.maxBodyBytes = 1000;
    HttpResponse response = Fetch(request);
    EXPECT_EQ(response.ok(), ok) << response.error;
    if (ok) {
      EXPECT_EQ(response.body.size(), 1000u);
    } else {
      EXPECT_EQ(response.error, "response body larger than 1000 bytes");
      // What had arrived before the limit was passed is dropped, not handed over cut short.
      EXPECT_TRUE(response.body.empty());
    }
  }
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToTheLimitAndOnlyToHttp) {
  // /hop/N redirects N times before it answers: /hop/3 goes to /hop/2, /hop/1 and /hop/0, which
  // sends "arrived".
  server.server.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    int left = std::stoi(req.matches[1]);
    if (left == 0) {
      res.set_content("arrived", "text/plain");
    } else {
      res.set_redirect("/hop/" + std::to_string(left - 1));
    }
  });
  server.server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/passwd");
  });
  server.Start();

  // Every chain has the same limit of 3 redirects. hops(3) uses all three and arrives; hops(4)
  // would need a fourth and fails, with the body left empty.
  auto hops = [&](int count) {
    HttpRequest request = Get(server.Url("/hop/" + std::to_string(count)));
    request.limits.maxRedirects = 3;
    return Fetch(request);
  };
  HttpResponse within = hops(3);
  EXPECT_TRUE(within.ok()) << within.error;
  EXPECT_EQ(within.body, "arrived");

  HttpResponse beyond = hops(4);
  EXPECT_FALSE(beyond.ok());
  EXPECT_NE(beyond.error.find("redirect"), std::string::npos) << beyond.error;
  EXPECT_TRUE(beyond.body.empty());

  HttpResponse toFile = Fetch(server.Url("/to-file"));
  EXPECT_FALSE(toFile.ok());
  EXPECT_TRUE(toFile.body.empty());
  // /etc/passwd has a line for root, so this text in the body would mean that the local file had
  // been read.
  EXPECT_EQ(toFile.body.find("root:"), std::string::npos);
}

TEST_F(HttpClientTest, ARedirectToPlainHttpOnAnotherHostIsRefusedBeforeItIsFollowed) {
  // Redirects that stay on this machine: by address, and by the name "localhost".
  server.server.Get("/to-localhost", [this](const httplib::Request&, httplib::Response& res) {
    // The same server under another host name. The port is asked for when the request comes in, as
    // it is part of the absolute URL.
    res.set_redirect("http://localhost:" + std::to_string(server.port()) + "/secret");
  });
  server.server.Get("/secret", [](const httplib::Request& req, httplib::Response& res) {
    // Puts the token it received into the body: "token abc" shows that the request's own header
    // went along over the redirect.
    res.set_content("token " + req.get_header_value("Device-Token"), "text/plain");
  });
  // One that leaves it in clear text (a name no resolver answers, so only the rule can stop it
  // before the lookup) and one that leaves it over https.
  server.server.Get("/to-elsewhere", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("http://studio.invalid/secret", 307);
  });
  server.server.Get("/to-https", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("https://studio.invalid/secret");
  });
  server.Start();
  engine::ScopedLogCapture log;

  HttpResponse local = Fetch(Get(server.Url("/to-localhost"), {"Device-Token: abc"}));
  EXPECT_TRUE(local.ok()) << local.error;
  EXPECT_EQ(local.body, "token abc");

  // The query does not change which route answers; it only marks the second pass, which downloads
  // to a file. Both ways of receiving a body must refuse the hop with the same error.
  for (const char* path : {"/to-elsewhere", "/to-elsewhere?download"}) {
    HttpRequest request = Get(server.Url(path), {"Device-Token: abc"});
    if (std::string(path).ends_with("download")) request.downloadPath = dir / "video.mp4";
    HttpResponse refused = Fetch(request);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error,
              "redirect refused, plain http is allowed only to this machine: "
              "http://studio.invalid/secret");
    EXPECT_TRUE(refused.body.empty());
  }
  // The refused download made neither the target nor a temporary file.
  EXPECT_TRUE(FilesInDir().empty());
  // One line in the log for each of the two refusals, and the message names the URL that was
  // refused, not the one first asked for.
  EXPECT_EQ(log->Count("HTTP: redirect refused, plain http is allowed only to this machine: "
                       "http://studio.invalid/secret"),
            2u);

  // Over https the hop is allowed: it fails only because that host does not exist.
  HttpResponse secure = Fetch(server.Url("/to-https"));
  EXPECT_FALSE(secure.ok());
  EXPECT_EQ(secure.error.find("redirect refused"), std::string::npos) << secure.error;
}

// The first URL is held to the rule of the redirects: a catalogue that names a plain http video
// on another host gets nothing sent there, nor a file made. Names no resolver answers, and an
// address no one routes, so only the rule can stop them before the lookup or the connection.
TEST_F(HttpClientTest, APlainHttpUrlToAnotherHostIsRefusedBeforeAnythingIsSent) {
  server.server.Get("/video.mp4", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("video", "video/mp4");
  });
  server.Start();
  engine::ScopedLogCapture log;
  // Four spellings of the same case: a plain URL, the scheme in capitals, no scheme at all, and a
  // numeric address. The error quotes the URL just as it was given.
  for (const std::string url : {"http://studio.invalid/video.mp4", "HTTP://studio.invalid/v.mp4",
                                "studio.invalid/video.mp4", "http://192.0.2.1/video.mp4"}) {
    SCOPED_TRACE(url);
    HttpResponse refused = Fetch(Download(url, dir / "video.mp4"));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error, "refused, plain http is allowed only to this machine: " + url);
    EXPECT_TRUE(log->Contains("HTTP: refused, plain http is allowed only to this machine: " + url));
  }
  EXPECT_TRUE(FilesInDir().empty());
  // This machine by address and by name.
  const std::string port = std::to_string(server.port());
  // The counterpart of the refusals above: the same plain http scheme is accepted when the host is
  // this machine, so the rule goes by the host and not by the scheme alone.
  for (const std::string& url :
       {server.Url("/video.mp4"), "http://localhost:" + port + "/video.mp4"}) {
    SCOPED_TRACE(url);
    HttpResponse local = Fetch(url);
    EXPECT_TRUE(local.ok()) << local.error;
    EXPECT_EQ(local.body, "video");
  }
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOut) {
  server.server.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
    // Keeps the request open without a byte of answer for as long as Held() returns true, so the
    // client's own time limit has to end it.
    while (server.Held()) {
    }
    res.set_content("too late", "text/plain");
  });
  server.Start();

  HttpRequest request = Get(server.Url("/silent"));
  // Far below kPatience, so the client's limit ends the request long before the test's own wait
  // would.
  request.limits.totalTimeoutMs = 300;
  HttpResponse response = Fetch(request);
  EXPECT_FALSE(response.ok());
  EXPECT_NE(response.error.find("timed out"), std::string::npos) << response.error;
  // No status line ever came, so the status stays 0; a failure after an answer carries the code,
  // such as 404.
  EXPECT_EQ(response.status, 0);
}

// The server's certificate is self-signed: no trusted authority vouches for it.
TEST_F(HttpClientTest, HttpsRefusesACertificateNoAuthorityVouchesFor) {
  std::string tls = std::string(GAME_TEST_FIXTURE_DIR) + "/tls/";
  httplib::SSLServer secure((tls + "loopback_cert.pem").c_str(),
                            (tls + "loopback_key.pem").c_str());
  // Checked before the thread starts: an ASSERT returns from the test at once, and a thread still
  // joinable at that point would end the program when destroyed.
  ASSERT_TRUE(secure.is_valid());
  secure.Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"adduration":"1"})", "application/json");
  });
  // The port is bound before the thread starts, so it is known here; listen_after_bind then blocks
  // that thread until stop().
  int port = secure.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { secure.listen_after_bind(); });
  while (!secure.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  HttpResponse response = Fetch("https://127.0.0.1:" + std::to_string(port) + "/config.json");
  // The server is stopped and its thread joined before the checks, so the thread has ended
  // whatever they find. The response is already complete, as Fetch waits for it.
  secure.stop();
  serving.join();
  EXPECT_FALSE(response.ok());
  EXPECT_NE(response.error.find("certificate"), std::string::npos) << response.error;
  EXPECT_TRUE(response.body.empty());
}

TEST_F(HttpClientTest, OtherSchemesAreRefused) {
  // A real, readable file, so the file URL fails for its scheme and not because nothing is there.
  // The temporary stream closes it at the end of the statement.
  std::ofstream(dir / "secret.txt") << "secret";
  for (std::string url :
       {"file://" + (dir / "secret.txt").string(), std::string("ftp://127.0.0.1/"),
        std::string("gopher://127.0.0.1/"), std::string("dict://127.0.0.1/")}) {
    SCOPED_TRACE(url);
    HttpResponse response = Fetch(url);
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.status, 0);
    EXPECT_TRUE(response.body.empty());
    EXPECT_NE(response.error.find("not supported or disabled"), std::string::npos)
        << response.error;
  }
}

TEST_F(HttpClientTest, ConnectionRefusedIsAnError) {
  server.Start();
  // The server is started first so that the URL names a port that was really in use; after Stop
  // the connection has no listener.
  server.Stop();  // nothing listens at its port any more
  HttpResponse response = Fetch(server.Url("/"));
  EXPECT_FALSE(response.ok());
  EXPECT_EQ(response.status, 0);
  EXPECT_FALSE(response.error.empty());
}

TEST_F(HttpClientTest, RequestHeaderWithALineBreakIsRefused) {
  server.server.Get("/", [](const httplib::Request&, httplib::Response& res) {
    // The route would answer "ok", so a request that went out in spite of its header would leave
    // `error` empty and fail the test.
    res.set_content("ok", "text/plain");
  });
  server.Start();
  // Written out as it stands, the line break would end X-Name and make X-Injected a header of its
  // own.
  HttpResponse response = Fetch(Get(server.Url("/"), {"X-Name: a\r\nX-Injected: 1"}));
  EXPECT_EQ(response.error, "invalid request header");
}

TEST_F(HttpClientTest, DownloadCompleteIsRenamedIntoPlace) {
  std::string video(200'000, '\0');
  // 7 is odd, so i * 7 runs through all 256 byte values before it repeats. The file thus holds
  // zero bytes and line breaks, and a copy that treated it as text or stopped at a zero would
  // differ.
  for (size_t i = 0; i < video.size(); ++i) video[i] = char(i * 7);
  // A copy of its own: the server's thread reads it after this test knows it was served.
  server.server.Get("/video.mp4", [video](const httplib::Request&, httplib::Response& res) {
    res.set_content(video, "video/mp4");
  });
  server.Start();

  fs::path target = dir / "cache7.mp4";
  // A regular file already at the target is replaced by the finished download.
  std::ofstream(target) << "older video";
  HttpResponse response = Fetch(Download(server.Url("/video.mp4"), target));
  EXPECT_TRUE(response.ok()) << response.error;
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(ReadFile(target), video);
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"cache7.mp4"});  // no temporary file left
}

// A download is renamed only over a regular file: a FIFO, a folder or a link in its place fails
// it, and stays as it was.
TEST_F(HttpClientTest, ADownloadNeverReplacesAnythingButAFile) {
  server.server.Get("/video.mp4", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("video", "video/mp4");
  });
  server.Start();
  const fs::path target = dir / "cache7.mp4";
  for (const test::OddFile& c : test::OddFiles()) {
    SCOPED_TRACE(c.name);
    c.make(target);
    // symlink_status looks at the link itself; status would follow it and report the type of what
    // it points to.
    const fs::file_type type = fs::symlink_status(target).type();
    HttpResponse response = Fetch(Download(server.Url("/video.mp4"), target));
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.error,
              "cannot rename the download to " + target.string() + ": is not a regular file");
    // The odd file is still of its own kind, so the failed rename did not put the video in its
    // place.
    EXPECT_EQ(fs::symlink_status(target).type(), type);
    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"cache7.mp4"});  // no temporary file left
    // Clears the name for the next kind of file. remove_all also takes a folder with its contents,
    // and removes a link without following it.
    fs::remove_all(target);
  }
}

// What a run killed during downloads left goes at the next start; a download still running, and
// every other file, stays.
TEST_F(HttpClientTest, AbandonedPartialDownloadsAreRemoved) {
  // Only the first two must go: both end in ".part-" and six characters. The others have no such
  // ending, only one character after it, or more text behind it.
  for (const char* name : {"cache3.mp4.part-Ab3x9Q", "cache12.mp4.part-000000", "cache3.mp4",
                           "notes.part-1", "cache5.mp4.part-Ab3x9Q.keep"})
    std::ofstream(dir / name) << "bytes";
  // The ending fits, but this is a folder, and only files are removed.
  fs::create_directory(dir / "folder.part-Zz0000");
  std::string error;
  // `running` stays alive through the call below, so its temporary file belongs to a download in
  // progress and must be kept, though its name has the same form as the abandoned ones.
  auto running = services::DownloadFile::Create((dir / "cache4.mp4").string(), error);
  ASSERT_TRUE(running) << error;
  engine::ScopedLogCapture log;

  services::DownloadFile::RemoveAbandoned(dir.string());
  std::vector<std::string> left = FilesInDir();
  std::sort(left.begin(), left.end());
  // An ASSERT, since the lines below index into `left`. Seven entries were there, the running
  // download's included, and two go.
  ASSERT_EQ(left.size(), 5u);
  EXPECT_EQ(left[0], "cache3.mp4");
  // The end of the temporary name is chosen by DownloadFile, so only the part before it can be
  // compared.
  EXPECT_TRUE(left[1].starts_with("cache4.mp4.part-")) << left[1];
  EXPECT_EQ(left[2], "cache5.mp4.part-Ab3x9Q.keep");
  EXPECT_EQ(left[3], "folder.part-Zz0000");
  EXPECT_EQ(left[4], "notes.part-1");
  EXPECT_TRUE(log->Contains("HTTP: removed an unfinished download " +
                            (dir / "cache3.mp4.part-Ab3x9Q").string()));
  EXPECT_EQ(log->Count("removed an unfinished download"), 2u);
}

// A cut connection, an error status or a cancellation leaves no file and keeps an older one.
TEST_F(HttpClientTest, FailedDownloadLeavesNothingBehind) {
  server.server.Get("/cut.mp4", [](const httplib::Request&, httplib::Response& res) {
    // Announces 100,000 bytes, sends five pieces of 10,000 and gives up at offset 50,000. The
    // client has half of what was promised and must treat that as a failure, not as a short file.
    res.set_content_provider(100'000, "video/mp4",
                             [](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset >= 50'000) return false;  // hang up midway
                               std::string piece(10'000, 'v');
                               sink.write(piece.data(), piece.size());
                               return true;
                             });
  });
  server.server.Get("/missing.mp4",
                    [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  server.server.Get("/slow.mp4", [this](const httplib::Request&, httplib::Response& res) {
    // One byte at a time and no end while Held() returns true, so the download is still running
    // when it is cancelled.
    res.set_chunked_content_provider("video/mp4", [this](size_t, httplib::DataSink& sink) {
      sink.write("v", 1);
      return server.Held();
    });
  });
  server.Start();

  HttpResponse cut = Fetch(Download(server.Url("/cut.mp4"), dir / "cut.mp4"));
  EXPECT_FALSE(cut.ok());
  HttpResponse missing = Fetch(Download(server.Url("/missing.mp4"), dir / "missing.mp4"));
  EXPECT_EQ(missing.error, "HTTP 404");

  std::ofstream(dir / "slow.mp4") << "older video";
  std::promise<HttpResponse> done;
  std::promise<void> answered;
  HttpRequest slow = Download(server.Url("/slow.mp4"), dir / "slow.mp4");
  // Called once the status and headers are in. Waiting for it makes sure that Cancel meets a
  // download under way and not one still connecting; returning true lets the transfer go on.
  slow.onResponse = [&](long, const platform::HttpHeaders&) {
    answered.set_value();
    return true;
  };
  auto id = http.Send(slow, [&](const HttpResponse& r) { done.set_value(r); });
  ASSERT_EQ(answered.get_future().wait_for(kPatience), std::future_status::ready);
  http.Cancel(id);
  auto canceled = done.get_future();
  // A wait of zero seconds: Cancel must have run the completion callback before it returned, so
  // the caller need not wait for it afterwards.
  ASSERT_EQ(canceled.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_TRUE(canceled.get().canceled);

  // Checks all three failures at once: no cut.mp4, no missing.mp4 and no temporary file, only the
  // older slow.mp4.
  EXPECT_EQ(FilesInDir(), std::vector<std::string>{"slow.mp4"});
  EXPECT_EQ(ReadFile(dir / "slow.mp4"), "older video");
}

TEST_F(HttpClientTest, DownloadIntoMissingDirectoryFails) {
  // The server is not started in this test, so the expected message can come only from making the
  // file in a folder that does not exist.
  HttpResponse response = Fetch(Download(server.Url("/x"), dir / "no" / "such" / "file"));
  EXPECT_NE(response.error.find("cannot create a temporary file"), std::string::npos)
      << response.error;
}

TEST_F(HttpClientTest, StreamDeliversChunksAsTheyArriveAndCanBeRefused) {
  server.server.Get("/events", [this](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/event-stream",
                                     [this, n = 0](size_t, httplib::DataSink& sink) mutable {
                                       if (n < 3) {
                                         std::string piece = "piece" + std::to_string(n++) + ";";
                                         sink.write(piece.data(), piece.size());
                                       }
                                       return server.Held();
                                     });
  });
  server.Start();

  std::mutex mutex;
  std::string received;
  std::promise<void> thirdPiece;
  std::promise<HttpResponse> done;
  HttpRequest request = Get(server.Url("/events"));
  // Zero lifts a limit: with maxBodyBytes at 0 all 21 bytes still come in. A stream has no length
  // or end known beforehand, so neither limit would suit it.
  request.limits.totalTimeoutMs = 0;
  request.limits.maxBodyBytes = 0;
  long status = 0;
  request.onResponse = [&](long code, const platform::HttpHeaders&) {
    status = code;
    return true;
  };
  request.onData = [&](std::string_view chunk) {
    // Chunks need not match the pieces the server wrote, so they are gathered and compared as a
    // whole. The total only grows and equals the full text once, which matters because a second
    // set_value would throw.
    std::lock_guard lock(mutex);
    received.append(chunk);
    if (received == "piece0;piece1;piece2;") thirdPiece.set_value();
    // Each piece, such as "piece0;", has 7 characters: at 7 and 14 the stream goes on, at 21 this
    // returns false and the client ends the request.
    return received.size() < 21;  // refuses once all three are in
  };
  http.Send(request, [&](const HttpResponse& r) { done.set_value(r); });
  auto stream = done.get_future();
  ASSERT_EQ(thirdPiece.get_future().wait_for(kPatience), std::future_status::ready);
  ASSERT_EQ(stream.wait_for(kPatience), std::future_status::ready);
  HttpResponse response = stream.get();
  EXPECT_EQ(status, 200);
  // A refusal by onData ends as an error of its own, with the body empty because the chunks went
  // to the callback.
  EXPECT_EQ(response.error, "refused by the caller");
  EXPECT_TRUE(response.body.empty());
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsWhatIsRunning) {
  server.server.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
    while (server.Held()) {
    }
    res.set_content("late", "text/plain");
  });
  server.Start();

  // Declared outside the block so that it outlives the client, whose callbacks write to it.
  std::vector<HttpResponse> responses;
  {
    // A client of its own, since the fixture's one lives until after the test body. Its destructor
    // must run the callback of every request still open before it returns: the count is checked
    // right after the block, without a wait.
    CurlHttpClient client;
    for (int i = 0; i < 3; ++i) {
      client.Send(Get(server.Url("/silent")),
                  [&](const HttpResponse& r) { responses.push_back(r); });
    }
  }
  ASSERT_EQ(responses.size(), 3u);
  for (const auto& response : responses) EXPECT_TRUE(response.canceled);
}

TEST_F(HttpClientTest, ManyRequestsAtOnceAllComplete) {
  server.server.Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    // Each answer is the number from its own URL, so a lost, doubled or mixed-up response shows in
    // the final comparison.
    res.set_content(req.matches[1], "text/plain");
  });
  server.Start();

  constexpr int kCount = 8;  // within the test server's listen backlog
  std::mutex mutex;
  std::vector<std::string> bodies;
  std::promise<void> all;
  for (int i = 0; i < kCount; ++i) {
    http.Send(Get(server.Url("/n/" + std::to_string(i))), [&](const HttpResponse& r) {
      bool last;
      {
        // The push and the count are made under one lock, so exactly one callback sees the eighth
        // body and set_value runs once. It is called after the lock is released, so the test may
        // read `bodies` and leave without the mutex still being held.
        std::lock_guard lock(mutex);
        bodies.push_back(r.body);
        last = bodies.size() == kCount;
      }
      if (last) all.set_value();
    });
  }
  ASSERT_EQ(all.get_future().wait_for(kPatience), std::future_status::ready);
  // Requests may finish in any order. Sorting by number stays right if kCount ever passes 10,
  // where sorting as text would put "10" before "2". A failed request has an empty body, on which
  // stoi throws, and that fails the test too.
  std::sort(bodies.begin(), bodies.end(),
            [](const auto& a, const auto& b) { return std::stoi(a) < std::stoi(b); });
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(bodies[size_t(i)], std::to_string(i));
}

}  // namespace
