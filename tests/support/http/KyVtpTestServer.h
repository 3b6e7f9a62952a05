// A remote vector server for tests, on the HTTP test server (127.0.0.1, a
// free port, in the test's own process). It serves layers the test builds
// from packed records and rows: "?CnGD|N|<name>" answers the description,
// "?RqGD|Y|<name>|xmin|ymin|xmax|ymax|<Y or N>|null" the features whose box
// meets the requested one, zlib-compressed, with their rows when asked. The
// layer name arrives percent-encoded and is decoded. Fault modes spoil the
// replies of one kind of request in the ways a broken or hostile server
// would.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/http/KyTestHttpServer.h"

struct KyVtpTestFeature {
  std::uint32_t nId;
  float box[4];       // xmin, ymin, xmax, ymax: what the box filter tests
  std::string sBody;  // packed vector record
  std::string sRow;   // packed attribute row
};

struct KyVtpTestLayer {
  char cLetter = 'A';             // shape letter
  std::uint32_t nRecordCount = 0;  // as the description states it
  float extent[4] = {0, 0, 0, 0};
  std::uint8_t nFieldCount = 0;
  std::string sDescriptors;  // the field descriptors, packed
  std::vector<KyVtpTestFeature> features;
};

enum class KyVtpFault {
  kNone,
  kTruncated,       // announces the whole reply, sends half of it
  kSectionLies,     // G larger than the inflated reply
  kRecordLies,      // the first record's length beyond the section
  kRowLies,         // the first row's length beyond the reply
  kCountLies,       // the first record's part or point count beyond its body
  kInflatesTooBig,  // inflates to more than 10 MiB
  kNotZlib,         // bytes that are not a zlib stream
  kErrorPage,       // status 500 with a text page
  kSlow,            // the reply waits nDelayMs before its status line
  kRefused,         // the connection closes without a reply
  kEmpty,           // a reply whose first value is 0
};

struct KyVtpSeenQuery {
  std::string sName;  // decoded
  double box[4];
  char cAttributes;  // 'Y' or 'N'
};

class KyVtpTestServer {
 public:
  // path: where the server answers (the path of the server part).
  explicit KyVtpTestServer(const std::string& path = "/vtp");

  bool IsRunning() const { return http_.IsRunning(); }
  // "127.0.0.1:<port><path>": the server part of a connection string.
  std::string ServerPart() const;
  // "KyVtp://<name>@" + ServerPart().
  std::string Connection(const std::string& name) const;

  void AddLayer(const std::string& name, KyVtpTestLayer layer);
  // The fault of the replies to connect (onConnect) or query requests.
  void SetFault(KyVtpFault fault, bool onConnect = false);
  void SetDelayMs(int ms) { nDelayMs_ = ms; }
  // Called on the server's thread as each query request arrives.
  void OnQuery(std::function<void()> hook);

  std::vector<KyVtpSeenQuery> GetQueries() const;
  KyTestHttpServer& Http() { return http_; }

  // The zlib stream of bytes.
  static std::string Compress(const std::string& bytes);

 private:
  KyTestHttpReply Answer(const KyTestHttpRequest& request);
  KyTestHttpReply Describe(const std::string& name);
  KyTestHttpReply Features(const std::vector<std::string>& fields);
  KyTestHttpReply Spoiled(KyVtpFault fault, std::string body);

  std::string sPath_;
  mutable std::mutex lock_;  // guards everything below but http_
  std::map<std::string, KyVtpTestLayer> layers_;
  KyVtpFault nConnectFault_ = KyVtpFault::kNone;
  KyVtpFault nQueryFault_ = KyVtpFault::kNone;
  int nDelayMs_ = 3000;
  std::function<void()> onQuery_;
  std::vector<KyVtpSeenQuery> queries_;
  // Last, so it is destroyed first: its threads answer through the members above.
  KyTestHttpServer http_;
};
