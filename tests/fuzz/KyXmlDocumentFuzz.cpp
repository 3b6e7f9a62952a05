// A document of arbitrary bytes indexed and walked the way the tile source
// walks its level description, plus a text read of every element reached:
// problems are reported, never a crash or a read outside the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/xml/KyXmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KyXmlDocument doc;
  doc.SetDocumentText(std::string_view(reinterpret_cast<const char*>(data), size));
  int steps = 0;
  while (doc.FindElement(nullptr) && ++steps < 10000) {
    doc.GetElementText(doc.GetChildPosition());
    if (steps % 3 == 0) doc.IntoElement();
  }
  while (doc.OutOfElement()) {
  }
  doc.ResetChildPosition();
  if (doc.FindElement("Levels") && doc.IntoElement())
    while (doc.FindElement("Level") && doc.IntoElement()) {
      for (const char* field : {"Scale", "Rows", "Columns", "MinX"}) {
        if (doc.FindElement(field)) doc.GetElementText(doc.GetChildPosition());
        doc.ResetChildPosition();
      }
      doc.OutOfElement();
    }
  return 0;
}
