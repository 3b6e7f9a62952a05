/*
 * Parses XML text in one pass into a flat vector of element records, which are linked by index and
 * hold offsets into the kept text instead of copies. Record 0 stands for the document itself, so
 * index 0 also serves as "none" in every link. Faults are collected as small tags in the result
 * text, and parsing goes on after those that leave a place to resume. FindElement, IntoElement and
 * OutOfElement then move a cursor of parent, current and child positions over the records. Element
 * text is cut out and decoded only when asked for, so the stored text must stay unchanged while
 * the records are in use.
 */
#include "core/xml/KyXmlDocument.h"

#include <cstring>
#include <limits>

#include "core/xml/KyHtmlEntities.h"
#include "platform/kernel/CodePage.h"

namespace {

constexpr std::size_t kReportLimit = 1000;

bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 127) || c == '_' || c == ':';
}

// The slash is among these, so "<a/>" yields the name "a"; the colon is not, so a prefix stays
// part of the name, as in "x:a".
bool EndsName(char c) {
  switch (c) {
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '!':
    case '"':
    case '\'':
    case '/':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '\\':
      return true;
    default:
      return false;
  }
}

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code point of a numeric reference name ("#65", "#x42"), 0 when it is none.
char32_t NumericReference(std::string_view name) {
  if (name.size() < 2 || name[0] != '#') return 0;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::size_t first = hex ? 2 : 1;
  if (first >= name.size()) return 0;
  std::uint64_t value = 0;
  for (std::size_t i = first; i < name.size(); ++i) {
    const int digit = hex ? HexValue(name[i]) : (name[i] >= '0' && name[i] <= '9' ? name[i] - '0' : -1);
    if (digit < 0) return 0;
    // For "#x42" the value goes 4, then 4 * 16 + 2 = 66. Decode passes names of at most nine
    // characters, so 64 bits cannot overflow before the range test below.
    value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
  }
  return value > 0x10FFFF ? 0 : static_cast<char32_t>(value);
}

// The code point in the engine's 8-bit code page; false when it has no such character.
bool ToAnsi(char32_t code, std::string& out) {
  // Zero is also how both reference lookups say "no such reference", so it fails here and Decode
  // leaves the text as written. Lone surrogates are no characters.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  char16_t units[2];
  int count = 1;
  if (code > 0xFFFF) {
    // A code point above 0xFFFF needs two UTF-16 units: U+1F600 less 0x10000 is 0xF600, whose
    // upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
    units[0] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    units[1] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    count = 2;
  } else {
    units[0] = static_cast<char16_t>(code);
  }
  char bytes[8];
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_ERR_INVALID_CHARS, reinterpret_cast<LPCWSTR>(units), count, bytes,
                                    sizeof bytes, nullptr, &usedDefault);
  // A substituted default character counts as failure, so the caller keeps the reference instead
  // of a wrong character. Nothing has been appended to out by then.
  if (n <= 0 || usedDefault) return false;
  out.append(bytes, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

// Record 0 exists from the start, so FindElement may read it before any text has been set.
KyXmlDocument::KyXmlDocument() { records_.emplace_back(); }

KyXmlDocument::~KyXmlDocument() = default;

void KyXmlDocument::Clear() {
  strDoc_.clear();
  strResult_.clear();
  records_.assign(1, Record{});
  iPosParent_ = iPos_ = iPosChild_ = 0;
  bDocProblem_ = false;
}

bool KyXmlDocument::SetDocumentText(const char* text) {
  if (!text) {
    Clear();
    return false;
  }
  return SetDocumentText(std::string_view(text));
}

bool KyXmlDocument::SetDocumentText(std::string_view text) {
  // Cleared before the size test, so a refused text leaves an empty document and no cursor
  // position into the old records.
  Clear();
  // Offsets are 32-bit.
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) return false;
  strDoc_.assign(text);
  Parse();
  return !bDocProblem_;
}

std::string_view KyXmlDocument::NameAt(std::uint32_t offset) const {
  // The result is a view into strDoc_ and lasts only as long as that text is unchanged. An offset
  // at the end of the text gives an empty name.
  std::size_t end = offset;
  while (end < strDoc_.size() && !EndsName(strDoc_[end])) ++end;
  return std::string_view(strDoc_).substr(offset, end - offset);
}

