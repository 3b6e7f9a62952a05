/*
 * Builds request URLs from the connection string, downloads the replies and turns their bytes into
 * shape records and attribute rows. Connect has to succeed first, since it sets the shape type,
 * the object set and the table that every later query fills. A query goes through the pool's two
 * blocks, compressed then inflated, and FileRecords walks the result with one cursor for records
 * and one for rows. Set and rows are cleared together, so they describe the same query.
 */
#include "core/data/vtp/KyVtpMapAccess.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/data/packed/KyPackedVectorRecord.h"
#include "core/data/vtp/KyVtpAttributeTable.h"
#include "core/data/vtp/KyVtpShapeRow.h"
#include "core/http/KyHttpClient.h"
#include "core/types/KyAttributeRowStore.h"
#include "core/util/KyAbortFlag.h"
#include "core/util/KyBufferPool.h"
#include "core/view/KyViewTransform.h"

namespace {

constexpr char kPrefix[] = "KyVtp://";
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
constexpr std::size_t kConnectReplyBytes = 2097152;
constexpr std::size_t kDescriptionBytes = 31;  // up to the first field descriptor
constexpr std::size_t kSchemaAt = 26;
constexpr std::size_t kReplyHead = 12;

// Assembled byte by byte, low byte first, so it works at any alignment: 1, 2, 0, 0 gives 513.
std::uint32_t ReadU32(const unsigned char* at) {
  return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
// strchr also finds the terminating zero of its string, so a zero byte has to be ruled out
// separately.
bool IsSubDelim(unsigned char c) { return std::strchr("!$&'()*+,;=", c) != nullptr && c != 0; }
bool IsHex(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The high four bits give the first digit: a blank, 0x20, becomes "%20".
void AppendEncoded(std::string& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

// Every byte but the unreserved ones percent-encoded: "|" can no longer end
// the field, nor "#", "?" or "/" the query.
std::string EncodeName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (IsUnreserved(c))
      out += static_cast<char>(c);
    else
      AppendEncoded(out, c);
  }
  return out;
}

// "host[:port]" (with an optional "user@") kept as it is when every byte may
// stand there, and a path after the first "/" with whatever a path may not
// hold encoded; empty when the host part may not be sent.
std::string EncodeServer(const std::string& server) {
  const std::size_t slash = server.find('/');
  // Without a slash the position is npos and substr takes the whole string.
  const std::string authority = server.substr(0, slash);
  if (authority.empty()) return {};
  for (unsigned char c : authority)
    if (!IsUnreserved(c) && !IsSubDelim(c) && c != ':' && c != '@' && c != '[' && c != ']') return {};
  std::string out = authority;
  if (slash == std::string::npos) return out;
  const std::string path = server.substr(slash);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    // An escape already in the path is kept, so "%2F" is not encoded twice; a "%" without two hex
    // digits after it becomes "%25".
    const bool escape = c == '%' && i + 2 < path.size() && IsHex(static_cast<unsigned char>(path[i + 1])) &&
                        IsHex(static_cast<unsigned char>(path[i + 2]));
    if (IsUnreserved(c) || IsSubDelim(c) || c == ':' || c == '@' || c == '/' || escape)
      out += static_cast<char>(c);
    else
      AppendEncoded(out, c);
  }
  return out;
}

// "%f": six decimals, C locale.
void AppendFixed(std::string& out, double value) {
  // The longest double in fixed form has a sign, 309 digits, a point and six decimals, 317
  // characters, so it fits.
  char text[330];
  const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  if (r.ec == std::errc()) out.append(text, r.ptr);
}

}  // namespace

KyVtpMapAccess::KyVtpMapAccess(const std::string& connection, HWND owner, KyBufferPool* pool)
    : KyShapeMapAccess(kKyAccessVector, connection, owner), extent_(MakeEmptyBox()), pPool_(pool) {}

