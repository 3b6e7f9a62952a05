#include "core/data/shape/KyShpFileHooks.h"

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// A file behind shapelib's hooks. Files opened for reading keep their own
// read-ahead window: shapelib seeks before every record, and a stdio stream
// would drop its buffer and call the kernel on each seek. Files opened for
// writing are plain stdio streams.
struct HookFile {
  FILE* fp = nullptr;  // writing
  std::string path;    // writing: the name it was opened under
  bool writeFailed = false;
  int fd = -1;         // reading
  std::uint64_t size = 0;
  std::uint64_t pos = 0;
  std::vector<unsigned char> window;
  std::uint64_t windowStart = 0;
  std::size_t windowLength = 0;
  std::size_t readAhead = 0;  // bytes the next refill reads at least
};

constexpr std::size_t kWindowSize = 256 * 1024;  // the most read ahead
constexpr std::size_t kJumpReadAhead = 4096;     // read ahead after a jump

bool EqualsIgnoringAsciiCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return false;
  }
  return *a == *b;
}

bool IsReadOnlyAccess(const char* access) { return access && access[0] == 'r' && !std::strchr(access, '+'); }

HookFile* Of(SAFile file) { return reinterpret_cast<HookFile*>(file); }

HookFile* OpenForReading(const char* name) {
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  auto* f = new HookFile;
  f->fd = fd;
  f->size = static_cast<std::uint64_t>(st.st_size);
  return f;
}

SAFile OpenFile(const char* name, const char* access) {
  HookFile* f = nullptr;
  if (IsReadOnlyAccess(access)) {
    f = OpenForReading(name);
    if (!f) {
      std::string found = KyShpFileHooks::FindIgnoringCase(name);
      if (!found.empty()) f = OpenForReading(found.c_str());
    }
  } else if (FILE* fp = std::fopen(name, access)) {
    f = new HookFile;
    f->fp = fp;
    f->path = name;
  }
  return reinterpret_cast<SAFile>(f);
}

// Moves the window to start at at, with need bytes (at most kWindowSize) or
// more; false when the file ends there. Reading on from the window doubles the
// read-ahead, a jump elsewhere drops it: a full scan reads large blocks, while
// loading scattered records (a zoomed-in draw, a hit test) reads little for each.
bool FillWindow(HookFile* f, std::uint64_t at, std::size_t need) {
  const bool onward = at >= f->windowStart && at <= f->windowStart + f->windowLength;
  f->readAhead = onward ? std::min(kWindowSize, std::max(kJumpReadAhead, 2 * f->readAhead)) : kJumpReadAhead;
  f->window.resize(kWindowSize);
  const std::size_t length = std::max(need, f->readAhead);
  const ssize_t n = ::pread(f->fd, f->window.data(), length, static_cast<off_t>(at));
  if (n <= 0) {
    f->windowLength = 0;
    return false;
  }
  f->windowStart = at;
  f->windowLength = static_cast<std::size_t>(n);
  return true;
}

bool InWindow(const HookFile* f, std::uint64_t at, std::size_t length) {
  return at >= f->windowStart && at - f->windowStart <= f->windowLength &&
         length <= f->windowLength - (at - f->windowStart);
}