void KyXmlDocument::Report(const char* problem, std::string_view tagName, std::string_view type, std::int64_t offset,
                           std::int64_t offset2) {
  bDocProblem_ = true;
  // Tested before an entry is added: the text may pass the limit by one entry, but no entry is cut
  // short. The problem flag is set even when the entry is dropped.
  if (strResult_.size() >= kReportLimit) return;
  strResult_ += '<';
  strResult_ += problem;
  if (!tagName.empty()) strResult_.append(" tagname=\"").append(tagName).append("\"");
  if (!type.empty()) strResult_.append(" type=\"").append(type).append("\"");
  if (offset >= 0) strResult_.append(" offset=\"").append(std::to_string(offset)).append("\"");
  if (offset2 >= 0) strResult_.append(" offset2=\"").append(std::to_string(offset2)).append("\"");
  strResult_ += "/>";
}

void KyXmlDocument::MarkProblem(const std::vector<Open>& stack) {
  // The innermost open element carries the mark; outside any element only the document is marked.
  if (!stack.empty()) records_[static_cast<std::size_t>(stack.back().position)].bProblem = true;
  bDocProblem_ = true;
}

std::int32_t KyXmlDocument::NewElement(std::uint32_t start, std::uint32_t startTagLength, std::int32_t parent) {
  const auto position = static_cast<std::int32_t>(records_.size());
  Record r;
  r.nStart = start;
  r.nStartTagLength = startTagLength;
  // Stays the full length of an element closed in its own tag; EndElement replaces it when an end
  // tag turns up.
  r.nLength = startTagLength;
  r.iParent = parent;
  r.nDepth = parent ? records_[static_cast<std::size_t>(parent)].nDepth + 1 : 0;
  // This reference must not be used after the push_back below, which may move the records.
  Record& p = records_[static_cast<std::size_t>(parent)];
  if (!p.iFirstChild) {
    p.iFirstChild = position;
    r.bFirstChild = true;
  } else {
    records_[static_cast<std::size_t>(p.iLastChild)].iNext = position;
    r.iPrev = p.iLastChild;
  }
  p.iLastChild = position;
  records_.push_back(r);
  return position;
}

// The element holds nothing; its children follow it as siblings.
void KyXmlDocument::Unend(std::int32_t position, std::uint32_t enclosingEnd) {
  Record& r = records_[static_cast<std::size_t>(position)];
  r.nLength = r.nStartTagLength;
  r.bUnended = true;
  Report("unended_start_tag", NameAt(r.nStart + 1), "", r.nStart, enclosingEnd);
  if (!r.iFirstChild) return;
  // The children are spliced in after the element in O(1); their parent
  // fields are set once, after the parse (a chain of unended elements would
  // otherwise walk the same children again for each).
  const std::int32_t first = r.iFirstChild, last = r.iLastChild;
  // In "<a><b><c></c></a>" b has no end tag, so c becomes its next sibling under a. The element
  // was still open, hence the last child of its parent with no next sibling, and setting iNext
  // loses no link.
  records_[static_cast<std::size_t>(first)].iPrev = position;
  records_[static_cast<std::size_t>(first)].bFirstChild = false;
  r.iNext = first;
  records_[static_cast<std::size_t>(r.iParent)].iLastChild = last;
  r.iFirstChild = r.iLastChild = 0;
}

void KyXmlDocument::EndElement(std::vector<Open>& stack, std::size_t index, std::uint32_t end,
                               std::uint32_t endTagLength) {
  // Runs from the innermost element down to index + 1: with three open and index 0, positions 2
  // and 1. The order matters, because each Unend hands its children to the parent below it, which
  // must still be in place to pass them on; outermost first would leave a stale iLastChild.
  for (std::size_t k = stack.size(); k-- > index + 1;) Unend(stack[k].position, end);
  Record& r = records_[static_cast<std::size_t>(stack[index].position)];
  // The length covers both tags: "<a>x</a>" at offset 0 has end 8, length 8 and an end tag of 4.
  r.nLength = end - r.nStart;
  r.nEndTagLength = endTagLength;
  stack.resize(index);
}