bool KyVtpMapAccess::SplitConnection(const std::string& connection, std::string* name, std::string* server) {
  if (connection.compare(0, kPrefixLength, kPrefix) != 0) return false;
  const std::size_t at = connection.find('@', kPrefixLength);
  if (at == std::string::npos) return false;
  *name = connection.substr(kPrefixLength, at - kPrefixLength);
  *server = connection.substr(at + 1);
  return true;
}

std::string KyVtpMapAccess::MakeConnectUrl(const std::string& server, const std::string& name) {
  const std::string host = EncodeServer(server);
  if (host.empty()) return {};
  return "http://" + host + "?CnGD|N|" + EncodeName(name);
}

std::string KyVtpMapAccess::MakeQueryUrl(const std::string& server, const std::string& name, const KyFloatBox& box,
                                         double extendDown, bool withAttributes) {
  const std::string host = EncodeServer(server);
  if (host.empty()) return {};
  std::string url = "http://" + host + "?RqGD|Y|" + EncodeName(name);
  // Only the lower edge moves: ymin 500 with extendDown 50 asks from 450.
  const double values[] = {box.xmin, box.ymin - extendDown, box.xmax, box.ymax};
  for (double v : values) {
    url += '|';
    AppendFixed(url, v);
  }
  url += withAttributes ? "|Y|null" : "|N|null";
  return url;
}

bool KyVtpMapAccess::Connect(const bool* cancel) {
  if (!SplitConnection(strConnection_, &sLayerName_, &sServer_)) return false;
  const std::string url = MakeConnectUrl(sServer_, sLayerName_);
  if (url.empty()) return false;
  std::vector<unsigned char> reply(kConnectReplyBytes);
  DWORD received = 0;
  if (!DownloadUrl(url.c_str(), reply.data(), static_cast<DWORD>(reply.size()), &received, cancel)) return false;
  return ReadDescription(reply.data(), received);
}

bool KyVtpMapAccess::ReadDescription(const unsigned char* reply, std::size_t length) {
  // 31 is the schema offset 26 plus the five bytes ahead of the descriptors, so the fixed reads
  // below stay inside the reply.
  if (length < kDescriptionBytes) return false;
  std::int32_t type;
  // Read into a local so that an unknown letter leaves the previous shape type in place.
  if (!KyPackedVectorRecord::ShapeTypeOf(reply[5], &type)) return false;
  nShapeType_ = type;
  nRecordCount_ = ReadU32(reply + 6);
  float extent[4];
  // Copied rather than cast because byte 10 need not be aligned for a float.
  std::memcpy(extent, reply + 10, sizeof extent);
  extent_ = KyFloatBox{extent[0], extent[1], extent[2], extent[3]};
  delete pObjectSet_;
  pObjectSet_ = new KyObjectSet(static_cast<std::uint32_t>(type), extent_);

  // The table gets its own copy of the schema bytes, as the reply buffer ends with Connect; the
  // present table is deleted only once the new one has opened.
  auto table = std::make_unique<KyVtpAttributeTable>(
      strConnection_, hOwnerWnd_, std::vector<unsigned char>(reply + kSchemaAt, reply + length), nRecordCount_);
  if (!table->Open(nullptr)) return false;
  delete pAttributeTable_;
  pAttributeTable_ = table.release();
  return true;
}

KyVtpAttributeTable* KyVtpMapAccess::Table() const { return static_cast<KyVtpAttributeTable*>(pAttributeTable_); }

void KyVtpMapAccess::ClearContent() {
  if (pObjectSet_) pObjectSet_->Clear();
  if (KyVtpAttributeTable* table = Table()) table->ClearRows();
}

