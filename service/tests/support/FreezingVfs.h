/*
 * Registers a copy of SQLite's default file system whose open files forward their calls to the
 * real file, with writes, truncations and syncs first passing a gate. SQLite calls open(), which
 * places the real file behind our own and hands out a shared method table; the gated entries wait
 * in waitUntilThawed() until set() allows them. SQLite's callbacks are plain functions, so they
 * find the object through self(), which holds one instance at a time. Connections using it must be
 * closed before it is destroyed, as their files point into its method table.
 */
#pragma once

#include <condition_variable>
#include <mutex>

#include <sqlite3.h>

namespace petrun::service::test {

/// A SQLite file system over the default one that can be frozen as a disk can: while frozen,
/// every write, sync or truncation of any file waits until thawed (or, frozen for syncs only,
/// every sync). It is the default file system of the process while it lives, so connections
/// opened meanwhile use it.
class FreezingVfs {
 public:
  enum class Freeze { None, Syncs, WritesAndSyncs };

  FreezingVfs() : real_(sqlite3_vfs_find(nullptr)) {
    self() = this;
    // The copy keeps the default's other functions, so deleting a file, for one, does not wait.
    vfs_ = *real_;
    vfs_.zName = "freezing";
    // SQLite allocates this many bytes per file: our header plus the real file's structure behind
    // it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pNext = nullptr;
    vfs_.xOpen = &open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  // Thaws first so that held threads can go on, and makes the real file system the default again
  // before ours leaves the list.
  ~FreezingVfs() {
    set(Freeze::None);
    sqlite3_vfs_register(real_, 1);
    sqlite3_vfs_unregister(&vfs_);
    self() = nullptr;
  }
  FreezingVfs(const FreezingVfs&) = delete;
  FreezingVfs& operator=(const FreezingVfs&) = delete;

  // A call already past the gate is not held back: the lock is not kept during the real write or
  // sync.
  void set(Freeze freeze) {
    {
      const std::lock_guard lock(mutex_);
      freeze_ = freeze;
    }
    // Writes and syncs share this condition, so all are woken and test again: going from
    // WritesAndSyncs to Syncs frees a write while a sync keeps waiting.
    thawed_.notify_all();
  }

 private:
  /// Our file: the real file's structure follows it in the same allocation.
  struct File {
    // Must stay the first member: SQLite's pointer to it is cast back to File.
    sqlite3_file base;
    sqlite3_file* real;
  };

  static FreezingVfs*& self() {
    static FreezingVfs* current = nullptr;
    return current;
  }
  static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
  static void waitUntilThawed(bool write) {
    FreezingVfs& vfs = *self();
    std::unique_lock lock(vfs.mutex_);
    // With Syncs set, a write (true) passes at once and a sync (false) waits; with WritesAndSyncs
    // both wait.
    vfs.thawed_.wait(lock, [&] {
      return vfs.freeze_ == Freeze::None || (write && vfs.freeze_ == Freeze::Syncs);
    });
  }

  static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    FreezingVfs& self = *FreezingVfs::self();
    File* ours = reinterpret_cast<File*>(file);
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    const int result = self.real_->xOpen(self.real_, name, ours->real, flags, outFlags);
    // Null methods tell SQLite there is nothing to close. If the real open failed but set its
    // methods, ours are set too, so that SQLite's xClose reaches the real file.
    if (ours->real->pMethods == nullptr) {
      ours->base.pMethods = nullptr;
      return result;
    }
    // Connections on several threads may open files at once, so the table is filled only once. It
    // suits later files too, because its functions look up the real methods of the file they are
    // given.
    std::call_once(self.methodsMade_, [&] { self.makeMethods(*ours->real->pMethods); });
    ours->base.pMethods = &self.methods_;
    return result;
  }

  /// Our methods: the real file's, with writes, truncations and syncs waiting while frozen.
  void makeMethods(const sqlite3_io_methods& realMethods) {
    FreezingVfs& self = *this;
    self.methods_ = realMethods;
    self.methods_.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
    self.methods_.xRead = [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
      return real(f)->pMethods->xRead(real(f), data, amount, offset);
    };
    self.methods_.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
      waitUntilThawed(true);
      return real(f)->pMethods->xWrite(real(f), data, amount, offset);
    };
    self.methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      waitUntilThawed(true);
      return real(f)->pMethods->xTruncate(real(f), size);
    };
    self.methods_.xSync = [](sqlite3_file* f, int flags) {
      waitUntilThawed(false);
      return real(f)->pMethods->xSync(real(f), flags);
    };
    self.methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); };
    self.methods_.xLock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); };
    self.methods_.xUnlock = [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); };
    self.methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return real(f)->pMethods->xCheckReservedLock(real(f), out);
    };
    self.methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return real(f)->pMethods->xFileControl(real(f), op, arg);
    };
    self.methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
    self.methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return real(f)->pMethods->xDeviceCharacteristics(real(f));
    };
    self.methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
      return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
    };
    self.methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    };
    self.methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
    self.methods_.xShmUnmap = [](sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); };
    // No memory-mapped reads or writes: every write goes through xWrite.
    self.methods_.iVersion = 2;
    // SQLite looks at these two from version 3 on; version 2 still has the xShm methods that
    // write-ahead logging needs.
    self.methods_.xFetch = nullptr;
    self.methods_.xUnfetch = nullptr;
  }

  sqlite3_vfs* real_;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  std::once_flag methodsMade_;
  std::mutex mutex_;
  std::condition_variable thawed_;
  Freeze freeze_ = Freeze::None;
};

}  // namespace petrun::service::test
