// The symbol library at the size of a big user library: 5,000 symbols of
// the shipped 7400's size. Listing it, loading one symbol as a shape and
// adding one symbol to it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "model/LibraryConverter.h"
#include "model/Shape.h"
#include "platform/vllib/VlLibDll.h"

namespace {

constexpr int kSymbols = 5000;

// Removes the benchmark's folder when the program ends.
struct Folder {
  std::filesystem::path path;
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Made once: every symbol a copy of the shipped 7400 under its own name.
const CString& BigLibrary() {
  static const CString path = [] {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vllib_bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    static Folder folder{dir};
    const CString lib((dir / "Big.qslib").c_str());
    CLibSymbol model;
    VlLibDll_GetSymbol(VlLibDll_GetShippedLibraryPath() + "Discrete.qslib", "7400", model, 1);
    CObArray symbols;
    for (int i = 0; i < kSymbols; ++i) {
      auto* s = new CLibSymbol;
      CShape shape;
      CLibraryConverter::SymbolToShape(model, shape);
      shape.SetName(CString(("SYM" + std::to_string(100000 + i)).c_str()));
      CLibraryConverter::ShapeToSymbol(shape, *s);
      symbols.Add(s);
    }
    VlLibDll_AddLibrary(lib);
    VlLibDll_AddSymbol(lib, symbols);
    for (INT_PTR i = 0; i < symbols.GetSize(); ++i) delete symbols.GetAt(i);
    return lib;
  }();
  return path;
}

void BM_ListLibrary(benchmark::State& state) {
  const CString& lib = BigLibrary();
  for (auto _ : state) {
    CLibElementArray elements;
    VlLibDll_ListLibrary(lib, elements);
    if (elements.GetCount() != kSymbols) state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_ListLibrary)->Unit(benchmark::kMillisecond);

void BM_LoadSymbol(benchmark::State& state) {
  const CString& lib = BigLibrary();
  CLibraryConverter converter;
  for (auto _ : state) {
    CShape shape;
    if (!converter.LoadSymbol(lib, "SYM102500", shape)) state.SkipWithError("not loaded");
  }
}
BENCHMARK(BM_LoadSymbol)->Unit(benchmark::kMillisecond);

void BM_AddSymbol(benchmark::State& state) {
  const CString& lib = BigLibrary();
  CShape shape;
  CLibraryConverter().LoadSymbol(lib, "SYM100000", shape);
  shape.SetName("SYM102500");
  for (auto _ : state) {
    CLibraryConverter writer;
    writer.AddShape(shape);
    if (!writer.SaveToLibrary(lib)) state.SkipWithError("not written");
  }
}
BENCHMARK(BM_AddSymbol)->Unit(benchmark::kMillisecond);

}  // namespace
