// The remote vector server's replies decoded from any bytes, without a
// network: the first byte chooses. Odd: the rest is a connect reply. Even:
// bits 1-2 pick the layer's shape kind (point, polyline, polygon,
// multipoint), bit 3 asks for attributes, and the rest is an inflated query
// reply for a layer whose fields are one of every kind. Every record and row
// the decoder files is read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/KyShapeRow.h"
#include "core/data/vtp/KyVtpAttributeTable.h"
#include "core/data/vtp/KyVtpMapAccess.h"
#include "core/types/KyAttributeRowStore.h"

namespace {

std::vector<unsigned char> Description(char letter) {
  std::string d = "VTP1";
  d += '\0';
  d += letter;
  d += std::string(4 + 16, '\0');  // record count, extent
  d += '\x01';
  d += '\x06';
  d += std::string(3, '\0');
  for (const char* f : {"sA", "SB", "IC", "FD", "DE", "XF"}) {
    d += f[0];
    d += '\x01';
    d += f[1];
  }
  return std::vector<unsigned char>(d.begin(), d.end());
}

void ReadEverything(KyVtpMapAccess& access) {
  KyObjectSet* set = access.GetObjectSet();
  if (!set) return;
  KyObjectSet::Iterator it;
  set->First(it);
  KyPoint2D v;
  while (KyMapItem* item = set->Next(it)) {
    auto* row = static_cast<KyShapeRow*>(item);
    if (!row->Load()) continue;
    for (int p = 0; p < row->GetPartCount(); ++p)
      for (int i = 0; i < row->GetVertexCountFromPart(p); ++i) row->GetVertexFromPart(p, i, &v);
    row->Unload();
    if (KyAttributeTable* table = access.GetAttributeTable())
      if (table->LoadRow(item->GetId()))
        for (int c = 0; c < 6; ++c) (void)table->GetRowStore()->FindRow(item->GetId())->GetValueAsString(c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned choice = data[0];
  // An exact copy, so that any read past the reply is caught.
  const std::vector<unsigned char> reply(data + 1, data + size);
  KyVtpMapAccess access("KyVtp://fuzz@127.0.0.1", nullptr, nullptr);
  if (choice & 1) {
    access.ReadDescription(reply.data(), reply.size());
    return 0;
  }
  static const char kLetters[] = {'p', 'L', 'A', 'P'};
  const std::vector<unsigned char> description = Description(kLetters[(choice >> 1) & 3]);
  if (!access.ReadDescription(description.data(), description.size())) return 0;
  access.FileQueryReply(reply.data(), reply.size(), (choice & 8) != 0, nullptr);
  ReadEverything(access);
  return 0;
}
