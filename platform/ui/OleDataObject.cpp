/*
 * Answers a receiver's questions about offered data by asking the shared Source that Attach put
 * in. Without a source each query reports that nothing is there. Attach also restarts the format
 * enumeration, while Release drops only the source.
 */
#include "platform/ui/OleDataObject.h"

#include "platform/ui/OleDropPrivate.h"

COleDataObject::COleDataObject() = default;

COleDataObject::~COleDataObject() = default;

void COleDataObject::Attach(std::shared_ptr<const Source> source) {
  m_source = std::move(source);
  m_next = 0;
}

void COleDataObject::Release() { m_source.reset(); }

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, FORMATETC*) const {
  if (!m_source)
    return FALSE;
  // Files are kept as a list of paths beside the reader, so this format is answered without
  // calling read.
  if (cfFormat == CF_HDROP)
    return m_source->files.empty() ? FALSE : TRUE;
  // Availability is found by really reading the format, so asking about a large block costs a full
  // copy.
  std::vector<BYTE> ignored;
  return m_source->read && m_source->read(cfFormat, ignored) ? TRUE : FALSE;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, std::vector<BYTE>& data) const {
  // Cleared first, so that without a source the caller does not keep old bytes.
  data.clear();
  return m_source && m_source->read && m_source->read(cfFormat, data) ? TRUE : FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, FORMATETC*) const {
  std::vector<BYTE> data;
  if (!GetData(cfFormat, data))
    return nullptr;
  return VlGlobalFromBytes(data.data(), data.size());
}

std::vector<CLIPFORMAT> COleDataObject::GetFormats() const {
  return m_source ? m_source->formats : std::vector<CLIPFORMAT>{};
}

BOOL COleDataObject::GetNextFormat(FORMATETC* lpFormatEtc) {
  std::vector<CLIPFORMAT> formats = GetFormats();
  if (m_next >= formats.size())
    return FALSE;
  if (lpFormatEtc)
    lpFormatEtc->cfFormat = formats[m_next];
  ++m_next;
  return TRUE;
}

std::vector<CString> COleDataObject::GetFiles() const {
  return m_source ? m_source->files : std::vector<CString>{};
}

BOOL COleDataObject::IsFromThisProgram() const { return m_source && m_source->local ? TRUE : FALSE; }
