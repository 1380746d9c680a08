// Reading the printed PDF files back with the poppler tools, and the one
// application object of a print test program (it keeps the printer).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/ui/WinApp.h"
#include "tests/support/RunTool.h"

namespace view_test {

// Reads printed PDF files back as numbers a test can compare. Pages and PageSize parse the text
// that pdfinfo prints, while Render has pdftoppm write one page as an image file and loads it into
// an Image. LongLines and CountIf then measure that image, and Near looks a position up in the
// list LongLines returns. The application object is a function static: the first call of App
// builds it, and later calls return the same one with its printer selection.
inline CWinApp& App() {
  static CWinApp app("Vorlant");
  return app;
}

using vltest_support::RunTool;

// Gives -1 when the output has no page count, so a failed run cannot pass for an empty document.
inline int Pages(const std::string& pdf) {
  std::smatch m;
  const std::string info = RunTool({"pdfinfo", pdf});
  return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// Width and height in points, 72 to the inch: "612 x 792 pts" gives {612, 792}. Without such a
// line both are 0.
inline std::pair<double, double> PageSize(const std::string& pdf) {
  std::smatch m;
  const std::string info = RunTool({"pdfinfo", pdf});
  if (!std::regex_search(info, m, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))) return {};
  return {std::stod(m[1]), std::stod(m[2])};
}

// A page rendered in colour: 0xRRGGBB per pixel.
struct Image {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;
  // Pixels lie row by row from the top. Nothing checks the range, so x and y must be inside the
  // image.
  DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Ink: a pixel whose channels average below `level`.
  bool Dark(int x, int y, int level = 160) const {
    const DWORD p = At(x, y);
    // Comparing the sum with three times the level avoids a division. At 160 the limit is 480, so
    // pure red with its sum of 255 is ink too.
    return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) < 3 * level;
  }
};

constexpr int kDpi = 100;  // a sheet unit is a fifth of a pixel

inline Image Render(const std::string& pdf, int page) {
  const std::string root = pdf + ".page";
  const std::string p = std::to_string(page);
  // With -singlefile the tool adds no page number to the name, so the output is exactly root +
  // ".ppm".
  RunTool({"pdftoppm", "-r", std::to_string(kDpi), "-f", p, "-l", p, "-singlefile", pdf, root});
  Image img;
  std::ifstream in(root + ".ppm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> img.width >> img.height >> maxValue;
  // Exactly one whitespace byte parts the header from the pixels. Left unread, it would shift each
  // channel by one byte.
  in.get();
  // A missing or unreadable file ends here as an image of width 0, which callers can test for.
  if (magic != "P6" || img.width <= 0) return Image{};
  std::vector<unsigned char> rgb(static_cast<size_t>(img.width) * img.height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    img.pixels.push_back((DWORD(rgb[i]) << 16) | (DWORD(rgb[i + 1]) << 8) | rgb[i + 2]);
  return img;
}

// Columns (or rows) that are mostly ink: the frame's lines.
inline std::vector<int> LongLines(const Image& img, bool vertical, int level = 160) {
  std::vector<int> lines;
  const int length = vertical ? img.height : img.width;
  const int count = vertical ? img.width : img.height;
  for (int i = 0; i < count; ++i) {
    int ink = 0;
    for (int j = 0; j < length; ++j) ink += vertical ? img.Dark(i, j, level) : img.Dark(j, i, level);
    // A quarter of the length is enough: in a column 1100 pixels high, 276 ink pixels make a line.
    // A line several pixels thick gives several neighbouring indexes.
    if (ink > length / 4) lines.push_back(i);
  }
  return lines;
}

inline bool Near(const std::vector<int>& lines, double at) {
  for (int l : lines)
    if (std::abs(l - at) <= 2.0) return true;
  return false;
}

// Counts in the rows from top up to but not including bottom, both cut to the image, so a band may
// reach past the page.
inline int CountIf(const Image& img, int top, int bottom, bool (*test)(DWORD)) {
  int n = 0;
  for (int y = std::max(0, top); y < std::min(bottom, img.height); ++y)
    for (int x = 0; x < img.width; ++x) n += test(img.At(x, y));
  return n;
}
inline bool IsRed(DWORD p) { return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80; }
// The same limit as Image::Dark at its default level, as a plain function that CountIf can take.
inline bool IsInk(DWORD p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 160; }

}  // namespace view_test
