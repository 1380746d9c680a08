// Damage for compound-file tests: a stream's chain of big blocks made to
// end early, as a damaged block table does. The file still opens and the
// stream keeps its length; reading it fails at the first block cut off.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace chain_cut {

// A 32-bit word of the file; all ones past its end.
inline std::uint32_t Word(const std::vector<std::uint8_t>& f, size_t at) {
  std::uint32_t v = 0xFFFFFFFFu;
  if (at + sizeof v <= f.size()) std::memcpy(&v, f.data() + at, sizeof v);
  return v;
}

inline size_t SectorBytes(const std::vector<std::uint8_t>& f) {
  return size_t{1} << (f[0x1E] | (f[0x1F] << 8));
}

// The sector that holds part `index` of the block table: the header lists
// the first 109, a chain of sectors the rest (each ending with the next).
inline std::uint32_t TableSector(const std::vector<std::uint8_t>& f, size_t index) {
  if (index < 109) return Word(f, 0x4C + 4 * index);
  index -= 109;
  const size_t sector = SectorBytes(f);
  const size_t perSector = sector / 4 - 1;
  std::uint32_t at = Word(f, 0x44);
  for (; index >= perSector && at < 0xFFFFFFF0u; index -= perSector)
    at = Word(f, sector * (size_t{at} + 1) + 4 * perSector);
  return Word(f, sector * (size_t{at} + 1) + 4 * index);
}

// The file's offset of the block table entry of block `block`.
inline size_t EntryOf(const std::vector<std::uint8_t>& f, std::uint32_t block) {
  const size_t sector = SectorBytes(f);
  const size_t perSector = sector / 4;
  return sector * (size_t{TableSector(f, block / perSector)} + 1) + 4 * (block % perSector);
}

// The big blocks of 512 bytes (as the tests' files are written) that a
// stream of `bytes` takes.
inline size_t BlocksOf(size_t bytes) {
  return (bytes + 511) / 512;
}

// The cuts the tests make of a stream of `blocks` big blocks: in its first
// piece, in its middle and in its last bytes.
struct Cut {
  const char* name;
  size_t keptBlocks;
};
inline std::vector<Cut> Cuts(size_t blocks) {
  return {{"first_chunk", 20}, {"middle", blocks / 2}, {"last_bytes", blocks - 1}};
}

// Ends the chain of the root's stream `name` (ASCII) after its first
// `kept` blocks; returns false when the stream is not found in big blocks.
inline bool KeepBlocks(std::vector<std::uint8_t>& f, const std::string& name, size_t kept) {
  const size_t sector = SectorBytes(f);
  std::uint32_t dir = Word(f, 0x30);
  for (int guard = 0; dir < 0xFFFFFFF0u && guard < 1000; ++guard) {
    for (size_t e = sector * (size_t{dir} + 1); e + 128 <= std::min(f.size(), sector * (size_t{dir} + 2));
         e += 128) {
      const size_t nameBytes = f[e + 64] | (f[e + 65] << 8);
      if (nameBytes != 2 * (name.size() + 1)) continue;
      bool same = true;
      for (size_t i = 0; i < name.size(); ++i)
        same = same && f[e + 2 * i] == static_cast<std::uint8_t>(name[i]) && f[e + 2 * i + 1] == 0;
      if (!same || Word(f, e + 120) < 4096) continue;
      std::uint32_t block = Word(f, e + 116);
      for (size_t i = 1; i < kept && block < 0xFFFFFFF0u; ++i) block = Word(f, EntryOf(f, block));
      const size_t entry = EntryOf(f, block);
      if (block >= 0xFFFFFFF0u || entry + 4 > f.size()) return false;
      const std::uint32_t end = 0xFFFFFFFEu;
      std::memcpy(f.data() + entry, &end, sizeof end);
      return true;
    }
    dir = Word(f, EntryOf(f, dir));
  }
  return false;
}

}  // namespace chain_cut