SAOffset ReadFile(void* p, SAOffset size, SAOffset nmemb, SAFile file) {
  HookFile* f = Of(file);
  if (f->fp) return std::fread(p, size, nmemb, f->fp);
  if (size == 0 || nmemb == 0) return 0;
  if (nmemb > SIZE_MAX / size) return 0;
  const std::size_t wanted = size * nmemb;
  auto* out = static_cast<unsigned char*>(p);
  std::size_t done = 0;
  while (done < wanted) {
    const std::uint64_t at = f->pos + done;
    if (at >= f->windowStart && at < f->windowStart + f->windowLength) {
      const std::size_t offset = static_cast<std::size_t>(at - f->windowStart);
      const std::size_t n = std::min(wanted - done, f->windowLength - offset);
      std::memcpy(out + done, f->window.data() + offset, n);
      done += n;
      continue;
    }
    if (wanted - done >= kWindowSize) {
      // A large read goes straight to the caller's memory.
      const ssize_t n = ::pread(f->fd, out + done, wanted - done, static_cast<off_t>(at));
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (!FillWindow(f, at, wanted - done)) break;
  }
  f->pos += done;
  return done / size;
}

SAOffset WriteFile(void* p, SAOffset size, SAOffset nmemb, SAFile file) {
  HookFile* f = Of(file);
  if (size == 0 || nmemb == 0) return 0;  // shapelib writes empty field lists from a null pointer
  if (!f->fp) return 0;
  const SAOffset n = std::fwrite(p, size, nmemb, f->fp);
  if (n != nmemb) f->writeFailed = true;
  return n;
}

// Names of written files whose writing failed somewhere, until asked
// (shapelib's close reports nothing).
std::mutex g_failedMutex;
std::set<std::string> g_failedWrites;

SAOffset SeekFile(SAFile file, SAOffset offset, int whence) {
  HookFile* f = Of(file);
  if (f->fp) {
    const int r = std::fseek(f->fp, static_cast<long>(offset), whence);
    if (r != 0) f->writeFailed = true;
    return static_cast<SAOffset>(r);
  }
  std::uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : f->size;
  f->pos = base + offset;
  return 0;
}

SAOffset TellFile(SAFile file) {
  HookFile* f = Of(file);
  return f->fp ? static_cast<SAOffset>(std::ftell(f->fp)) : static_cast<SAOffset>(f->pos);
}

int FlushFile(SAFile file) {
  HookFile* f = Of(file);
  if (!f->fp) return 0;
  const int r = std::fflush(f->fp);
  if (r != 0) f->writeFailed = true;
  return r;
}

int CloseFile(SAFile file) {
  HookFile* f = Of(file);
  int result;
  if (f->fp) {
    // A written file is on the disk, every byte, or its writing failed: the
    // last buffer and the disk's own are flushed here, where a full disk shows.
    const bool flushed = std::fflush(f->fp) == 0 && ::fsync(::fileno(f->fp)) == 0;
    result = std::fclose(f->fp);
    if (!flushed || result != 0) f->writeFailed = true;
    if (f->writeFailed) {
      std::lock_guard<std::mutex> lock(g_failedMutex);
      g_failedWrites.insert(f->path);
    }
  } else {
    result = ::close(f->fd);
  }
  delete f;
  return result;
}

void IgnoreError(const char*) {}

double AtofInCLocale(const char* text) {
  static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return cLocale ? strtod_l(text, nullptr, cLocale) : std::strtod(text, nullptr);
}

SAHooks MakeHooks() {
  SAHooks hooks;
  SASetupDefaultHooks(&hooks);  // keeps Remove
  hooks.FOpen = OpenFile;
  hooks.FRead = ReadFile;
  hooks.FWrite = WriteFile;
  hooks.FSeek = SeekFile;
  hooks.FTell = TellFile;
  hooks.FFlush = FlushFile;
  hooks.FClose = CloseFile;
  hooks.Error = IgnoreError;
  hooks.Atof = AtofInCLocale;
  return hooks;
}

}  // namespace

SAHooks* KyShpFileHooks::Get() {
  // shapelib copies the hooks into each handle; one shared, never written copy.
  static SAHooks hooks = MakeHooks();
  return &hooks;
}

bool KyShpFileHooks::Peek(const SAHooks& hooks, SAFile file, std::uint64_t offset, std::size_t length,
                          const unsigned char** bytes) {
  if (hooks.FRead != ReadFile || !file) return false;
  HookFile* f = Of(file);
  if (f->fp || length > kWindowSize) return false;
  if (!InWindow(f, offset, length) && (!FillWindow(f, offset, length) || !InWindow(f, offset, length))) return false;
  *bytes = f->window.data() + (offset - f->windowStart);
  f->pos = offset + length;
  return true;
}

bool KyShpFileHooks::TakeWriteFailure(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_failedMutex);
  return g_failedWrites.erase(path) > 0;
}

bool KyShpFileHooks::FileSize(const SAHooks& hooks, SAFile file, std::uint64_t* size) {
  if (hooks.FRead != ReadFile || !file || Of(file)->fp) return false;
  *size = Of(file)->size;
  return true;
}

std::string KyShpFileHooks::FindIgnoringCase(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return path;
  std::string::size_type slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return {};
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    if (EqualsIgnoringAsciiCase(e->d_name, name.c_str()) && (best.empty() || std::strcmp(e->d_name, best.c_str()) < 0))
      best = e->d_name;
  }
  ::closedir(d);
  if (best.empty()) return {};
  return slash == std::string::npos ? best : path.substr(0, slash + 1) + best;
}
