// Reader callbacks of Quillet: dxflib calls them for every entity it completes,
// and they write the "LABEL" records of texts and attributes and the "FIELD"
// records of polylines to the output file, each line ended by CR LF.
// A record reaches the file only once it is whole: a polyline whose vertex list
// a cut file never ends is dropped. processCodeValuePair sees every group before
// dxflib does and keeps the counts dxflib allocates by within what the file can
// hold, because dxflib trusts them (a lying count overflows its buffers).
#pragma once

#include <dl_creationadapter.h>

#include <cstdio>
#include <string>

class Test_CreationClass : public DL_CreationAdapter {
 public:
  // pFile: the output file, owned and closed by the caller.
  // nDxfBytes: size of the DXF file in bytes, or -1 when it is not a regular file.
  Test_CreationClass(std::FILE* pFile, long long nDxfBytes);
  Test_CreationClass(const Test_CreationClass&) = delete;
  Test_CreationClass& operator=(const Test_CreationClass&) = delete;

  using DL_CreationAdapter::processCodeValuePair;
  void processCodeValuePair(unsigned int groupCode, const std::string& groupValue) override;
  void addText(const DL_TextData& data) override;
  void addAttribute(const DL_AttributeData& data) override;
  void addPolyline(const DL_PolylineData& data) override;
  void addVertex(const DL_VertexData& data) override;
  void endEntity() override;

  // Writes every whole record still held and drops an unfinished polyline.
  // Returns false when any write to the output file failed.
  bool Finish();

  // Largest count of vertices, knots or control points a file of nDxfBytes can
  // hold (each takes at least one group of four bytes), capped so that dxflib's
  // 4 * count stays an int.
  static int MaxItemCount(long long nDxfBytes);

 private:
  // Entity kinds dxflib tells apart by the exact value of a 0 (or 9) group.
  enum class Kind { kOther, kLwPolyline, kPolyline, kVertex, kSpline, kLeader };

  void OnEntityStart(const std::string& groupValue);
  void LimitCount(const std::string& groupValue) const;
  void WriteLabel(double x, double y, const std::string& text);
  void OpenPolyline();
  void ClosePolyline();
  void FlushIfFull();
  void Write(const char* data, std::size_t size);

  std::FILE* pFile_;        // output file, not owned
  std::string sOut_;        // formatted lines not yet written
  std::size_t nOpenStart_;  // offset in sOut_ of the open polyline record; npos: none open
  bool bDropVertices_;      // the open polyline's vertices are not its own (see addPolyline)
  bool bWriteFailed_;
  int nMaxCount_;     // see MaxItemCount
  Kind nKind_;        // entity whose groups are being read
  bool bHasCount_;    // it had a vertex count (group 90)
  Kind nEndingKind_;  // entity dxflib completes while handling the current 0 group
  bool bEndingHasCount_;
};
