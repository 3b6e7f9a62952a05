// A file read by offset and length, for the own vector file and its attribute
// table: every record of a layer reads its body through the one reader of its
// access. Reads go through a read-ahead window that grows while reads move on
// through the file and shrinks after a jump, so a full draw reads large
// blocks while a zoomed-in one reads little per record. A read is refused
// unless all of its bytes lie inside the file.
//
// Threading: reads may come from any thread; the window is guarded by the
// reader's own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class KyFileReader {
 public:
  KyFileReader() = default;
  ~KyFileReader();
  KyFileReader(const KyFileReader&) = delete;
  KyFileReader& operator=(const KyFileReader&) = delete;

  // Opens a regular file for reading, closing what was open. False when it
  // cannot be opened or is not a regular file.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Bytes in the file when it was opened.
  std::uint64_t GetSize() const { return nSize_; }

  // Copies the length bytes at offset into out. False when they do not all
  // lie within the file's size or the file cannot give them.
  bool Read(std::uint64_t offset, std::size_t length, void* out) const;

 private:
  // Moves the window to start at at, holding at least need bytes; false when
  // the file cannot give them.
  bool Fill(std::uint64_t at, std::size_t need) const;
  bool ReadDirect(std::uint64_t offset, std::size_t length, unsigned char* out) const;

  int fd_ = -1;
  std::uint64_t nSize_ = 0;
  mutable std::mutex lock_;                  // guards the window
  mutable std::vector<unsigned char> window_;  // bytes from nWindowStart_
  mutable std::uint64_t nWindowStart_ = 0;
  mutable std::size_t nWindowLength_ = 0;    // valid bytes in window_
  mutable std::size_t nReadAhead_ = 0;       // bytes the next fill asks for
};