void KyXmlDocument::Parse() {
  const std::string& d = strDoc_;
  const std::size_t n = d.size();
  records_[0].nLength = static_cast<std::uint32_t>(n);
  // Only a guess at the number of elements to save reallocations; the vector still grows as
  // needed.
  records_.reserve(n / 64 + 8);
  std::vector<Open> stack;  // open elements, innermost last (no recursion: depth is the text's)
  // Skips a bad node up to its ">".
  auto skipBad = [&](std::size_t from) {
    const std::size_t gt = d.find('>', from);
    return gt == std::string::npos ? n : gt + 1;
  };
  std::size_t i = 0;
  while (i < n) {
    if (d[i] != '<') {
      const std::size_t lt = d.find('<', i);
      i = lt == std::string::npos ? n : lt;
      continue;
    }
    const auto offset = static_cast<std::uint32_t>(i);
    if (i + 1 >= n) {
      Report("unterminated_tag_syntax", "", "tag", offset, -1);
      MarkProblem(stack);
      break;
    }
    const auto c = static_cast<unsigned char>(d[i + 1]);
    if (IsNameStart(c)) {
      std::size_t j = i + 1;
      // A ">" inside a quoted attribute value does not end the tag, as in <a t="x>y">. A quote
      // left open runs to the end of the text and is reported as an unterminated tag.
      char quote = 0;
      for (; j < n; ++j) {
        if (quote) {
          if (d[j] == quote) quote = 0;
        } else if (d[j] == '"' || d[j] == '\'') {
          quote = d[j];
        } else if (d[j] == '>') {
          break;
        }
      }
      if (j >= n) {
        Report("unterminated_tag_syntax", NameAt(offset + 1), "start_tag", offset, -1);
        MarkProblem(stack);
        break;
      }
      const auto length = static_cast<std::uint32_t>(j + 1 - i);
      const std::int32_t parent = stack.empty() ? 0 : stack.back().position;
      const std::int32_t position = NewElement(offset, length, parent);
      // An element closed in its own tag never goes on the stack, so it gets no children and no
      // end tag.
      if (d[j - 1] != '/') stack.push_back({NameAt(offset + 1), position});
      i = j + 1;
    } else if (c == '/') {
      const std::size_t gt = d.find('>', i + 2);
      if (gt == std::string::npos) {
        Report("unterminated_tag_syntax", NameAt(offset + 2), "end_tag", offset, -1);
        MarkProblem(stack);
        break;
      }
      const std::string_view name = NameAt(offset + 2);
      // The innermost open element of that name is closed, and those opened inside it become
      // unended. With "<a><b></a>" the search passes b and stops at k = 1, index 0. Without a
      // match the stack stays as it is and the tag is only reported.
      std::size_t k = stack.size();
      while (k > 0 && stack[k - 1].name != name) --k;
      if (k > 0) {
        EndElement(stack, k - 1, static_cast<std::uint32_t>(gt + 1), static_cast<std::uint32_t>(gt + 1 - i));
      } else {
        Report("lone_end_tag", name, "", offset, -1);
        MarkProblem(stack);
      }
      i = gt + 1;
    } else if (c == '?') {
      const std::size_t end = d.find("?>", i + 2);
      if (end == std::string::npos) {
        Report("unterminated_tag_syntax", "", "processing_instruction", offset, -1);
        MarkProblem(stack);
        break;
      }
      i = end + 2;
    } else if (c == '!') {
      // Past the end of the text a zero stands in, which matches none of the cases and falls
      // through to the general syntax report.
      const char c2 = i + 2 < n ? d[i + 2] : '\0';
      const char c3 = i + 3 < n ? d[i + 3] : '\0';
      if (c2 == '-' && c3 == '-') {
        // The search starts after the opening dashes, so those in "<!-->" cannot close the comment
        // too.
        const std::size_t end = d.find("-->", i + 4);
        if (end == std::string::npos) {
          Report("unterminated_tag_syntax", "", "comment", offset, -1);
          MarkProblem(stack);
          break;
        }
        i = end + 3;
      } else if (c2 == '-') {
        Report("comment_tag_syntax", "", "", offset, -1);
        MarkProblem(stack);
        i = skipBad(i + 2);
      } else if (c2 == '[' && c3 == 'C') {
        const std::size_t end = d.find("]]>", i + 3);
        if (end == std::string::npos) {
          Report("unterminated_tag_syntax", "", "cdata_section", offset, -1);
          MarkProblem(stack);
          break;
        }
        i = end + 3;
      } else if (c2 == '[') {
        Report("cdata_section_syntax", "", "", offset, -1);
        MarkProblem(stack);
        i = skipBad(i + 2);
      } else if (c2 == 'D') {
        // Up to the ">" outside the bracketed internal subset and its quotes.
        std::size_t j = i + 2;
        int depth = 0;
        char quote = 0;
        for (; j < n; ++j) {
          const char x = d[j];
          if (quote) {
            if (x == quote) quote = 0;
          } else if (x == '"' || x == '\'') {
            quote = x;
          } else if (x == '[') {
            ++depth;
          } else if (x == ']') {
            // A "]" with no "[" open is a fault of its own, told apart after the loop by the
            // character it stopped on.
            if (depth == 0) break;
            --depth;
          } else if (x == '>' && depth == 0) {
            break;
          }
        }
        if (j < n && d[j] == ']') {
          Report("doctype_tag_syntax", "", "", offset, static_cast<std::int64_t>(j));
          MarkProblem(stack);
          i = skipBad(j);
        } else if (j >= n) {
          Report("unterminated_tag_syntax", "", "document_type", offset, -1);
          MarkProblem(stack);
          break;
        } else {
          i = j + 1;
        }
      } else {
        Report("exclamation_tag_syntax", "", "", offset, -1);
        MarkProblem(stack);
        i = skipBad(i + 2);
      }
    } else {
      Report("first_tag_syntax", "", "", offset, -1);
      MarkProblem(stack);
      i = skipBad(i + 1);
    }
  }
  // Elements still open at the end, or when an unterminated tag stopped the loop, are unended too,
  // innermost first as in EndElement.
  for (std::size_t k = stack.size(); k-- > 0;) Unend(stack[k].position, static_cast<std::uint32_t>(n));
  // Parents precede their children: one pass gives every element the nearest
  // ended ancestor as its parent.
  for (std::size_t p = 1; p < records_.size(); ++p) {
    // In "<a><b><c>" all three are unended: b takes parent 0 from a, then c takes the 0 already
    // corrected in b, so one step per element is enough. FindElement relies on this, as it sets
    // the current position from a child's parent.
    Record& r = records_[p];
    const Record& parent = records_[static_cast<std::size_t>(r.iParent)];
    if (r.iParent && parent.bUnended) {
      r.iParent = parent.iParent;
      r.nDepth = parent.nDepth;
    }
  }
  // An unended root shows up here as well: in "<a><b/>" b has become a sibling of a. Both reports
  // set the problem flag, so SetDocumentText returns false.
  const std::int32_t root = records_[0].iFirstChild;
  if (!root)
    Report("no_root_element", "", "", -1, -1);
  else if (records_[static_cast<std::size_t>(root)].iNext)
    Report("root_has_sibling", NameAt(records_[static_cast<std::size_t>(root)].nStart + 1), "", -1, -1);
}

