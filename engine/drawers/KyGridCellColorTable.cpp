#include "engine/drawers/KyGridCellColorTable.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "core/data/grid/KyGrid.h"
#include "platform/gdiplus/Image.h"

namespace {

constexpr BYTE kDefaultGreys[] = {10, 20, 40, 60, 70, 80, 100, 120, 130, 140, 160, 180, 190, 200, 220, 230, 240, 250};

}  // namespace

KyGridCellColorTable::KyGridCellColorTable() {
  for (BYTE v : kDefaultGreys) AddColor(255, v, v, v);
}

void KyGridCellColorTable::AddColor(BYTE alpha, BYTE red, BYTE green, BYTE blue) {
  vecColors_.push_back(Gdiplus::Color::MakeARGB(alpha, red, green, blue));
}

bool KyGridCellColorTable::ColorOf(double v, double min, double max, double null, Gdiplus::ARGB* argb) const {
  const int n = GetCount();
  if (v == null || n == 0 || std::isnan(v)) return false;
  int index = 0;
  const double step = (max - min) / n;
  // An empty or unscanned range (min = max, or min still above max) has no
  // bands: every cell takes the lowest colour. Otherwise the band index is
  // clamped to the ramp, so cells set after the last scan take an end colour.
  if (step > 0 && std::isfinite(step)) {
    const double band = std::trunc((v - min) / step);
    index = band <= 0 ? 0 : band >= n - 1 ? n - 1 : static_cast<int>(band);
  } else if (v > max && min < max) {
    index = n - 1;
  }
  *argb = vecColors_[static_cast<std::size_t>(index)];
  return true;
}

bool KyGridCellColorTable::GetColorForValue(const KyGrid* grid, int row, int column, Gdiplus::ARGB* argb) const {
  if (!grid || !argb) return false;
  return ColorOf(grid->GetValue(row, column), grid->GetMinValue(), grid->GetMaxValue(), grid->GetNullValue(), argb);
}

Gdiplus::Bitmap* KyGridCellColorTable::CreateBitmap(const KyGrid* grid) const {
  if (!grid || grid->GetColumnCount() < 1 || grid->GetRowCount() < 1) return nullptr;
  const int columns = grid->GetColumnCount();
  const int rows = grid->GetRowCount();
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(columns, rows, Gdiplus::PixelFormat32bppARGB);
  if (bitmap->GetLastStatus() != Gdiplus::Ok || !bitmap->Pixels()) return nullptr;
  const double min = grid->GetMinValue();
  const double max = grid->GetMaxValue();
  const double null = grid->GetNullValue();
  std::vector<Gdiplus::ARGB> line(static_cast<std::size_t>(columns));
  // One pixel row at a time: a whole-bitmap lock would copy every pixel twice.
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      Gdiplus::ARGB argb = 0;  // transparent
      ColorOf(grid->GetValue(r, c), min, max, null, &argb);
      line[static_cast<std::size_t>(c)] = argb;
    }
    const Gdiplus::Rect rect(0, rows - 1 - r, columns, 1);
    Gdiplus::BitmapData data;
    if (bitmap->LockBits(&rect, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat32bppARGB, &data) != Gdiplus::Ok)
      return nullptr;
    std::memcpy(data.Scan0, line.data(), line.size() * sizeof(Gdiplus::ARGB));
    bitmap->UnlockBits(&data);
  }
  return bitmap.release();
}
