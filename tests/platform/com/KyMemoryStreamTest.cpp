// The memory stream of CreateStreamOnHGlobal.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/ComPtr.h"
#include "platform/com/KyMemoryStream.h"

namespace {

// Walks one stream through writing, reading, seeking, growing and shrinking, each step building on
// the position and size left by the one before. This helper wraps an offset in the LARGE_INTEGER
// that Seek takes.
LARGE_INTEGER Move(LONGLONG v) {
  LARGE_INTEGER li;
  li.QuadPart = v;
  return li;
}

}  // namespace

TEST(KyMemoryStreamTest, WritesReadsSeeksAndReportsItsSize) {
  CComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  ULONG n = 0;
  EXPECT_EQ(stream->Write("tile-bytes", 10, &n), S_OK);
  EXPECT_EQ(n, 10u);
  STATSTG stat;
  EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 10u);
  EXPECT_EQ(stat.type, STGTY_STREAM);

  char buf[16] = {};
  EXPECT_EQ(stream->Read(buf, sizeof buf, &n), S_OK);
  // The write left the position at 10, the end. Reading there succeeds with a count of zero.
  EXPECT_EQ(n, 0u);  // at the end
  ULARGE_INTEGER pos;
  EXPECT_EQ(stream->Seek(Move(0), STREAM_SEEK_SET, &pos), S_OK);
  EXPECT_EQ(stream->Read(buf, 4, &n), S_OK);
  EXPECT_EQ(std::string(buf, n), "tile");
  EXPECT_EQ(stream->Seek(Move(-5), STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos.QuadPart, 5u);
  EXPECT_EQ(stream->Read(buf, sizeof buf, &n), S_OK);
  EXPECT_EQ(std::string(buf, n), "bytes");
  // Ten bytes back from the end is the start; eleven would be position -1, which is refused.
  EXPECT_EQ(stream->Seek(Move(-11), STREAM_SEEK_END, &pos), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream->Seek(Move(0), 7, &pos), STG_E_INVALIDFUNCTION);

  // Writing past the end grows the stream; the gap is zeroes.
  EXPECT_EQ(stream->Seek(Move(2), STREAM_SEEK_END, nullptr), S_OK);
  EXPECT_EQ(stream->Write("!", 1, nullptr), S_OK);
  EXPECT_EQ(stream->Seek(Move(9), STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(stream->Read(buf, sizeof buf, &n), S_OK);
  // The write at 12 made the size 13, so reading from 9 gives four bytes: the last letter, two
  // zeroes and the new character.
  ASSERT_EQ(n, 4u);
  EXPECT_EQ(std::memcmp(buf, "s\0\0!", 4), 0);

  ULARGE_INTEGER size;
  size.QuadPart = 3;
  EXPECT_EQ(stream->SetSize(size), S_OK);
  EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 3u);

  CComPtr<ISequentialStream> sequential;
  EXPECT_EQ(stream.QueryInterface(&sequential), S_OK);
  IStream* other = reinterpret_cast<IStream*>(1);
  // Only a null handle is accepted, and a refusal sets the result to null.
  EXPECT_EQ(CreateStreamOnHGlobal(reinterpret_cast<HGLOBAL>(1), TRUE, &other), E_INVALIDARG);
  EXPECT_EQ(other, nullptr);
}
