// A small non-validating XML reader: it indexes an 8-bit text in memory with
// one position record per element (no node objects) and reads element text
// on demand. Navigation keeps three positions: the parent, the current
// element and the current child. Damaged documents are indexed as far as
// they go; what was wrong is reported as a small XML text.
//
// Text is the engine's 8-bit text as received: no encoding is converted
// except for character references. The structural characters (< > & ; / =
// quotes and white space) are below 0x41, so they never occur inside a
// multi-byte character of the code pages the engine runs under, and the text
// is stepped byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class KyXmlDocument {
 public:
  KyXmlDocument();
  ~KyXmlDocument();
  KyXmlDocument(const KyXmlDocument&) = delete;
  KyXmlDocument& operator=(const KyXmlDocument&) = delete;

  // Copies and indexes text; null clears the document and gives false. True
  // when the document is well-formed: no problem, a root element, and no
  // element after it. The positions are 0 afterwards.
  bool SetDocumentText(const char* text);
  bool SetDocumentText(std::string_view text);
  // Problems found by the last SetDocumentText, one element each.
  const std::string& GetResult() const { return strResult_; }

  // The next child of the current element named name (any element for null
  // or ""), after the current child; without a current element the root
  // becomes current first. The found element becomes the current child.
  bool FindElement(const char* name);
  // The current child becomes the current element (false without a current element).
  bool IntoElement();
  // The current element becomes the current child (false at the top).
  bool OutOfElement();
  void ResetChildPosition() { iPosChild_ = 0; }

  // The text of the element at position (references decoded, CDATA as it
  // stands); "" for position 0, an element without content, or one holding
  // elements.
  std::string GetElementText(std::int32_t position) const;

  std::int32_t GetParentPosition() const { return iPosParent_; }
  std::int32_t GetPosition() const { return iPos_; }
  std::int32_t GetChildPosition() const { return iPosChild_; }

 private:
  // One element; record 0 is the document (length the text length, first
  // child the root). Fields are kept whole rather than packed, so no length
  // or depth from the text can spill into a neighbour.
  struct Record {
    std::uint32_t nStart = 0;        // offset of the "<"
    std::uint32_t nLength = 0;       // start tag to end of end tag; the start tag alone when empty or unended
    std::uint32_t nStartTagLength = 0;
    std::uint32_t nEndTagLength = 0;  // 0 without an end tag
    std::uint32_t nDepth = 0;
    bool bFirstChild = false;
    bool bUnended = false;
    bool bProblem = false;
    std::int32_t iParent = 0;
    std::int32_t iFirstChild = 0;
    std::int32_t iLastChild = 0;
    std::int32_t iNext = 0;
    std::int32_t iPrev = 0;
  };
  struct Open {
    std::string_view name;
    std::int32_t position;
  };

  void Clear();
  void Parse();
  std::int32_t NewElement(std::uint32_t start, std::uint32_t startTagLength, std::int32_t parent);
  void EndElement(std::vector<Open>& stack, std::size_t index, std::uint32_t end, std::uint32_t endTagLength);
  void Unend(std::int32_t position, std::uint32_t enclosingEnd);
  void Report(const char* problem, std::string_view tagName, std::string_view type, std::int64_t offset,
              std::int64_t offset2);
  void MarkProblem(const std::vector<Open>& stack);
  std::string_view NameAt(std::uint32_t offset) const;
  std::string Decode(std::string_view text) const;

  std::string strDoc_;
  std::string strResult_;
  std::int32_t iPosParent_ = 0;
  std::int32_t iPos_ = 0;
  std::int32_t iPosChild_ = 0;
  bool bDocProblem_ = false;
  std::vector<Record> records_;  // records_[0] is the document
};