// Looks through the children of the current element, starting after the child found last, so
// repeated calls step through all matches. A null or empty name matches any element. When nothing
// is found the cursor does not move, and the next call starts from the same place.
bool KyXmlDocument::FindElement(const char* name) {
  if (name && name[0] == '/') return false;
  std::int32_t current = iPos_;
  std::int32_t child = iPosChild_;
  // With no current element the search begins among the root's children; the root itself is never
  // the result.
  if (!current) {
    current = records_[0].iFirstChild;
    child = 0;
    if (!current) return false;
  }
  const std::string_view wanted = name ? std::string_view(name) : std::string_view();
  std::int32_t c =
      child ? records_[static_cast<std::size_t>(child)].iNext : records_[static_cast<std::size_t>(current)].iFirstChild;
  for (; c; c = records_[static_cast<std::size_t>(c)].iNext) {
    if (wanted.empty() || NameAt(records_[static_cast<std::size_t>(c)].nStart + 1) == wanted) {
      iPosChild_ = c;
      // Taken from the child found, which also makes the root current after a search that began
      // without a current element.
      iPos_ = records_[static_cast<std::size_t>(c)].iParent;
      iPosParent_ = records_[static_cast<std::size_t>(iPos_)].iParent;
      return true;
    }
  }
  return false;
}

