// A scratch file name of this run's own: benchmarks of two runs (or two
// trees) at once must not read or remove each other's designs.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path BenchTempPath(const std::string& stem, const std::string& extension) {
  return std::filesystem::temp_directory_path() /
         (stem + "-" + std::to_string(::getpid()) + extension);
}
