// Untrusted text read as a settings file (the user may edit it, or another
// program may leave it damaged). What parses must format to a text that
// parses to the same tree, and formats again to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/SettingsStore.h"

namespace {

bool SameTree(const CRegNode& a, const CRegNode& b) {
  if (a.name != b.name || a.values.size() != b.values.size() ||
      a.children.size() != b.children.size())
    return false;
  for (size_t i = 0; i < a.values.size(); ++i) {
    const CRegValue& x = a.values[i];
    const CRegValue& y = b.values[i];
    if (x.name != y.name || x.type != y.type || x.data != y.data) return false;
  }
  auto i = a.children.begin();
  auto j = b.children.begin();
  for (; i != a.children.end(); ++i, ++j)
    if (i->first != j->first || !SameTree(*i->second, *j->second)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CRegNode first;
  std::string error;
  if (!CSettingsStore::Parse(text, first, &error)) return 0;
  const std::string formatted = CSettingsStore::Format(first);
  CRegNode second;
  if (!CSettingsStore::Parse(formatted, second, &error)) __builtin_trap();
  if (!SameTree(first, second)) __builtin_trap();
  if (CSettingsStore::Format(second) != formatted) __builtin_trap();
  return 0;
}
