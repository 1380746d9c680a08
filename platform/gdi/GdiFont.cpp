// Fonts from LOGFONT descriptions, and the Qt application that fonts need.
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/gdi/ClientDC.h"
#include "platform/gdi/GdiDevice.h"

namespace {
VlApplicationFactory g_applicationFactory = nullptr;
}

void VlSetApplicationFactory(VlApplicationFactory factory) {
  g_applicationFactory = factory;
}

namespace vlgdi {

void ChooseOffscreenWithoutDisplay() {
  // Without a display a platform plugin other than offscreen cannot start,
  // and Qt ends the process when the plugin fails; choose offscreen then.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr || *platform == '\0') {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0'))
      qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

void EnsureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  if (g_applicationFactory != nullptr) {
    g_applicationFactory();
    if (QCoreApplication::instance() != nullptr) return;
  }
  ChooseOffscreenWithoutDisplay();
  // Kept for the life of the process: Qt's font database lives in it. An
  // application that makes its own QApplication must do so before drawing.
  static int argc = 1;
  static char name[] = "vorlant";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

QString FromAnsi(const char* text, int count) {
  // Windows-1252 0x80..0x9F; the rest is Latin-1.
  static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  QString s;
  if (text == nullptr) return s;
  if (count < 0) count = static_cast<int>(std::strlen(text));
  s.reserve(count);
  for (int i = 0; i < count; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    s.append(QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : static_cast<char16_t>(b)));
  }
  return s;
}

namespace {

bool HasFamily(const QString& family) {
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

struct Alias {
  const char* face;
  const char* family;
};
// The Windows faces the program's files name, and their metric-compatible
// counterparts.
constexpr Alias kAliases[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
};

QString DefaultFamily(bool fixedPitch) {
  static const char* const kMono[] = {"Liberation Mono", "DejaVu Sans Mono"};
  static const char* const kSans[] = {"Liberation Sans", "DejaVu Sans"};
  for (const char* f : fixedPitch ? kMono : kSans) {
    if (HasFamily(QString::fromLatin1(f))) return QString::fromLatin1(f);
  }
  QFont f;
  f.setStyleHint(fixedPitch ? QFont::Monospace : QFont::SansSerif);
  return QFontInfo(f).family();
}

}  // namespace

QString FamilyFor(const LOGFONT& lf) {
  EnsureGuiApplication();
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  QString name = FromAnsi(face, -1).trimmed();
  for (const auto& a : kAliases) {
    if (name.compare(QString::fromLatin1(a.face), Qt::CaseInsensitive) == 0) {
      name = QString::fromLatin1(a.family);
      break;
    }
  }
  if (!name.isEmpty() && HasFamily(name)) return name;
  // A missing face: a plain sans, or a mono face for fixed-pitch requests.
  return DefaultFamily((lf.lfPitchAndFamily & 0x3) == FIXED_PITCH);
}

const ResolvedFont& ResolveFont(const LOGFONT& lf, double pxX, double pxY, int dpiY) {
  EnsureGuiApplication();
  // One entry per description and scale; a drawing uses few of them.
  static std::map<std::string, ResolvedFont> cache;
  std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
  key.append(reinterpret_cast<const char*>(&pxX), sizeof pxX);
  key.append(reinterpret_cast<const char*>(&pxY), sizeof pxY);
  key.append(reinterpret_cast<const char*>(&dpiY), sizeof dpiY);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  if (cache.size() > 4096) cache.clear();

  QFont font(FamilyFor(lf));
  font.setStyleStrategy(
      QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias | QFont::PreferMatch));
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  const LONG weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);

  int em;
  const double h = std::fabs(static_cast<double>(lf.lfHeight)) * pxY;
  if (lf.lfHeight == 0) {
    em = std::max(1, MulDiv(12, dpiY, 72));  // GDI's 12-point default
  } else if (lf.lfHeight < 0) {
    em = std::max(1, static_cast<int>(std::lround(h)));
  } else {
    // A cell height: find the em size whose ascent plus descent is h.
    QFont ref(font);
    ref.setPixelSize(1000);
    QFontMetricsF rm(ref);
    const double cell = rm.ascent() + rm.descent();
    em = std::max(1, static_cast<int>(std::lround(cell > 0 ? h * 1000.0 / cell : h)));
  }
  font.setPixelSize(em);
  if (lf.lfWidth != 0) {
    const double wanted = std::fabs(static_cast<double>(lf.lfWidth)) * pxX;
    const int natural = QFontMetrics(font).averageCharWidth();
    if (natural > 0)
      font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * wanted / natural)), 1, 4000));
  }
  ResolvedFont r;
  r.font = font;
  r.emPixels = em;
  QFontMetrics fm(font);
  r.ascent = fm.ascent();
  r.descent = fm.descent();
  r.leading = std::max(0, fm.leading());
  r.aveCharWidth = fm.averageCharWidth();
  r.maxCharWidth = fm.maxWidth();
  return cache.emplace(std::move(key), std::move(r)).first->second;
}

}  // namespace vlgdi
