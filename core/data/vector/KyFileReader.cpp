/*
 * Serves byte ranges of one open file through pread, which leaves no file position for threads to
 * share. Read checks the range, then copies from the window, has Fill move it first, or passes a
 * long read to ReadDirect. Open must have succeeded, as a closed reader refuses every read.
 */
#include "core/data/vector/KyFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kWindowBytes = 256 * 1024;  // the largest read-ahead
constexpr std::size_t kJumpReadAhead = 4096;      // after a jump

}  // namespace

KyFileReader::~KyFileReader() { Close(); }

bool KyFileReader::Open(const std::string& path) {
  Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  nSize_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

void KyFileReader::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  nSize_ = 0;
  nWindowStart_ = 0;
  nWindowLength_ = 0;
  nReadAhead_ = 0;
  // Swapping with an empty vector gives the memory back, which clear would not.
  std::vector<unsigned char>().swap(window_);
}

bool KyFileReader::Read(std::uint64_t offset, std::size_t length, void* out) const {
  // Subtracting, rather than adding offset and length, keeps a huge value from wrapping past the
  // check.
  if (fd_ < 0 || offset > nSize_ || length > nSize_ - offset) return false;
  if (length == 0) return true;
  auto* to = static_cast<unsigned char*>(out);
  std::lock_guard<std::mutex> guard(lock_);
  // Reads above 131072 bytes leave the window as it is, so what Fill is asked for fits into the
  // window.
  if (length > kWindowBytes / 2) return ReadDirect(offset, length, to);
  const bool inside = offset >= nWindowStart_ && offset - nWindowStart_ <= nWindowLength_ &&
                      length <= nWindowLength_ - (offset - nWindowStart_);
  if (!inside && !Fill(offset, length)) return false;
  std::memcpy(to, window_.data() + (offset - nWindowStart_), length);
  return true;
}

bool KyFileReader::Fill(std::uint64_t at, std::size_t need) const {
  const bool onward = at >= nWindowStart_ && at <= nWindowStart_ + nWindowLength_;
  // Fills that follow on ask for 4096, 8192, 16384 and so on up to 262144 bytes; a start before
  // the old window or beyond its end falls back to 4096.
  nReadAhead_ = onward ? std::min(kWindowBytes, std::max(kJumpReadAhead, 2 * nReadAhead_)) : kJumpReadAhead;
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(std::max(need, nReadAhead_), nSize_ - at));
  window_.resize(kWindowBytes);
  nWindowLength_ = 0;
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n = ::pread(fd_, window_.data() + got, want - got, static_cast<off_t>(at + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  nWindowStart_ = at;
  nWindowLength_ = got;
  // A file that has shrunk since Open can end the loop early; the window keeps the bytes it got,
  // but fewer than need fails this read.
  return got >= need;
}

bool KyFileReader::ReadDirect(std::uint64_t offset, std::size_t length, unsigned char* out) const {
  std::size_t got = 0;
  while (got < length) {
    const ssize_t n = ::pread(fd_, out + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}
