#pragma once
// PictureWorkers: a small pool of threads that decode and rasterise pictures into SDL surfaces
// ahead of their use, so that the main thread only uploads them as textures. Jobs are known by
// the device's cache key; Take hands over a job's surface, waiting for it if it is being made,
// or making it on the calling thread if no worker has started it yet. A new rasterisation is
// written to the disk cache from the one surface the rasteriser made: before it is handed over
// (a picture taken meanwhile is a converted copy of it), or, while other jobs wait, after them,
// once nothing is queued (writing a PNG takes as long as making the picture, and only a picture
// made again later reads it). With no threads but a way to post steps (the browser's event loop),
// the jobs are made on the calling thread, one a step in the order the threads would take them,
// and storing a new rasterisation is a step of its own. With neither nothing is queued, and every
// picture is made when it is first drawn.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SDL_Surface;

namespace backends::sdl {

class PictureDiskCache;

class PictureWorkers {
 public:
  // Runs a step later on the calling thread, never inside the call that posts it.
  using Post = std::function<void(std::function<void()>)>;

  // Pictures come through `cache` when given (it must outlive the workers). `post` is used only
  // without threads: each step it runs makes one job.
  PictureWorkers(int threads, const PictureDiskCache* cache, Post post = {});
  // Waits for the jobs being made and stores what was made, drops the jobs not started.
  ~PictureWorkers();
  PictureWorkers(const PictureWorkers&) = delete;
  PictureWorkers& operator=(const PictureWorkers&) = delete;

  // Queues the picture unless it is queued, being made or made already (or nothing makes pictures
  // ahead); `first`: before those queued (needed within a few frames), and moved there if queued.
  void Request(const std::string& key, const std::string& file, int widthPx, int heightPx,
               bool first = false);
  bool Has(const std::string& key) const;
  // Requested and made: Take would hand it over without waiting for a worker.
  bool Made(const std::string& key) const;
  // Pictures are made ahead, on threads or in posted steps, rather than when they are taken.
  bool ahead() const { return !threads_.empty() || post_; }
  // The surface of a requested job (the caller frees it), nullptr with `error` when it failed;
  // `found` false when the key was never requested (or was taken already).
  SDL_Surface* Take(const std::string& key, bool& found, std::string& error);
  size_t unmade() const;  // jobs queued or being made

  struct Finished {
    std::string key, file, error;
    SDL_Surface* surface = nullptr;  // the caller frees it; nullptr: failed with `error`
  };
  // Up to `most` jobs that are done, handed over (oldest first).
  std::vector<Finished> TakeDone(size_t most);
  // Frees a surface on a worker thread (at once with no threads): unmapping a large one's memory
  // would hold up the frame it is freed in (docs/performance.md).
  void Dispose(SDL_Surface* surface);

 private:
  struct Job {
    std::string file;
    int width = 0, height = 0;
    // Storing: `surface` is a new rasterisation, as made, being written to the disk cache.
    enum class State { Queued, Making, Storing, Done } state = State::Queued;
    SDL_Surface* surface = nullptr;
    std::string error;
    bool taken = false;  // taken while storing: dropped once stored
  };
  // A rasterisation handed over before it was stored, kept as made until it is.
  struct Unstored {
    std::string entry;
    SDL_Surface* surface = nullptr;
    size_t bytes = 0;
  };
  // The most the rasterisations kept for storing later may hold; beyond it a job stores its own
  // before it is handed over.
  static constexpr size_t kMostUnstoredBytes = size_t{8} << 20;

  void Run();
  // Posted steps: one is posted while there is work and none is waiting to run.
  void PostStep();
  void Step();
  // Stores one kept rasterisation (the lock is held when called and when it returns).
  void StoreUnstored(std::unique_lock<std::mutex>& lock);
  // Makes the job's surface, reading it from the disk cache when it is there. With `store`, a
  // new rasterisation is left as made and true returned, with the cache entry to store it as.
  bool Make(Job& job, bool store, std::string& entry) const;

  mutable std::mutex mutex_;
  std::condition_variable work_, done_;
  std::map<std::string, Job> jobs_;
  std::deque<std::string> queue_;
  std::deque<std::string> done_order_;  // keys of done jobs, oldest first (some taken since)
  std::vector<SDL_Surface*> disposed_;  // to be freed
  std::deque<Unstored> unstored_;
  size_t unstoredBytes_ = 0;
  bool stopping_ = false;
  const PictureDiskCache* cache_;
  Post post_;
  bool stepPosted_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a posted step outliving us
  std::vector<std::thread> threads_;
};

}  // namespace backends::sdl
