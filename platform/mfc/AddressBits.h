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
  static bool Fits(std::uintptr_t at) { return (at & kGrainMask) == 0; }

  bool Test(std::uintptr_t at) const {
    const Word* block = Block(at);
    if (block == nullptr) return false;
    const size_t bit = Bit(at);
    return ((block[bit / 64] >> (bit % 64)) & 1) != 0;
  }
  // The bit of an address of the grain in the block last used (1 or 0),
  // the common case, with one test; -1 for any other.
  int TestAtHand(std::uintptr_t at) const {
    if ((((at >> kBlockShift) ^ m_lastKey) | (at & kGrainMask)) != 0) return -1;
    const size_t bit = Bit(at);
    return static_cast<int>((m_lastBlock[bit / 64] >> (bit % 64)) & 1);
  }
  // Sets the bit of an address of the grain in the block last used, the
  // common case, with one test; false, and nothing set, for any other.
  bool SetAtHand(std::uintptr_t at) {
    if ((((at >> kBlockShift) ^ m_lastKey) | (at & kGrainMask)) != 0) return false;
    const size_t bit = Bit(at);
    m_lastBlock[bit / 64] |= Word{1} << (bit % 64);
    return true;
  }
  // Whether the bit was clear.
  bool Set(std::uintptr_t at) {
    Word* block = (at >> kBlockShift) == m_lastKey ? m_lastBlock : MakeBlock(at);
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
    m_lastKey = kNoKey;
    m_lastBlock = nullptr;
  }

 private:
  using Word = std::uint64_t;
  static constexpr int kGrainShift = 4;
  static constexpr std::uintptr_t kGrainMask = (std::uintptr_t{1} << kGrainShift) - 1;
  static constexpr int kBlockShift = 20;
  static constexpr int kRegionShift = 32;
  static constexpr size_t kBitsPerBlock = size_t{1} << (kBlockShift - kGrainShift);
  static constexpr size_t kBlocksPerRegion = size_t{1} << (kRegionShift - kBlockShift);
  struct Region {
    std::uintptr_t key;
    std::vector<std::unique_ptr<Word[]>> blocks;
  };

  static size_t Bit(std::uintptr_t at) { return (at >> kGrainShift) & (kBitsPerBlock - 1); }
  // The block of the address, null when it has none. The last one found
  // is kept at hand: questions come mostly in runs within one megabyte.
  const Word* Block(std::uintptr_t at) const {
    if ((at >> kBlockShift) == m_lastKey) return m_lastBlock;
    const Region* region = FindRegion(at >> kRegionShift);
    if (region == nullptr) return nullptr;
    Word* block = region->blocks[(at >> kBlockShift) & (kBlocksPerRegion - 1)].get();
    if (block != nullptr) Remember(at, block);
    return block;
  }
  [[gnu::noinline]] Word* MakeBlock(std::uintptr_t at) {
    Region& region = RegionOf(at);
    auto& block = region.blocks[(at >> kBlockShift) & (kBlocksPerRegion - 1)];
    if (!block) block = std::make_unique<Word[]>(kBitsPerBlock / 64);
    Remember(at, block.get());
    return block.get();
  }
  void Remember(std::uintptr_t at, Word* block) const {
    m_lastKey = at >> kBlockShift;
    m_lastBlock = block;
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
  // No address has this block key: it lies above the address space.
  static constexpr std::uintptr_t kNoKey = ~std::uintptr_t{0};
  mutable std::uintptr_t m_lastKey = kNoKey;
  mutable Word* m_lastBlock = nullptr;
};