bool KyXmlDocument::IntoElement() {
  if (!iPos_) return false;
  iPosParent_ = iPos_;
  iPos_ = iPosChild_;
  // With the child cleared, the next FindElement starts at the first child of the element just
  // entered.
  iPosChild_ = 0;
  return true;
}

bool KyXmlDocument::OutOfElement() {
  if (!iPosParent_) return false;
  // The element being left becomes the child again, so the next FindElement goes on with its next
  // sibling. A loop of find, into and out therefore visits every match once.
  iPosChild_ = iPos_;
  iPos_ = iPosParent_;
  iPosParent_ = records_[static_cast<std::size_t>(iPos_)].iParent;
  return true;
}

// One pass, so decoded output is not decoded again: "&amp;lt;" gives "&lt;". What does not resolve
// to a character of the code page is kept as written.
std::string KyXmlDocument::Decode(std::string_view t) const {
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '&') {
      out += t[i];
      continue;
    }
    // The name: at most nine characters before the ";".
    std::size_t semi = std::string_view::npos;
    for (std::size_t k = 1; k <= 10 && i + k < t.size(); ++k)
      if (t[i + k] == ';') {
        semi = i + k;
        break;
      }
    if (semi == std::string_view::npos || semi == i + 1) {
      // Only the "&" is copied; the characters after it are scanned as usual, so a real reference
      // soon after a stray "&" is still decoded.
      out += '&';
      continue;
    }
    const std::string_view name = t.substr(i + 1, semi - i - 1);
    const char32_t code = name[0] == '#' ? NumericReference(name) : KyLookupHtmlEntity(name);
    if (!ToAnsi(code, out)) {
      out += '&';
      continue;
    }
    // Moves to the ";", which the loop's own increment then skips.
    i = semi;
  }
  return out;
}

std::string KyXmlDocument::GetElementText(std::int32_t position) const {
  if (position <= 0 || static_cast<std::size_t>(position) >= records_.size()) return {};
  const Record& r = records_[static_cast<std::size_t>(position)];
  // Text is given only for an element with an end tag and no child elements; the others yield the
  // empty text.
  if (r.bUnended || r.nEndTagLength == 0 || r.iFirstChild) return {};
  const std::size_t begin = r.nStart + r.nStartTagLength;
  // For "<a>x</a>" at offset 0, begin is 3 and end is 0 + 8 - 4 = 4, leaving "x".
  const std::size_t end = r.nStart + r.nLength - r.nEndTagLength;
  if (end <= begin) return {};
  const std::string_view content = std::string_view(strDoc_).substr(begin, end - begin);
  // Content without markup keeps its white space, so "<a> </a>" gives one space. Next to markup,
  // blank runs are dropped: a CDATA section holding x with spaces around it gives just "x".
  if (content.find('<') == std::string_view::npos) return Decode(content);
  std::string out;
  std::size_t i = 0;
  while (i < content.size()) {
    if (content[i] != '<') {
      std::size_t lt = content.find('<', i);
      if (lt == std::string_view::npos) lt = content.size();
      const std::string_view run = content.substr(i, lt - i);
      bool blank = true;
      for (char ch : run) blank = blank && IsBlank(ch);
      if (!blank) out += Decode(run);
      i = lt;
      continue;
    }
    const std::string_view rest = content.substr(i);
    std::string_view close = ">";
    std::size_t skip = 1;
    if (rest.starts_with("<![CDATA[")) {
      const std::size_t end2 = rest.find("]]>");
      const std::size_t stop = end2 == std::string_view::npos ? rest.size() : end2;
      // Copied without decoding, since references have no meaning in a CDATA section; 9 is the
      // length of its opening mark.
      out.append(rest.substr(9, stop > 9 ? stop - 9 : 0));
      i += end2 == std::string_view::npos ? rest.size() : end2 + 3;
      continue;
    }
    if (rest.starts_with("<!--")) {
      close = "-->";
      // Starts past the opening mark just as Parse does, so both find the same end of the comment.
      skip = 4;
    } else if (rest.starts_with("<?")) {
      close = "?>";
      skip = 2;
    }
    const std::size_t e = rest.find(close, skip);
    // Other markup here, such as an end tag that matched nothing, is left out of the text:
    // "x</b>y" gives "xy".
    i += e == std::string_view::npos ? rest.size() : e + close.size();
  }
  return out;
}
