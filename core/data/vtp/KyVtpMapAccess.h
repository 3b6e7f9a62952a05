// A vector layer served by a remote vector server over HTTP, named by
// "KyVtp://<layer name>@<server part>" (the name ends at the first "@"; the
// server part is host, optionally port and path). Connect asks once for the
// layer's description, "http://<server part>?CnGD|N|<name>"; every Query asks
// for the features of the box being drawn,
// "http://<server part>?RqGD|Y|<name>|xmin|ymin|xmax|ymax|<Y or N>|null",
// receives a zlib stream into the first block of the control's buffer pool,
// inflates it into the second and refills the object set (and, when
// attributes are wanted, the table's rows) with what it holds:
//   0..3 a value, 0 when the reply holds nothing; 4..7 G, the bytes of the
//   record section; 8..11 not read; then G bytes of records, each a 32-bit
//   feature id, a 32-bit body length L and L bytes of packed vector record;
//   then, with attributes, one entry per record in record order: a 32-bit
//   length n and n bytes of packed attribute row.
// The reply comes from outside: every count and length in it is checked
// against the bytes received before it is used, and a reply that lies is
// refused whole. The layer name is percent-encoded into the request and the
// server part must be a plain host with port and path, so that neither can
// change the request's host, path or fields.
//
// Threading: Connect runs on the connection worker, Query on the rendering
// thread (cancel is the renderer's abort flag); the pool's two blocks serve
// one query at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/data/KyShapeMapAccess.h"

class KyBufferPool;
class KyVtpAttributeTable;

class KyVtpMapAccess : public KyShapeMapAccess {
 public:
  // pool: the control's, borrowed for each query; it outlives the access.
  KyVtpMapAccess(const std::string& connection, HWND owner, KyBufferPool* pool);

  // False when the connection string has no "@" or its server part is not a
  // plain host, port and path, when the download fails or its reply is too
  // short for the description, names an unknown shape letter or ends inside
  // its field descriptors.
  bool Connect(const bool* cancel) override;
  // Refills the set for box (extended 100 pixels of view downwards) and
  // returns its member count: 0 when the download fails, the reply is not a
  // zlib stream that inflates into the second block, holds nothing, or lies
  // about a count or length (the set and the rows are then empty). A cancel
  // seen between records keeps the records filed before it.
  int Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes, const bool* cancel) override;

  // The layer name and the server part of "KyVtp://<name>@<server>"; false
  // when the string lacks the prefix or the "@".
  static bool SplitConnection(const std::string& connection, std::string* name, std::string* server);
  // "http://" + server + "?" + fields, the layer name percent-encoded (only
  // letters, digits and "-._~" stay) and the server's path likewise but for
  // "/" and the characters a path may hold; empty when the server's host
  // part holds a character a host, port or user may not (so a "#", "?", "/"
  // or blank can never move the request elsewhere).
  static std::string MakeConnectUrl(const std::string& server, const std::string& name);
  static std::string MakeQueryUrl(const std::string& server, const std::string& name, const KyFloatBox& box,
                                  double extendDown, bool withAttributes);

  // What Connect makes of its reply (length bytes): the shape type, record
  // count, extent, an empty set and the table; false as for Connect.
  bool ReadDescription(const unsigned char* reply, std::size_t length);
  // What Query makes of the inflated reply (length bytes): refills the set
  // and, with attributes, the rows; returns the member count, 0 (and nothing
  // filed) when the reply holds nothing or lies.
  int FileQueryReply(const unsigned char* reply, std::size_t length, bool withAttributes, const bool* cancel);

  const std::string& GetLayerName() const { return sLayerName_; }
  const std::string& GetServerPart() const { return sServer_; }
  std::int32_t GetShapeType() const { return nShapeType_; }
  std::uint32_t GetRecordCount() const { return nRecordCount_; }

 private:
  // Files what the inflated reply holds; false when it lies.
  bool FileRecords(const unsigned char* reply, std::size_t length, bool withAttributes, const bool* cancel);
  KyVtpAttributeTable* Table() const;
  void ClearContent();

  std::string sLayerName_;        // as given, not encoded
  std::string sServer_;           // host, optional port and path
  std::int32_t nShapeType_ = -1;  // KyShapeTypeEnum code of the connect reply
  std::uint32_t nRecordCount_ = 0;
  KyFloatBox extent_;             // of the connect reply
  KyBufferPool* pPool_;           // not owned
};
