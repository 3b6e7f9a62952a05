// Root of the map themes: the rule by which a shape layer's features are
// given their symbol sets from the value of one attribute field. Every shape
// layer owns exactly one theme; the theme renderers of the shape drawer ask it
// feature by feature.
//
// No lock: the rendering thread reads a theme while it draws. Whatever frees
// or restructures a theme or its symbol sets (the layer's SetTheme, and the
// theme's AddValue, RemoveValue, ClearValues, AddRange, ClearRanges) must run
// while no draw runs, that is inside the renderer's view guard (raise the
// abort flag, take the draw lock, lower the flag, change, release), as every
// change of the view does. The automation wrappers call them only so.
#pragma once

#include <cstdint>
#include <string>

class KyAttributeRow;
class KyFieldDef;
class KyShapeMapLayer;
class KySymbolSet;

// The type library's KyShapeMapThemeTypeEnum.
enum KyShapeMapThemeType : std::int32_t {
  kKyThemeNone = 0,
  kKyThemeEqual = 1,
  kKyThemeRange = 2,
  kKyThemeSimilarity = 3,
  kKyTheme3D = 4,
};

class KyMapTheme {
 public:
  virtual ~KyMapTheme() = default;
  KyMapTheme(const KyMapTheme&) = delete;
  KyMapTheme& operator=(const KyMapTheme&) = delete;

  // The symbol set that draws the feature whose attribute row is row, or
  // null when the feature is not drawn: a value or range theme draws nothing
  // while its field is not set, nor a feature without a row. A value without
  // a class gives defaultSet, the layer's set under key 0. The none and 3D
  // themes give defaultSet for every feature and never read the row.
  virtual KySymbolSet* ChooseSymbolSet(const KyAttributeRow* row, KySymbolSet* defaultSet) const {
    (void)row;
    return defaultSet;
  }

  std::int32_t GetThemeType() const { return nThemeType_; }
  KyShapeMapLayer* GetLayer() const { return pLayer_; }

 protected:
  KyMapTheme(std::int32_t type, KyShapeMapLayer* layer) : nThemeType_(type), pLayer_(layer) {}

  // The field of that exact name in the layer's attribute table, with its
  // column number in *index; null (index untouched) when the layer has no
  // attribute table or no such field.
  const KyFieldDef* FindField(const std::string& name, std::int32_t* index) const;

  std::int32_t nThemeType_;  // KyShapeMapThemeType
  KyShapeMapLayer* pLayer_;  // the owning layer, not owned; may be null in tests
};
