// Base of the themes that class features by the text of one field: a map
// from key to symbol set, ordered byte-wise (std::string order). The theme
// owns the sets stored in it.
#pragma once

#include <map>
#include <string>

#include "engine/themes/KyMapTheme.h"

class KyMapThemeValueBase : public KyMapTheme {
 public:
  using ValueMap = std::map<std::string, KySymbolSet*>;

  ~KyMapThemeValueBase() override;

  // Is key a key this theme can store?
  virtual bool IsValidValue(const std::string& key) const = 0;
  // The set whose key matches value; null when none matches.
  virtual KySymbolSet* FindSymbolSet(const std::string& value) const = 0;

  // Text of the row's field through FindSymbolSet; see KyMapTheme.
  KySymbolSet* ChooseSymbolSet(const KyAttributeRow* row, KySymbolSet* defaultSet) const override;

  // False, nothing changed, when the layer's table has no field of that
  // exact name; any field kind is taken.
  bool SetValueFieldName(const std::string& name);
  const std::string& GetValueFieldName() const { return strValueField_; }
  std::int32_t GetValueFieldIndex() const { return nValueField_; }

  // Stores set (which may be null) under key and takes it; false, and the
  // caller keeps set, for a key IsValidValue refuses or one already present.
  bool AddValue(const std::string& key, KySymbolSet* set);
  // Deletes the set under key; nothing when the key is absent.
  void RemoveValue(const std::string& key);
  // Deletes every set.
  void ClearValues();
  const ValueMap& GetValues() const { return values_; }

 protected:
  KyMapThemeValueBase(std::int32_t type, KyShapeMapLayer* layer) : KyMapTheme(type, layer) {}

  ValueMap values_;  // owns its sets
  std::string strValueField_;
  std::int32_t nValueField_ = -1;  // column number; -1 while no field is set
};
