/*
 * Looks the height field up once and keeps its column beside its name.
 */
#include "engine/themes/KyMapTheme3D.h"

bool KyMapTheme3D::SetHeightFieldName(const std::string& name) {
  std::int32_t column = -1;
  if (!FindField(name, &column)) return false;
  nHeightField_ = column;
  strHeightField_ = name;
  return true;
}
