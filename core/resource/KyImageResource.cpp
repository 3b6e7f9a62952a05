#include "core/resource/KyImageResource.h"

#include "core/util/KyConversion.h"
#include "core/util/KyPathUtil.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

// The wide path buffer of the image decoder: 259 characters and the terminator.
constexpr std::size_t kMaxPathChars = 260;

}  // namespace

bool KyImageResource::Load(const std::string& path) {
  pObject_.reset();
  strConnection_.clear();
  if (path.empty() || !FileExists(path)) return false;
  // One unit more than the decoder takes, so a path that had to be cut shows.
  OLECHAR wide[kMaxPathChars + 1];
  AnsiToWide(path.c_str(), wide);
  if (std::char_traits<OLECHAR>::length(wide) >= kMaxPathChars) return false;
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(wide);
  if (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0) return false;
  pObject_ = std::move(bitmap);
  strConnection_ = path;
  return true;
}
