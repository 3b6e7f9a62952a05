/*
 * Serves test layers over HTTP by building binary replies in memory for each request. The one
 * handler registered with the HTTP server splits the query and passes it on to build either a
 * layer description or a compressed set of features. Faults that falsify lengths or counts go in
 * while the reply is built, before compression; those that concern the transfer or replace the
 * whole body are applied last, in a step both kinds of reply share. Layers, faults and the query
 * log are shared between the test and the server's threads under one lock.
 */
#include "tests/support/http/KyVtpTestServer.h"

#include <zlib.h>

#include <charconv>
#include <cstring>
#include <utility>

namespace {

// Lowest byte first whatever the host's byte order: 0x12345678 is appended as 78 56 34 12.
void PutU32(std::string& s, std::uint32_t v) {
  for (int b = 0; b < 4; ++b) s += static_cast<char>(v >> (8 * b));
}
// Overwrites four bytes in place; at + 4 must not exceed the size of s.
void SetU32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int b = 0; b < 4; ++b) s[at + b] = static_cast<char>(v >> (8 * b));
}
void PutF32(std::string& s, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  PutU32(s, u);
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    int hi, lo;
    // An escape is decoded only when both digits are there and valid: "%41" becomes "A", while
    // "%4" and "%zz" stay as they are.
    if (s[i] == '%' && i + 2 < s.size() && (hi = Hex(s[i + 1])) >= 0 && (lo = Hex(s[i + 2])) >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  // Starting with one part keeps empty fields and their positions: "a||b" gives three parts, and
  // an empty string gives one empty part.
  std::vector<std::string> parts(1);
  for (char c : s) {
    if (c == sep)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// Does not depend on the locale. Text that does not start with a number leaves v at 0, and
// anything after the number is ignored.
double Number(const std::string& s) {
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

}  // namespace

KyVtpTestServer::KyVtpTestServer(const std::string& path) : sPath_(path) {
  http_.Answer(sPath_, [this](const KyTestHttpRequest& r) { return Answer(r); });
}

std::string KyVtpTestServer::ServerPart() const { return "127.0.0.1:" + std::to_string(http_.GetPort()) + sPath_; }

std::string KyVtpTestServer::Connection(const std::string& name) const { return "KyVtp://" + name + "@" + ServerPart(); }

void KyVtpTestServer::AddLayer(const std::string& name, KyVtpTestLayer layer) {
  std::lock_guard<std::mutex> guard(lock_);
  layers_[name] = std::move(layer);
}

void KyVtpTestServer::SetFault(KyVtpFault fault, bool onConnect) {
  std::lock_guard<std::mutex> guard(lock_);
  (onConnect ? nConnectFault_ : nQueryFault_) = fault;
}

void KyVtpTestServer::OnQuery(std::function<void()> hook) {
  std::lock_guard<std::mutex> guard(lock_);
  onQuery_ = std::move(hook);
}

std::vector<KyVtpSeenQuery> KyVtpTestServer::GetQueries() const {
  std::lock_guard<std::mutex> guard(lock_);
  return queries_;
}

std::string KyVtpTestServer::Compress(const std::string& bytes) {
  // compressBound gives the worst case, so the output always has room; compress2 then sets length
  // to the bytes used and the string is cut to that.
  uLongf length = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(length, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), Z_BEST_SPEED);
  out.resize(length);
  return out;
}

KyTestHttpReply KyVtpTestServer::Answer(const KyTestHttpRequest& request) {
  // The query is split while still encoded and the name is decoded afterwards, so a name holding
  // "%7C" does not break into two fields.
  const std::vector<std::string> fields = Split(request.sQuery, '|');
  if (fields.size() >= 3 && fields[0] == "CnGD") return Describe(PercentDecode(fields[2]));
  if (fields.size() >= 8 && fields[0] == "RqGD") return Features(fields);
  return KyTestHttpReply::Text("unknown request", 400);
}

// Layout: mark at 0, zero byte at 4, letter at 5, record count at 6, four floats from 10, schema
// byte at 26, field count at 27, three zero bytes, descriptors from 31. Unlike the features, this
// reply is not compressed.
KyTestHttpReply KyVtpTestServer::Describe(const std::string& name) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto it = layers_.find(name);
  if (it == layers_.end()) return KyTestHttpReply::Text("no such layer", 404);
  const KyVtpTestLayer& layer = it->second;
  std::string body = "VTP1";
  body += '\0';
  body += layer.cLetter;
  PutU32(body, layer.nRecordCount);
  for (float f : layer.extent) PutF32(body, f);
  body += '\x01';  // schema byte
  body += static_cast<char>(layer.nFieldCount);
  body += std::string(3, '\0');
  body += layer.sDescriptors;
  return Spoiled(nConnectFault_, body);
}

KyTestHttpReply KyVtpTestServer::Features(const std::vector<std::string>& fields) {
  // The hook is copied and called without the lock, so it may call SetFault() or AddLayer(). Such
  // a change already affects this query, because faults and layers are read afterwards.
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> guard(lock_);
    hook = onQuery_;
  }
  if (hook) hook();
  std::lock_guard<std::mutex> guard(lock_);
  KyVtpSeenQuery seen{PercentDecode(fields[2]),
                      {Number(fields[3]), Number(fields[4]), Number(fields[5]), Number(fields[6])},
                      fields[7].empty() ? '?' : fields[7][0]};
  // Recorded before the lookup, so queries for unknown layers appear in the log too.
  queries_.push_back(seen);
  const auto it = layers_.find(seen.sName);
  if (it == layers_.end()) return KyTestHttpReply::Text("no such layer", 404);

  std::string records, rows;
  int count = 0;
  for (const KyVtpTestFeature& f : it->second.features) {
    // Boxes that only touch still meet: for a request from 0 to 10, a feature starting at 10 is
    // sent and one starting at 10.5 is not.
    if (f.box[2] < seen.box[0] || f.box[0] > seen.box[2] || f.box[3] < seen.box[1] || f.box[1] > seen.box[3]) continue;
    std::string body = f.sBody;
    // Changes bytes 16 to 19 of a copy, so the stored layer stays intact. Only the first matching
    // feature is affected, and only if its body has at least 20 bytes.
    if (nQueryFault_ == KyVtpFault::kCountLies && count == 0 && body.size() >= 20) SetU32(body, 16, 0x7FFFFFFF);
    PutU32(records, f.nId);
    PutU32(records, static_cast<std::uint32_t>(body.size()));
    records += body;
    PutU32(rows, static_cast<std::uint32_t>(f.sRow.size()));
    rows += f.sRow;
    ++count;
  }
  std::string reply;
  // The header takes 12 bytes: this value, the length of the record section at 4 and the count at
  // 8. The first record follows with its id at 12 and its length at 16; the rows start at 12 +
  // records.size().
  PutU32(reply, nQueryFault_ == KyVtpFault::kEmpty || count == 0 ? 0 : 1);
  PutU32(reply, static_cast<std::uint32_t>(records.size()));
  PutU32(reply, static_cast<std::uint32_t>(count));  // not read by the client
  reply += records;
  if (seen.cAttributes == 'Y') reply += rows;
  switch (nQueryFault_) {
    case KyVtpFault::kSectionLies:
      SetU32(reply, 4, static_cast<std::uint32_t>(reply.size()));
      break;
    case KyVtpFault::kRecordLies:
      // The section's size includes the record's own 8 bytes of id and length: a single body of
      // 100 bytes is announced as 108 and runs 8 past the end.
      if (count > 0) SetU32(reply, 16, static_cast<std::uint32_t>(records.size()));
      break;
    case KyVtpFault::kRowLies:
      // The size of all rows includes the 4-byte length before each, so the first row now claims
      // at least 4 bytes too many.
      if (count > 0 && seen.cAttributes == 'Y') SetU32(reply, 12 + records.size(), static_cast<std::uint32_t>(rows.size()));
      break;
    case KyVtpFault::kInflatesTooBig:
      // Exactly 10 MiB of zeros on top of the header, so the inflated reply exceeds that size
      // while the compressed one stays small.
      reply += std::string(10485760, '\0');
      break;
    default:
      break;
  }
  return Spoiled(nQueryFault_, Compress(reply));
}

// Faults not named here leave the reply as it is. The false lengths and counts therefore do
// nothing to a description, which only passes through this step.
KyTestHttpReply KyVtpTestServer::Spoiled(KyVtpFault fault, std::string body) {
  KyTestHttpReply reply = KyTestHttpReply::Bytes(std::move(body));
  switch (fault) {
    case KyVtpFault::kTruncated:
      reply.nTruncateAt = reply.sBody.size() / 2;
      break;
    case KyVtpFault::kNotZlib:
      // The pattern starts with byte 11, whose low four bits are not the 8 a zlib header needs, so
      // inflating fails at once.
      reply.sBody = KyTestPattern(4096);
      break;
    case KyVtpFault::kErrorPage:
      reply = KyTestHttpReply::Text("<html>internal error</html>", 500);
      break;
    case KyVtpFault::kSlow:
      // Only noted here; the HTTP server waits after the handler has returned and lock_ is free,
      // so other requests are not held up.
      reply.nDelayMs = nDelayMs_;
      break;
    case KyVtpFault::kRefused:
      reply.bRefuse = true;
      break;
    default:
      break;
  }
  return reply;
}
