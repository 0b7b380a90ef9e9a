/*
 * Makes pictures ahead of their use, either on worker threads or, without threads, in small steps
 * handed to post_. Request queues a job under its key; Run or Step makes it, and Take or TakeDone
 * hands over the surface and forgets the job. A freshly rasterised SVG must also reach the disk
 * cache, either at once (state Storing) or later through unstored_. The job map and the lists are
 * guarded by mutex_, which the worker threads release while they decode, convert, write or free.
 */
#include "backends/sdl/picture_workers.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "backends/sdl/picture_disk_cache.h"
#include "backends/sdl/picture_loader.h"

namespace backends::sdl {

// With threads, post_ is left empty, so later tests of post_ tell the two ways of working apart.
PictureWorkers::PictureWorkers(int threads, const PictureDiskCache* cache, Post post)
    : cache_(cache), post_(threads > 0 ? Post{} : std::move(post)) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

PictureWorkers::~PictureWorkers() {
  {
    // Set under the lock, so that a worker about to sleep cannot check the old value and then miss
    // the notification.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& t : threads_) t.join();
  // Worker threads store what is left before they return; in steps nobody else would, so it is
  // done here. Jobs still queued are dropped in both cases.
  if (post_) {
    std::unique_lock lock(mutex_);
    while (!unstored_.empty()) StoreUnstored(lock);
  }
  // The threads are joined by now, so nothing else touches the lists and no lock is needed.
  for (auto& [key, job] : jobs_)
    if (job.surface) SDL_FreeSurface(job.surface);
  for (SDL_Surface* s : disposed_) SDL_FreeSurface(s);
  for (Unstored& u : unstored_) SDL_FreeSurface(u.surface);
}

void PictureWorkers::Dispose(SDL_Surface* surface) {
  if (!surface) return;
  // Only the worker threads empty disposed_, so without them the surface is freed at once.
  if (threads_.empty()) {
    SDL_FreeSurface(surface);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    disposed_.push_back(surface);
  }
  work_.notify_one();
}

void PictureWorkers::Request(const std::string& key, const std::string& file, int widthPx,
                             int heightPx, bool first) {
  if (!ahead()) return;  // nobody would make it ahead: it is made when it is drawn
  {
    std::lock_guard lock(mutex_);
    if (auto it = jobs_.find(key); it != jobs_.end()) {
      // A repeated request adds no second job; at most it moves one that nobody has started to the
      // front.
      if (first && it->second.state == Job::State::Queued) {
        std::erase(queue_, key);
        queue_.push_front(key);
      }
      return;
    }
    Job& job = jobs_[key];
    job.file = file;
    job.width = widthPx;
    job.height = heightPx;
    if (first)
      queue_.push_front(key);
    else
      queue_.push_back(key);
  }
  if (post_)
    PostStep();
  else
    work_.notify_one();
}

void PictureWorkers::PostStep() {
  // At most one step is pending at a time. Step clears the flag before it works, so that it can
  // post its successor.
  if (stepPosted_) return;
  stepPosted_ = true;
  // The callback may run after this object is gone. The weak pointer then no longer locks, and
  // Step is not called.
  post_([this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.lock()) Step();
  });
}

// Does one piece of work, a picture or a store, and posts another step if more is left, so that
// the caller's loop gets to run in between.
void PictureWorkers::Step() {
  stepPosted_ = false;
  std::unique_lock lock(mutex_);
  // As a thread takes them: the queued jobs first, then storing what they made, unless what
  // waits to be stored holds too much already.
  if (!unstored_.empty() && (queue_.empty() || unstoredBytes_ > kMostUnstoredBytes)) {
    StoreUnstored(lock);
  } else if (!queue_.empty()) {
    std::string key = std::move(queue_.front());
    queue_.pop_front();
    Job& job = jobs_.at(key);
    std::string entry;
    if (Make(job, true, entry)) {
      // An ARGB copy is handed over; the picture as made is stored in a step of its own.
      SDL_Surface* made = job.surface;
      job.surface = SDL_ConvertSurfaceFormat(made, SDL_PIXELFORMAT_ARGB8888, 0);
      if (!job.surface) job.error = SDL_GetError();
      // The memory held while it waits: a 256 x 256 picture at 4 bytes a pixel has a pitch of 1024
      // and counts 262144 bytes.
      const size_t bytes = size_t(made->pitch) * size_t(made->h);
      unstored_.push_back({entry, made, bytes});
      unstoredBytes_ += bytes;
    }
    job.state = Job::State::Done;
    done_order_.push_back(key);
  }
  if (!queue_.empty() || !unstored_.empty()) PostStep();
}

bool PictureWorkers::Has(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return jobs_.count(key) > 0;
}

// Storing counts as made, since Take can copy the picture then without waiting for the write.
bool PictureWorkers::Made(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = jobs_.find(key);
  return it != jobs_.end() && it->second.state != Job::State::Queued &&
         it->second.state != Job::State::Making;
}

size_t PictureWorkers::unmade() const {
  std::lock_guard lock(mutex_);
  return size_t(std::count_if(jobs_.begin(), jobs_.end(), [](const auto& job) {
    return job.second.state == Job::State::Queued || job.second.state == Job::State::Making;
  }));
}

// True means that job.surface is a new picture in the rasteriser's own format, which the caller
// must still store under entry and convert. False means that it needs no more work: it is ARGB
// already, or nullptr after a failure.
bool PictureWorkers::Make(Job& job, bool store, std::string& entry) const {
  if (!cache_ || !IsSvgFile(job.file)) {
    job.surface = LoadPictureSurface(job.file, job.width, job.height, job.error);
    return false;
  }
  std::filesystem::path path = cache_->EntryFor(job.file, job.width, job.height);
  job.surface = cache_->Read(path);
  if (job.surface) return false;
  if (!store || path.empty()) {
    job.surface = LoadPictureSurface(job.file, job.width, job.height, job.error);
    return false;
  }
  job.surface = MakePictureSurface(job.file, job.width, job.height, job.error);
  entry = path.string();
  return job.surface != nullptr;
}

// The caller owns the surface returned. nullptr with found true means that the picture could not
// be made, with the reason in error.
SDL_Surface* PictureWorkers::Take(const std::string& key, bool& found, std::string& error) {
  std::unique_lock lock(mutex_);
  auto it = jobs_.find(key);
  found = it != jobs_.end();
  if (!found) return nullptr;
  Job* job = &it->second;
  if (job->state == Job::State::Queued) {
    // Nobody has started it: making it here is quicker than waiting for a worker.
    std::erase(queue_, key);
    job->state = Job::State::Making;
    // A copy is worked on, so that the lock can be released while the picture is made. The job has
    // left the queue, so no worker picks it up meanwhile.
    Job mine = *job;
    lock.unlock();
    std::string unused;
    Make(mine, false, unused);
    lock.lock();
    it = jobs_.find(key);
    it->second.surface = mine.surface;
    it->second.error = mine.error;
    it->second.state = Job::State::Done;
    job = &it->second;
  }
  // Blocks only while a worker is making the picture. In steps a job goes from Queued to Done
  // within one Step, so there is nothing to wait for.
  done_.wait(lock,
             [&] { return job->state == Job::State::Done || job->state == Job::State::Storing; });
  if (job->state == Job::State::Storing) {
    // Made, and being written to the disk cache: a converted copy now, rather than waiting. Only
    // its pixels are read, as the writer reads them; the surface itself stays the worker's.
    const SDL_Surface* made = job->surface;
    // The lock is held throughout the copy. The worker needs it before it can free or convert the
    // surface, so the pixels stay valid here.
    SDL_Surface* copy =
        SDL_CreateRGBSurfaceWithFormat(0, made->w, made->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (copy && SDL_ConvertPixels(made->w, made->h, made->format->format, made->pixels, made->pitch,
                                  SDL_PIXELFORMAT_ARGB8888, copy->pixels, copy->pitch) != 0) {
      SDL_FreeSurface(copy);
      copy = nullptr;
    }
    if (!copy) error = SDL_GetError();
    // The job stays in the map until the write ends; the worker then sees this flag, frees the
    // surface and erases the job.
    job->taken = true;
    return copy;
  }
  SDL_Surface* surface = job->surface;
  error = job->error;
  // The key may remain in done_order_, where TakeDone skips it.
  jobs_.erase(key);
  return surface;
}

std::vector<PictureWorkers::Finished> PictureWorkers::TakeDone(size_t most) {
  std::vector<Finished> out;
  std::lock_guard lock(mutex_);
  while (out.size() < most && !done_order_.empty()) {
    std::string key = std::move(done_order_.front());
    done_order_.pop_front();
    auto it = jobs_.find(key);
    // The key may also have been requested again since, in which case its new job is left alone
    // until it is done.
    if (it == jobs_.end() || it->second.state != Job::State::Done) continue;  // taken already
    out.push_back({key, it->second.file, it->second.error, it->second.surface});
    jobs_.erase(it);
  }
  return out;
}

void PictureWorkers::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // What wakes a worker is served in this order: stopping, freeing disposed surfaces, making
    // queued pictures, and storing only when nothing is queued.
    work_.wait(lock, [&] {
      return stopping_ || !queue_.empty() || !disposed_.empty() || !unstored_.empty();
    });
    if (stopping_) {
      while (!unstored_.empty()) StoreUnstored(lock);
      return;
    }
    if (!disposed_.empty()) {
      // The whole list is taken over, so that the surfaces can be freed without the lock.
      std::vector<SDL_Surface*> surfaces = std::exchange(disposed_, {});
      lock.unlock();
      for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
      lock.lock();
      continue;
    }
    if (queue_.empty()) {
      StoreUnstored(lock);
      continue;
    }
    std::string key = std::move(queue_.front());
    queue_.pop_front();
    Job& job = jobs_.at(key);
    job.state = Job::State::Making;
    // Make fills in this copy without the lock; the shared job is updated only once the lock is
    // held again.
    Job mine = job;
    lock.unlock();
    std::string entry;
    bool store = Make(mine, true, entry);
    lock.lock();
    // std::map keeps its elements in place; only Take erases jobs that are done, and only this
    // thread the ones it is storing.
    job.surface = mine.surface;
    job.error = std::move(mine.error);
    const size_t bytes = store ? size_t(mine.surface->pitch) * size_t(mine.surface->h) : 0;
    // Storing is put off only while other jobs wait and the held pictures stay within the limit.
    // Otherwise this worker writes the picture itself, which bounds the memory they take.
    if (store && !queue_.empty() && unstoredBytes_ + bytes <= kMostUnstoredBytes) {
      // Others wait: an ARGB copy is handed over now, the picture as made stored later.
      job.state = Job::State::Making;
      lock.unlock();
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(mine.surface, SDL_PIXELFORMAT_ARGB8888, 0);
      lock.lock();
      job.surface = argb;
      if (!argb) job.error = SDL_GetError();
      // The original now belongs to unstored_ and the job keeps only its converted copy, so each
      // is freed on its own.
      unstored_.push_back({entry, mine.surface, bytes});
      unstoredBytes_ += bytes;
    } else if (store) {
      job.state = Job::State::Storing;
      done_.notify_all();  // whoever waits for it takes a copy
      lock.unlock();
      cache_->Store(entry, job.surface);  // Take only reads it meanwhile
      lock.lock();
      if (job.taken) {
        SDL_FreeSurface(job.surface);
        // The picture was handed out as a copy already, so its key does not go into done_order_.
        jobs_.erase(key);
        continue;
      }
      // AsArgb may free the surface while the lock is released. Back in Making, a Take that
      // arrives now waits for the result instead of copying from it.
      job.state = Job::State::Making;
      lock.unlock();
      SDL_Surface* argb = AsArgb(job.surface);
      lock.lock();
      job.surface = argb;
      if (!argb) job.error = SDL_GetError();
    }
    job.state = Job::State::Done;
    done_order_.push_back(key);
    done_.notify_all();
  }
}

// The caller holds the lock and has checked that the list is not empty. The picture is taken off
// the list before the lock is released, so no two threads store the same one. Other threads may
// change the lists during the write, so callers must look at them again afterwards.
void PictureWorkers::StoreUnstored(std::unique_lock<std::mutex>& lock) {
  Unstored u = std::move(unstored_.front());
  unstored_.pop_front();
  unstoredBytes_ -= u.bytes;
  lock.unlock();
  cache_->Store(u.entry, u.surface);
  SDL_FreeSurface(u.surface);
  lock.lock();
}

}  // namespace backends::sdl
