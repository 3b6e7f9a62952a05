// An image resource: a bitmap decoded from a file, which image point symbols
// draw at its natural size.
#pragma once

#include "core/resource/KyObjectResource.h"

class KyImageResource : public KyObjectResource {
 public:
  explicit KyImageResource(const std::string& name) : KyObjectResource(name) {}

  // Decodes the file at path (8-bit, engine code page). False, with no image
  // and an empty connection string, when the file does not exist, the path
  // is longer than 259 characters or the file is not an image the drawing
  // layer can decode. On success the connection string is path.
  bool Load(const std::string& path) override;
};
