// A named drawing asset of a control: an image loaded from a file or a shape
// made of graphic elements. The resource manager keeps resources by name;
// point symbols draw them.
#pragma once

#include <cstdint>
#include <string>

class KyResource {
 public:
  // Kinds.
  static constexpr std::uint32_t kImage = 0;
  static constexpr std::uint32_t kShape = 1;

  virtual ~KyResource() = default;
  KyResource(const KyResource&) = delete;
  KyResource& operator=(const KyResource&) = delete;

  // Fills the resource from connection; false when it cannot.
  virtual bool Load(const std::string& connection) = 0;

  std::uint32_t GetKind() const { return nKind_; }
  const std::string& ResourceName() const { return strName_; }
  // The image file after a successful load; empty otherwise.
  const std::string& GetConnectionString() const { return strConnection_; }

 protected:
  KyResource(const std::string& name, std::uint32_t kind) : strName_(name), nKind_(kind) {}

  std::string strName_;
  std::string strConnection_;
  std::uint32_t nKind_;  // kImage or kShape
};
