// Files and mappings over open(2) and mmap(2) (PROT_READ, MAP_PRIVATE). A
// view's length is remembered by address, for munmap.
#include "platform/kernel/FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <new>

#include "platform/kernel/KernelObject.h"

namespace ky::kernel {
namespace {

// Takes a file from path to memory in three steps. A file handle owns one descriptor, a mapping
// handle owns a duplicate of it plus a byte count fixed at creation, and a view is a plain address
// with no object behind it. The length of each view therefore sits in one table, guarded by a
// mutex, that mapping fills and unmapping empties. Closing a handle runs the destructors here and
// leaves the views in place.
class File final : public KernelObject {
 public:
  explicit File(int fd) : fd_(fd) {}
  ~File() override { ::close(fd_); }
  int Fd() const { return fd_; }

 private:
  const int fd_;
};

class FileMapping final : public KernelObject {
 public:
  FileMapping(int fd, std::uint64_t size) : fd_(fd), nSize_(size) {}
  ~FileMapping() override { ::close(fd_); }
  int Fd() const { return fd_; }
  std::uint64_t Size() const { return nSize_; }

 private:
  const int fd_;               // our own duplicate: the file handle may close first
  const std::uint64_t nSize_;  // bytes mapped
};

std::mutex g_viewsMutex;
// Allocated once and never destroyed, so a static destructor that unmaps a view at exit still
// finds the table. Callers hold g_viewsMutex.
std::map<const void*, std::size_t>& Views() {
  static auto* views = new std::map<const void*, std::size_t>();  // address -> length
  return *views;
}

}  // namespace
}  // namespace ky::kernel

using namespace ky::kernel;

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES attributes, DWORD disposition, DWORD,
                   HANDLE) {
  if (!path || attributes || !(access & GENERIC_READ) || (access & GENERIC_WRITE) || disposition != OPEN_EXISTING)
    return INVALID_HANDLE_VALUE;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  struct stat st;
  // open also accepts a directory for reading, so the type is checked, and on the descriptor, so
  // that the file tested is the one opened.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return INVALID_HANDLE_VALUE;
  }
  auto* file = new (std::nothrow) File(fd);
  if (!file) {
    ::close(fd);
    return INVALID_HANDLE_VALUE;
  }
  return file->ToHandle();
}

DWORD GetFileSize(HANDLE h, DWORD* sizeHigh) {
  auto* file = KernelObject::As<File>(h);
  if (!file) return INVALID_FILE_SIZE;
  struct stat st;
  if (::fstat(file->Fd(), &st) != 0) return INVALID_FILE_SIZE;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // A 5 GiB file (0x140000000 bytes) gives 1 here and 0x40000000 as the result.
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

HANDLE CreateFileMappingA(HANDLE h, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name) {
  auto* file = KernelObject::As<File>(h);
  if (!file || attributes || name || protect != PAGE_READONLY) return nullptr;
  struct stat st;
  if (::fstat(file->Fd(), &st) != 0) return nullptr;
  const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t size = (static_cast<std::uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  if (size == 0) size = fileSize;
  // A read-only mapping cannot grow the file, and an empty one cannot be mapped.
  if (size == 0 || size > fileSize) return nullptr;
  const int fd = ::fcntl(file->Fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  auto* mapping = new (std::nothrow) FileMapping(fd, size);
  if (!mapping) {
    ::close(fd);
    return nullptr;
  }
  return mapping->ToHandle();
}

LPVOID MapViewOfFile(HANDLE h, DWORD access, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes) {
  auto* mapping = KernelObject::As<FileMapping>(h);
  if (!mapping || access != FILE_MAP_READ) return nullptr;
  const std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  // mmap needs a page-aligned offset. The size test also keeps the subtraction below from
  // wrapping: with 10000 bytes and 4096-byte pages, offset 8192 leaves rest = 1808, while 12288 is
  // refused.
  if (offset % page != 0 || offset >= mapping->Size()) return nullptr;
  const std::uint64_t rest = mapping->Size() - offset;
  if (bytes == 0) bytes = static_cast<std::size_t>(rest);
  if (bytes > rest) return nullptr;
  void* view = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, mapping->Fd(), static_cast<off_t>(offset));
  if (view == MAP_FAILED) return nullptr;
  try {
    std::lock_guard<std::mutex> lock(g_viewsMutex);
    // Inserting may throw. A view without a recorded length could not be unmapped later, so it is
    // given up at once.
    Views()[view] = bytes;
  } catch (const std::bad_alloc&) {
    ::munmap(view, bytes);
    return nullptr;
  }
  return view;
}

BOOL UnmapViewOfFile(LPCVOID address) {
  std::size_t bytes;
  {
    std::lock_guard<std::mutex> lock(g_viewsMutex);
    auto it = Views().find(address);
    if (it == Views().end()) return FALSE;
    bytes = it->second;
    // The entry goes before munmap: once the address is free, another thread's mmap may get it and
    // record it, and a late erase would drop that new entry.
    Views().erase(it);
  }
  return ::munmap(const_cast<void*>(address), bytes) == 0 ? TRUE : FALSE;
}
