/*
 * Turns entries of the picture table into pixels and checks the resource tables for mistakes.
 * PictureBytes is the common source for the bitmap loader, the check and VlRenderImage, and
 * VlResourceFolder tells it where files lie. The bitmap loader is registered by a static
 * initialiser, so bitmaps can find pictures without an explicit call. The loader and VlRenderImage
 * read the process's tables, while the check reads the tables it is handed.
 */
#include "platform/ui/ResourceTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/gdi/GdiObject.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WndPrivate.h"

// The environment value is taken without a look at the disk; the other places count only if the
// folder exists. For a program in /opt/app/bin, "../resources" comes back cleaned as
// /opt/app/resources. The program's folder is known only once a QCoreApplication exists; without
// one, the result is relative to the current directory.
CString VlResourceFolder() {
  if (const char* env = std::getenv("VORLANT_RESOURCES"); env && *env) return CString(env);
  if (QCoreApplication::instance() != nullptr) {
    const QDir exe(QCoreApplication::applicationDirPath());
    for (const char* rel : {"resources", "../resources", "../share/vorlant/resources"}) {
      const QString path = exe.filePath(QString::fromLatin1(rel));
      if (QFileInfo(path).isDir()) return CString(QDir::cleanPath(path).toUtf8().constData());
    }
  }
  return CString("resources");
}

