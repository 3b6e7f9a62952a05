// Helpers for fuzz targets: one input cut into several files, and a private
// temporary folder to write them in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kyfuzz {

// Cuts an input into count parts: every part but the last is a 4-byte
// little-endian length followed by that many bytes (cut short where the input
// ends); the last part is what remains. Missing parts are empty.
std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count);

// The inverse, for making seeds and regression inputs.
std::string JoinParts(const std::vector<std::string>& parts);

// A folder of this process under the system's temporary folder, made on first
// use and removed with everything in it when the process exits.
const std::string& TempFolder();

// Writes bytes to TempFolder()/name, replacing it; returns the path. Aborts
// when the write fails (the target could not test anything).
std::string WriteTempFile(const std::string& name, std::string_view bytes);

}  // namespace kyfuzz
