#pragma once
// What the cross-promotion tests share: small MP4 files made with the ffmpeg command, a loopback
// server of videos that can hold or cut off a response, and a run of the controller against it
// with the desktop HTTP client, files and a SQLite preference store in a fresh folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "backends/desktop/http/curl_http_client.h"
#include "desktop/http_loopback_server.h"
#include "engine/assets/assets.h"
#include "engine/assets/templates.h"
#include "engine/core/devices.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/storage/prefs.h"
#include "engine/ui/ui_components.h"
#include "engine/video/video_components.h"
#include "game/crosspromo/crosspromo_components.h"
#include "services/files/confined_files.h"
#include "services/files/xdg_paths.h"

namespace crosstest {

namespace fs = std::filesystem;

// A fresh folder for one test, removed afterwards.
inline fs::path FreshFolder(const std::string& name) {
  static std::atomic<int> counter{0};
  fs::path dir = fs::temp_directory_path() /
                 (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Encodes `seconds` of one colour as an MP4; "" when the ffmpeg command is missing.
inline std::string MakeVideo(const fs::path& file, const std::string& color, double seconds = 0.4,
                             const std::string& size = "64x48") {
  std::string cmd = "ffmpeg -loglevel error -y -f lavfi -i color=c=" + color + ":size=" + size +
                    ":rate=10 -t " + std::to_string(seconds) +
                    " -c:v mpeg4 -pix_fmt yuv420p -f mp4 '" + file.string() + "'";
  return std::system(cmd.c_str()) == 0 ? file.string() : "";
}

// An H.264 MP4 whose header is sound (it opens, with its size) but whose pictures are zeros, so
// no picture decodes; "" when the ffmpeg command cannot make one.
inline std::string MakeUndecodableVideo(const fs::path& file) {
  std::string cmd =
      "ffmpeg -loglevel error -y -f lavfi -i color=c=red:size=64x48:rate=10 -t 0.5 "
      "-c:v libx264 -pix_fmt yuv420p -f mp4 '" +
      file.string() + "'";
  if (std::system(cmd.c_str()) != 0) return "";
  std::string bytes = ReadFile(file);
  size_t box = bytes.find("mdat");
  if (box == std::string::npos || box < 4) return "";
  size_t size = 0;
  for (size_t i = box - 4; i < box; ++i) size = size << 8 | static_cast<unsigned char>(bytes[i]);
  if (size < 8 || box - 4 + size > bytes.size()) return "";
  std::fill(bytes.begin() + box + 4, bytes.begin() + (box - 4 + size), '\0');
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  return file.string();
}

// Serves GET /v/<name>. A held name makes its requests wait until released; a cut-off name
// sends half of its bytes and closes the connection; an unknown name answers 404.
class VideoServer {
 public:
  VideoServer() {
    server.server.Get(R"(/v/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::string name = req.matches[1];
      {
        std::lock_guard lock(mutex_);
        ++requests_[name];
        ++waiting_;
      }
      while (IsHeld(name) && server.Held()) {
      }
      std::string bytes;
      bool cut = false, known = false;
      {
        std::lock_guard lock(mutex_);
        --waiting_;
        auto it = videos_.find(name);
        known = it != videos_.end();
        if (known) bytes = it->second;
        cut = cutOff_.count(name) > 0;
      }
      if (!known) {
        res.status = 404;
        res.set_content("not here", "text/plain");
        return;
      }
      if (!cut) {
        res.set_content(bytes, "video/mp4");
        return;
      }
      res.set_content_provider(bytes.size(), "video/mp4",
                               [bytes](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset > 0) return false;  // the connection drops here
                                 sink.write(bytes.data(), bytes.size() / 2);
                                 return true;
                               });
    });
    server.Start();
  }
  // The handlers read the maps below: stop the server's thread before they go.
  ~VideoServer() { server.Stop(); }

  void Serve(const std::string& name, std::string bytes) {
    std::lock_guard lock(mutex_);
    videos_[name] = std::move(bytes);
  }
  void Hold(const std::string& name) {
    std::lock_guard lock(mutex_);
    held_.insert(name);
  }
  void Release(const std::string& name) {
    std::lock_guard lock(mutex_);
    held_.erase(name);
  }
  void CutOff(const std::string& name) {
    std::lock_guard lock(mutex_);
    cutOff_.insert(name);
  }
  int Requests(const std::string& name) {
    std::lock_guard lock(mutex_);
    return requests_[name];
  }
  int TotalRequests() {
    std::lock_guard lock(mutex_);
    int total = 0;
    for (auto& [name, count] : requests_) total += count;
    return total;
  }
  int Waiting() {
    std::lock_guard lock(mutex_);
    return waiting_;
  }
  std::string Url(const std::string& name) const { return server.Url("/v/" + name); }

  test::LoopbackServer server;

 private:
  bool IsHeld(const std::string& name) {
    std::lock_guard lock(mutex_);
    return held_.count(name) > 0;
  }

  std::mutex mutex_;
  std::map<std::string, std::string> videos_;
  std::set<std::string> held_, cutOff_;
  std::map<std::string, int> requests_;
  int waiting_ = 0;
};

// The devices of one run: the desktop HTTP client, the game's folders under `root` and its files.
inline void InstallDesktopDevices(engine::World& world, const fs::path& root) {
  auto& devices = world.Service<engine::Devices>();
  devices.Set<platform::HttpClient>(std::make_shared<backends::desktop::CurlHttpClient>());
  auto paths = std::make_shared<services::XdgPaths>(services::XdgPaths::Under(root));
  devices.Set<platform::Paths>(paths);
  devices.Set<platform::Files>(std::make_shared<services::ConfinedFiles>(paths));
}

// The game's assets and the component types its cross-promotion templates name.
inline void UseGameAssets(engine::World& world) {
  world.Service<engine::Assets>().SetRoot(GAME_TEST_ASSET_DIR);
  auto& registry = world.Service<engine::Templates>().registry();
  engine::RegisterUiComponents(registry);
  engine::RegisterRenderComponents(registry);
  engine::RegisterVideoComponents(registry);
  game::RegisterCrossPromoComponents(registry);
}

// Runs fixed-step frames until `done`, giving the network worker real time between them.
inline bool RunUntil(engine::World& world, const std::function<bool()>& done,
                     int maxFrames = 3000) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    world.Frame(1 / 60.f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

}  // namespace crosstest
