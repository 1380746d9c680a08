// A set of addresses as one bit per 16 bytes of address space, kept in
// blocks of 8 KB for each megabyte that holds any. Heap objects made one
// after another lie near each other, and so do their bits: a question over
// many of them reads a few megabytes in order, where a hash table would be
// a cache miss each. Only addresses on a 16-byte grain have a bit (Fits);
// every heap object's does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class AddressBits {
 public:
  static bool Fits(std::uintptr_t at) { return (at & ((std::uintptr_t{1} << kGrainShift) - 1)) == 0; }

  bool Test(std::uintptr_t at) const {
    const Word* block = Block(at);
    if (block == nullptr) return false;
    const size_t bit = Bit(at);
    return ((block[bit / 64] >> (bit % 64)) & 1) != 0;
  }
  // Whether the bit was clear.
  bool Set(std::uintptr_t at) {
    Region& region = RegionOf(at);
    auto& block = region.blocks[(at >> kBlockShift) & (kBlocksPerRegion - 1)];
    if (!block) block = std::make_unique<Word[]>(kBitsPerBlock / 64);
    const size_t bit = Bit(at);
    const Word mask = Word{1} << (bit % 64);
    const bool was = (block[bit / 64] & mask) != 0;
    block[bit / 64] |= mask;
    return !was;
  }
  // Whether the bit was set.
  bool Clear(std::uintptr_t at) {
    Word* block = const_cast<Word*>(Block(at));
    if (block == nullptr) return false;
    const size_t bit = Bit(at);
    const Word mask = Word{1} << (bit % 64);
    const bool was = (block[bit / 64] & mask) != 0;
    block[bit / 64] &= ~mask;
    return was;
  }
  void Clear() {
    m_regions.clear();
    m_last = 0;
  }

 private:
  using Word = std::uint64_t;
  static constexpr int kGrainShift = 4;
  static constexpr int kBlockShift = 20;
  static constexpr int kRegionShift = 32;
  static constexpr size_t kBitsPerBlock = size_t{1} << (kBlockShift - kGrainShift);
  static constexpr size_t kBlocksPerRegion = size_t{1} << (kRegionShift - kBlockShift);
  struct Region {
    std::uintptr_t key;
    std::vector<std::unique_ptr<Word[]>> blocks;
  };

  static size_t Bit(std::uintptr_t at) { return (at >> kGrainShift) & (kBitsPerBlock - 1); }
  const Word* Block(std::uintptr_t at) const {
    const Region* region = FindRegion(at >> kRegionShift);
    if (region == nullptr) return nullptr;
    return region->blocks[(at >> kBlockShift) & (kBlocksPerRegion - 1)].get();
  }
  const Region* FindRegion(std::uintptr_t key) const {
    if (m_last < m_regions.size() && m_regions[m_last].key == key) return &m_regions[m_last];
    for (size_t i = 0; i < m_regions.size(); ++i)
      if (m_regions[i].key == key) {
        m_last = i;
        return &m_regions[i];
      }
    return nullptr;
  }
  Region& RegionOf(std::uintptr_t at) {
    const std::uintptr_t key = at >> kRegionShift;
    if (const Region* found = FindRegion(key)) return const_cast<Region&>(*found);
    m_regions.push_back({key, {}});
    m_regions.back().blocks.resize(kBlocksPerRegion);
    m_last = m_regions.size() - 1;
    return m_regions.back();
  }

  std::vector<Region> m_regions;
  mutable size_t m_last = 0;
};
