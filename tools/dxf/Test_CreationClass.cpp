// Reader callbacks of Quillet; see the header for the record rules.
#include "tools/dxf/Test_CreationClass.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::size_t kNone = std::string::npos;
constexpr std::size_t kFlushBytes = 1 << 20;

// Appends "%6.3f" of value: three decimals, right-aligned in at least six
// characters, rounded from the exact binary value with ties to even as printf
// does, without its locale and stdio costs (the tool's main cost otherwise).
void AppendNumber(std::string& out, double value) {
  char buffer[400];  // the widest double in fixed notation takes 309 digits before the point
  std::size_t length = 0;
  const double magnitude = std::fabs(value);
  const double scaled = magnitude * 1000.0;
  if (scaled < 0x1p52) {
    // magnitude * 1000 is exactly scaled + error, and (scaled - below - 0.5) + error,
    // a sum of two exact doubles, has the sign of its exact value: the side of the midpoint.
    const double error = std::fma(magnitude, 1000.0, -scaled);
    const long long below = static_cast<long long>(scaled);  // the floor: scaled is not negative
    const double side = (scaled - static_cast<double>(below) - 0.5) + error;
    const bool up = side > 0 || (side == 0 && (below & 1) != 0);
    const long long thousandths = below + (up ? 1 : 0);
    char digits[20];
    int nDigits = 0;
    for (long long whole = thousandths / 1000; nDigits == 0 || whole != 0; whole /= 10) {
      digits[nDigits++] = static_cast<char>('0' + whole % 10);
    }
    if (std::signbit(value)) buffer[length++] = '-';
    while (nDigits > 0) buffer[length++] = digits[--nDigits];
    const int fraction = static_cast<int>(thousandths % 1000);
    buffer[length++] = '.';
    buffer[length++] = static_cast<char>('0' + fraction / 100);
    buffer[length++] = static_cast<char>('0' + fraction / 10 % 10);
    buffer[length++] = static_cast<char>('0' + fraction % 10);
  } else {  // very large, infinite or not a number
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    length = static_cast<std::size_t>(result.ptr - buffer);
  }
  if (length < 6) out.append(6 - length, ' ');
  out.append(buffer, length);
}

// dxflib reads a real from a value holding only blanks as an indeterminate double.
bool IsBlank(const std::string& value) {
  for (char c : value) {
    if (c != ' ' && c != '\t' && c != '\v' && c != '\f' && c != '\r') return false;
  }
  return true;
}

}  // namespace

Test_CreationClass::Test_CreationClass(std::FILE* pFile, long long nDxfBytes)
    : pFile_(pFile),
      nOpenStart_(kNone),
      bDropVertices_(false),
      bWriteFailed_(false),
      nMaxCount_(MaxItemCount(nDxfBytes)),
      nKind_(Kind::kOther),
      bHasCount_(false),
      nEndingKind_(Kind::kOther),
      bEndingHasCount_(false) {
  sOut_.reserve(kFlushBytes + 4096);
}

int Test_CreationClass::MaxItemCount(long long nDxfBytes) {
  constexpr long long kCap = INT_MAX / 4;
  if (nDxfBytes < 0) return static_cast<int>(kCap);
  return static_cast<int>(nDxfBytes / 4 + 1 < kCap ? nDxfBytes / 4 + 1 : kCap);
}

void Test_CreationClass::processCodeValuePair(unsigned int groupCode, const std::string& groupValue) {
  if (groupCode == 0 || groupCode == 9) {
    OnEntityStart(groupValue);
    return;
  }
  switch (nKind_) {
    case Kind::kLwPolyline:
      if (groupCode == 90) {
        LimitCount(groupValue);
        bHasCount_ = true;
      }
      break;
    case Kind::kSpline:
      if (groupCode == 72 || groupCode == 73 || groupCode == 74) LimitCount(groupValue);
      break;
    case Kind::kLeader:
      if (groupCode == 76) LimitCount(groupValue);
      break;
    default:
      break;
  }
  // Groups 10 to 59 are reals: points, elevations, sizes and angles.
  if (groupCode >= 10 && groupCode < 60 && IsBlank(groupValue)) {
    // The string is dxflib's own (non-const) buffer, handed to us just before dxflib reads it.
    const_cast<std::string&>(groupValue).assign(1, '0');
  }
}