int KyVtpMapAccess::Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes,
                          const bool* cancel) {
  if (!pObjectSet_) return 0;
  unsigned char* compressed = pPool_ ? pPool_->GetBlock(0) : nullptr;
  unsigned char* inflated = pPool_ ? pPool_->GetBlock(1) : nullptr;
  const std::size_t blockSize = pPool_ ? pPool_->GetBlockSize() : 0;
  const KyFloatBox wanted = box ? *box : extent_;
  // The absolute value makes the extension positive whichever sign the scale has: -0.5 per pixel
  // gives 50 world units.
  const double extendDown = view ? 100 * std::abs(view->dWorldPerPixelY_) : 0.0;
  const std::string url = MakeQueryUrl(sServer_, sLayerName_, wanted, extendDown, withAttributes);

  DWORD received = 0;
  // The order matters: nothing is requested unless both blocks and a URL are there.
  const bool downloaded = compressed && inflated && !url.empty() &&
                          DownloadUrl(url.c_str(), compressed, static_cast<DWORD>(blockSize), &received, cancel);
  // Whatever the outcome, nothing of the previous query stays.
  ClearContent();
  if (!downloaded) return 0;
  // Goes in as the room in the block and comes back as the bytes written; a stream that needs more
  // room makes uncompress fail.
  uLongf inflatedLength = static_cast<uLongf>(blockSize);
  if (uncompress(inflated, &inflatedLength, compressed, received) != Z_OK) return 0;
  return FileQueryReply(inflated, inflatedLength, withAttributes, cancel);
}

int KyVtpMapAccess::FileQueryReply(const unsigned char* reply, std::size_t length, bool withAttributes,
                                   const bool* cancel) {
  if (!pObjectSet_) return 0;
  // Needed here too, since this method can be called without Query.
  ClearContent();
  // False means a malformed reply, and the records filed before the bad one go as well. A cancel
  // returns true and keeps them.
  if (!FileRecords(reply, length, withAttributes, cancel)) {
    ClearContent();
    return 0;
  }
  return static_cast<int>(pObjectSet_->GetCount());
}

bool KyVtpMapAccess::FileRecords(const unsigned char* reply, std::size_t length, bool withAttributes,
                                 const bool* cancel) {
  if (length < 4 || ReadU32(reply) == 0) return true;  // holds nothing
  if (length < kReplyHead) return false;
  const std::uint32_t sectionLength = ReadU32(reply + 4);
  // Compared by subtraction, which cannot wrap because the length is at least 12 here; adding 12
  // to a huge section length could.
  if (sectionLength > length - kReplyHead) return false;
  const std::size_t sectionEnd = kReplyHead + sectionLength;
  std::size_t at = kReplyHead;
  // Rows start where the records end: a section of 40 bytes has records in 12..51 and the first
  // row length at 52.
  std::size_t rowAt = sectionEnd;
  KyVtpAttributeTable* table = withAttributes ? Table() : nullptr;
  while (at < sectionEnd) {
    // Leaves the loop instead of failing, so the caller does not clear what is filed.
    if (KyIsAborted(cancel)) break;
    if (sectionEnd - at < 8) return false;
    const std::uint32_t id = ReadU32(reply + at);
    const std::uint32_t bodyLength = ReadU32(reply + at + 4);
    if (bodyLength > sectionEnd - at - 8) return false;
    const unsigned char* body = reply + at + 8;
    std::uint32_t parts;
    // Checks the counts inside the body against its length before a record is made from it.
    if (!KyPackedVectorRecord::CountParts(nShapeType_, body, bodyLength, &parts)) return false;
    // Rows carry no id of their own and belong to records by position, so each record must consume
    // one entry, even when its id is a repeat.
    if (table) {
      if (length - rowAt < 4) return false;
      const std::uint32_t rowLength = ReadU32(reply + rowAt);
      if (rowLength > length - rowAt - 4) return false;
      if (!table->AddPackedRow(id, reply + rowAt + 4, rowLength)) return false;
      rowAt += 4 + std::size_t{rowLength};
    }
    // A record of an id already filed is destroyed: the first stays.
    pObjectSet_->Add(std::make_unique<KyVtpShapeRow>(id, body, bodyLength, nShapeType_), false);
    // Steps over the two 32-bit fields and the body: a body of 24 bytes at 12 leads to 44.
    at += 8 + std::size_t{bodyLength};
  }
  return true;
}