namespace {
// The bytes of a picture and whether they are SVG; empty when missing.
QByteArray PictureBytes(const VlImageRes& image, bool& svg, QString* fileTried) {
  svg = true;
  // SVG text in the table wins over a file name.
  if (image.svg != nullptr && *image.svg) return QByteArray(image.svg);
  if (image.file != nullptr && *image.file) {
    const QString path = QDir(QString::fromUtf8(VlResourceFolder().GetString())).filePath(QString::fromUtf8(image.file));
    // Set before the file is opened, so a caller can name the file that failed. It stays empty
    // when the entry names no file.
    if (fileTried) *fileTried = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    // The extension alone decides how the bytes are decoded later.
    svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    return f.readAll();
  }
  return QByteArray();
}

// A picture of the table at its own size over white, as bitmaps have no
// transparency.
bool LoadPictureBits(UINT id, std::vector<DWORD>& bits, int& width, int& height) {
  const VlImageRes* res = VlResources().FindImage(id);
  if (res == nullptr) return false;
  bool svg = true;
  const QByteArray bytes = PictureBytes(*res, svg, nullptr);
  if (bytes.isEmpty()) return false;
  QImage image;
  if (svg) {
    QSvgRenderer renderer(bytes);
    // An SVG without a size of its own cannot become a bitmap here, as the caller gives none.
    if (!renderer.isValid() || renderer.defaultSize().isEmpty()) return false;
    image = QImage(renderer.defaultSize(), QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    QPainter painter(&image);
    renderer.render(&painter);
  } else if (!image.loadFromData(bytes)) {
    return false;
  }
  // A raster picture may carry transparency, so it is painted over white. The outputs are written
  // only after this point; a failed load leaves them as they were.
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(0xFFFFFFFFu);
  {
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
  }
  width = flat.width(), height = flat.height();
  bits.resize(static_cast<size_t>(width) * height);
  // Rows go top to bottom without padding: at width 20, pixel (3, 2) lands at index 43.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bits[static_cast<size_t>(y) * width + x] = flat.pixel(x, y);
  return true;
}

// Bitmaps load from the image table once this library is in the process.
const bool g_pictureLoaderInstalled = (VlSetPictureLoader(LoadPictureBits), true);

bool Readable(const QByteArray& bytes, bool svg) {
  if (bytes.isEmpty()) return false;
  if (svg) {
    QSvgRenderer renderer(bytes);
    return renderer.isValid();
  }
  QImage image;
  return image.loadFromData(bytes);
}

// Names a key for the fault messages: FCONTROL with 'S' gives "Ctrl+S", and a key outside the
// printable range, such as 0x0D, gives "0x0D".
CString KeyText(const VlAccelRes& a) {
  CString text;
  if (a.fVirt & FCONTROL) text += "Ctrl+";
  if (a.fVirt & FALT) text += "Alt+";
  if (a.fVirt & FSHIFT) text += "Shift+";
  CString key;
  // Function keys are tested first because their codes overlap letters: 0x70 is F1 as a virtual
  // key but 'p' as a character.
  if ((a.fVirt & FVIRTKEY) && a.key >= VK_F1 && a.key <= VK_F12)
    key.Format("F%d", a.key - VK_F1 + 1);
  else if (a.key >= 0x20 && a.key < 0x7F)
    key.Format("%c", static_cast<char>(a.key));
  else
    key.Format("0x%02X", a.key);
  return text + key;
}

// Works for any entry type with an id. Repeats matter because the tables' lookup returns the first
// match, which hides later ones. An id given three times makes two faults.
template <class T>
void CheckIds(const std::vector<T>& table, const char* kind, std::vector<CString>& faults) {
  std::set<UINT> seen;
  for (const T& entry : table) {
    if (!seen.insert(entry.id).second) {
      CString f;
      f.Format("%s %u: given twice", kind, entry.id);
      faults.push_back(f);
    }
  }
}
}  // namespace

std::vector<CString> VlCheckResourceTables(const VlResourceTables& tables) {
  std::vector<CString> faults;
  CheckIds(tables.menus, "menu", faults);
  CheckIds(tables.accelerators, "accelerator table", faults);
  CheckIds(tables.toolbars, "toolbar", faults);
  CheckIds(tables.images, "picture", faults);
  CheckIds(tables.cursors, "cursor", faults);

  for (const VlAccelTableRes& t : tables.accelerators) {
    std::map<std::pair<BYTE, WORD>, WORD> keys;
    for (const VlAccelRes& a : t.entries) {
      // Other flag bits are masked off, so two entries that differ only in those still count as
      // the same key.
      const auto key = std::make_pair(static_cast<BYTE>(a.fVirt & (FVIRTKEY | FSHIFT | FCONTROL | FALT)), a.key);
      // emplace keeps the command already stored, so the message can name both the first and the
      // repeated one.
      auto [it, fresh] = keys.emplace(key, a.cmd);
      if (!fresh) {
        CString f;
        f.Format("accelerator table %u: key %s given twice (commands %u and %u)", t.id, KeyText(a).GetString(),
                 it->second, a.cmd);
        faults.push_back(f);
      }
    }
  }

  for (const VlImageRes& image : tables.images) {
    bool svg = true;
    QString tried;
    const QByteArray bytes = PictureBytes(image, svg, &tried);
    CString f;
    if (bytes.isEmpty()) {
      if (!tried.isEmpty())
        f.Format("picture %u: file %s is missing", image.id, tried.toUtf8().constData());
      else
        f.Format("picture %u: has no picture", image.id);
      faults.push_back(f);
    } else if (!Readable(bytes, svg)) {
      f.Format("picture %u: cannot be read", image.id);
      faults.push_back(f);
    }
  }

  for (const VlToolBarRes& bar : tables.toolbars) {
    if (bar.cx <= 0 || bar.cy <= 0) {
      CString f;
      f.Format("toolbar %u: picture size %d x %d", bar.id, bar.cx, bar.cy);
      faults.push_back(f);
    }
    for (const VlToolBarButtonRes& b : bar.buttons) {
      // Separators show no picture.
      if (b.id == 0) continue;
      if (tables.FindImage(b.image) == nullptr) {
        CString f;
        f.Format("toolbar %u: button %u shows picture %u, which is missing", bar.id, b.id, b.image);
        faults.push_back(f);
      }
    }
  }

  for (const VlCursorRes& c : tables.cursors) {
    CString f;
    if (tables.FindImage(c.image) == nullptr) {
      f.Format("cursor %u: picture %u is missing", c.id, c.image);
      faults.push_back(f);
    }
    // Valid positions run from 0 to size - 1: at size 32, 31 passes and 32 is a fault. This is
    // tested apart from the picture, so one cursor can give two faults.
    if (c.size <= 0 || c.hotX < 0 || c.hotY < 0 || c.hotX >= c.size || c.hotY >= c.size) {
      f.Format("cursor %u: hot spot (%d, %d) outside %d x %d", c.id, c.hotX, c.hotY, c.size, c.size);
      faults.push_back(f);
    }
  }
  return faults;
}

// Stretches the picture to the given size without keeping its proportions, and keeps transparency
// where LoadPictureBits paints over white. Every failure gives a null pixmap.
QPixmap VlRenderImage(UINT imageId, int width, int height) {
  const VlImageRes* image = VlResources().FindImage(imageId);
  if (image == nullptr || width <= 0 || height <= 0) return QPixmap();
  bool svg = true;
  const QByteArray bytes = PictureBytes(*image, svg, nullptr);
  if (bytes.isEmpty()) return QPixmap();
  QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  if (svg) {
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid()) return QPixmap();
    // The painter lives only in this block, so it has finished with out before the conversion
    // below.
    QPainter p(&out);
    renderer.render(&p, QRectF(0, 0, width, height));
  } else {
    QImage source;
    if (!source.loadFromData(bytes)) return QPixmap();
    QPainter p(&out);
    p.drawImage(QRect(0, 0, width, height), source);
  }
  return QPixmap::fromImage(out);
}