void Test_CreationClass::OnEntityStart(const std::string& groupValue) {
  // dxflib now completes the entity read so far, so its callbacks come next.
  nEndingKind_ = nKind_;
  bEndingHasCount_ = bHasCount_;
  bHasCount_ = false;
  if (groupValue == "LWPOLYLINE") {
    nKind_ = Kind::kLwPolyline;
  } else if (groupValue == "POLYLINE") {
    nKind_ = Kind::kPolyline;
  } else if (groupValue == "VERTEX") {
    nKind_ = Kind::kVertex;
  } else if (groupValue == "SPLINE") {
    nKind_ = Kind::kSpline;
  } else if (groupValue == "LEADER") {
    nKind_ = Kind::kLeader;
  } else {
    nKind_ = Kind::kOther;
  }
  // An old-style polyline's vertex list ends once an entity other than a vertex
  // has been read in full: its SEQEND, or any other when the SEQEND is missing.
  if (nOpenStart_ != kNone && nEndingKind_ != Kind::kPolyline && nEndingKind_ != Kind::kVertex) {
    ClosePolyline();
  }
}

void Test_CreationClass::LimitCount(const std::string& groupValue) const {
  // dxflib keeps the value as strtol's result narrowed to int; only that value matters.
  const int count = static_cast<int>(std::strtol(groupValue.c_str(), nullptr, 10));
  // As above: dxflib's buffer, read by dxflib right after this call. Below as
  // well as above: a negative count (2147483648 narrows to one) makes dxflib
  // write its items past the buffer it sized by it.
  if (count < 0) {
    const_cast<std::string&>(groupValue).assign(1, '0');
  } else if (count > nMaxCount_) {
    const_cast<std::string&>(groupValue) = std::to_string(nMaxCount_);
  }
}

void Test_CreationClass::addText(const DL_TextData& data) { WriteLabel(data.ipx, data.ipy, data.text); }

// dxflib 3.26 delivers ATTRIB entities here instead of through addText.
void Test_CreationClass::addAttribute(const DL_AttributeData& data) { WriteLabel(data.ipx, data.ipy, data.text); }

void Test_CreationClass::addPolyline(const DL_PolylineData&) {
  OpenPolyline();
  // Without a count dxflib has no vertex buffer for this LWPOLYLINE and hands
  // out the previous one's vertices instead.
  bDropVertices_ = nEndingKind_ == Kind::kLwPolyline && !bEndingHasCount_;
}

void Test_CreationClass::addVertex(const DL_VertexData& data) {
  // A vertex outside a polyline belongs to no record.
  if (nOpenStart_ == kNone || bDropVertices_) return;
  AppendNumber(sOut_, data.x);
  sOut_ += ',';
  AppendNumber(sOut_, data.y);
  sOut_ += "\r\n";
}

// dxflib ends an LWPOLYLINE right after its vertices. It also ends a vertex list
// when the next entity is not a vertex, but that entity may only be the cut end
// of the file, so old-style polylines close in OnEntityStart instead.
void Test_CreationClass::endEntity() {
  if (nEndingKind_ == Kind::kLwPolyline) ClosePolyline();
}

void Test_CreationClass::WriteLabel(double x, double y, const std::string& text) {
  ClosePolyline();
  sOut_ += "LABEL\r\n";
  AppendNumber(sOut_, x);
  sOut_ += ',';
  AppendNumber(sOut_, y);
  sOut_ += ',';
  sOut_ += text;  // raw bytes, as the file holds them
  sOut_ += "\r\n";
  FlushIfFull();
}

void Test_CreationClass::OpenPolyline() {
  ClosePolyline();
  nOpenStart_ = sOut_.size();
  sOut_ += "FIELD\r\n";
}

void Test_CreationClass::ClosePolyline() {
  if (nOpenStart_ == kNone) return;
  nOpenStart_ = kNone;
  bDropVertices_ = false;
  FlushIfFull();
}

void Test_CreationClass::FlushIfFull() {
  if (sOut_.size() < kFlushBytes) return;
  Write(sOut_.data(), sOut_.size());
  sOut_.clear();
}

void Test_CreationClass::Write(const char* data, std::size_t size) {
  if (size != 0 && std::fwrite(data, 1, size, pFile_) != size) bWriteFailed_ = true;
}

bool Test_CreationClass::Finish() {
  if (nOpenStart_ != kNone) {
    sOut_.resize(nOpenStart_);
    nOpenStart_ = kNone;
  }
  Write(sOut_.data(), sOut_.size());
  sOut_.clear();
  if (std::fflush(pFile_) != 0 || std::ferror(pFile_)) bWriteFailed_ = true;
  return !bWriteFailed_;
}
