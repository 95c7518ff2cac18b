#pragma once
// Another connection on a database file, on a thread of its own, that holds a lock on it
// as another process would: a write transaction (BEGIN IMMEDIATE) or a read transaction
// (a read inside BEGIN), from its making until LetGo or the end of its hold, whichever
// comes first. Its end lets go and waits for the thread.

#include <sqlite3.h>

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace TestSupport {

enum class HolderKind { Writer, Reader };

inline const char* HolderName(HolderKind kind) { return kind == HolderKind::Writer ? "writer" : "reader"; }

class LockHolder {
 public:
  // Returns once the lock is held, or could not be taken (Held() false).
  LockHolder(const QString& path, HolderKind kind, std::chrono::milliseconds hold = std::chrono::seconds(5)) {
    std::promise<bool> taken;
    std::future<bool> held = taken.get_future();
    mGone = mDone.get_future().share();
    mThread = std::thread([this, file = path.toStdString(), kind, hold, &taken] {
      sqlite3* db = nullptr;
      const char* begin = kind == HolderKind::Writer ? "BEGIN IMMEDIATE" : "BEGIN; SELECT count(*) FROM sqlite_master";
      const bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                      sqlite3_exec(db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
      taken.set_value(ok);
      {
        std::unique_lock<std::mutex> lock(mMutex);
        mWake.wait_for(lock, hold, [this] { return mStop; });
      }
      mLetGo = true;  // before the lock goes: Holding() never claims more than is held
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      mDone.set_value();
    });
    mHeld = held.get();
  }
  ~LockHolder() {
    LetGo();
    mThread.join();
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool Held() const { return mHeld; }
  // True while the lock is held still.
  bool Holding() const { return mHeld && !mLetGo; }
  // Lets go at once; returns when the lock is gone.
  void LetGo() {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mStop = true;
    }
    mWake.notify_all();
    mGone.wait();
  }

 private:
  std::mutex mMutex;
  std::condition_variable mWake;
  bool mStop = false;
  bool mHeld = false;
  std::atomic<bool> mLetGo{false};
  std::promise<void> mDone;
  std::shared_future<void> mGone;
  std::thread mThread;  // last: it starts once the rest is made
};

}  // namespace TestSupport
