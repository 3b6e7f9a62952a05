// The registrar: runs registration scripts against a class root, to register
// (make the keys and values) or to unregister (remove them again).
//
// Script syntax, tokens separated by blanks:
//   HKCR
//   {
//     NoRemove CLSID
//     {
//       ForceRemove {GUID} = s 'Name Class'
//       {
//         InprocServer32 = s '%MODULE%'
//         {
//           val ThreadingModel = s 'Apartment'
//         }
//       }
//     }
//   }
// A name is a bare word or a quoted text ('' stands for one quote); "= s 'text'"
// gives a key its default value; "val NAME = s 'text'" a named value;
// "Delete NAME" removes a key on registration. On unregistration a plain key
// is removed once its subkeys are gone, a ForceRemove key with everything below
// it, a NoRemove key never (its subkeys are still visited); named values are
// removed. ForceRemove also removes an existing key before registering it
// anew. %NAME% is replaced by the text given with AddReplacement (%% is one
// percent sign) inside each name or value, after the script is split into
// tokens, so a replacement is always taken as text. Only string values and the class root (HKCR or
// HKEY_CLASSES_ROOT) are supported. A script either applies whole or not at
// all: nothing is written when it is malformed.
#pragma once

#include <map>
#include <string>

#include "platform/kernel/WinTypes.h"
#include "platform/registry/KyRegistry.h"

class KyRegistrar {
 public:
  // %name% becomes value (names compared without regard to ASCII case).
  void AddReplacement(const std::string& name, const std::string& value);
  void ClearReplacements() { mapReplacements_.clear(); }

  // Runs the script against the class root of the store, in one update.
  // DISP_E_EXCEPTION for a malformed script or an unknown replacement,
  // REGDB_E_WRITEREGDB when the store cannot be read or written.
  HRESULT Register(const std::string& script, KyRegistryRoot root);
  HRESULT Unregister(const std::string& script, KyRegistryRoot root);
  HRESULT Run(const std::string& script, bool bRegister, KyRegistryStore& store);

  // Runs the script against a tree's class root ("Software\Classes" of root)
  // in memory. False when malformed; root is then unchanged.
  bool Apply(const std::string& script, bool bRegister, KyRegistryKey& root);

  // Why the last call failed.
  const std::string& GetLastError() const { return strError_; }

 private:
  // Replaces %NAME% in one token's text.
  bool Expand(const std::string& text, std::string& out);

  std::map<std::string, std::string, KyRegistryKey::NameLess> mapReplacements_;
  std::string strError_;
};
