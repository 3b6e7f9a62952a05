// The own vector file: a ".kyv" feature file with its record index ".kyvi"
// and its attribute table ".KyT" with ".kyti", all under one base path.
//   ".kyv":  bytes 24 shape letter ('p' point, 'L' polyline, 'A' polygon,
//            'P' multipoint), 25..28 record count N (32-bit unsigned),
//            29..44 extent (four 32-bit floats), then the packed records
//   ".kyvi": the 32-bit offset at 29 + 4i is where record i starts in the
//            ".kyv", for i = 0 .. N; record i ends where record i + 1 starts
// Connect files every record with its box; bodies are read on Load through
// the one ".kyv" reader, which stays open for the access's life.
#pragma once

#include <cstdint>
#include <string>

#include "core/data/KyShapeMapAccess.h"
#include "core/data/vector/KyFileReader.h"

class KyVectorFileMapAccess : public KyShapeMapAccess {
 public:
  // connection: the ".kyv" path. Kind 0 (vector). Nothing opened.
  KyVectorFileMapAccess(const std::string& connection, HWND owner);
  ~KyVectorFileMapAccess() override;

  // False, nothing logged, when the ".kyv" cannot be opened or is shorter
  // than its header; false with "KyV : Unknown VectorType Error" for an
  // unknown shape letter. A missing record index leaves the set without
  // records. Then the table decides: "KyV : OK" and true, or "KyV : KyT's
  // Connect Error" and false. Only the table is handed cancel.
  bool Connect(const bool* cancel) override;
  // The set holds every record already: the member count.
  int Query(const KyFloatBox* box, const KyViewTransform* view, bool withAttributes, const bool* cancel) override;

  // Files a record for each index entry not yet in the set (found whatever
  // the case of the index's name; mapped only while this runs). An entry
  // that ends before it starts, lies outside the ".kyv" or is too short for
  // its box files no record; entries past the end of the index are not
  // read. False when the index cannot be opened or mapped.
  bool LoadRecordIndex();

  std::int32_t GetShapeType() const { return nShapeType_; }

 private:
  static constexpr std::size_t kHeaderBytes = 45;

  unsigned char header_[kHeaderBytes] = {};  // as read
  KyFileReader file_;                        // the ".kyv", read by every record
  std::int32_t nShapeType_ = -1;             // KyShapeTypeEnum code; -1 until connected
};
