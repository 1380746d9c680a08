// A list with columns and an object per row. This class keeps rows,
// columns, texts, row objects, selection and modes itself, so the logic of
// the windows that use it runs and tests without a screen; the
// user-interface layer derives from it to mirror the rows into a control.
#pragma once

#include <vector>

#include "platform/mfc/Arrays.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CGridList {
 public:
  CGridList() = default;
  virtual ~CGridList();
  CGridList(const CGridList&) = delete;
  CGridList& operator=(const CGridList&) = delete;

  // Columns. An index past the end appends. Returns the column's index.
  virtual int InsertColumn(int index, const char* heading, int format = 0, int width = -1);
  virtual BOOL DeleteColumn(int index);
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  CString GetColumnHeading(int index) const;
  int GetColumnFormat(int index) const;
  int GetColumnWidth(int index) const;

  // Modes, kept for the control: sorting, in-place editing, drag and drop,
  // raster lines. Sort mode 2 keeps the rows ascending by their column-0
  // text (case-insensitive, texts equal but for case in byte order; an
  // equal text after the others): setting it sorts the rows, and an insert
  // takes its place in that order whatever row it asks for. Changing a
  // row's column-0 text later does not move it. With the other modes the
  // rows stay in the order they were inserted in.
  virtual void SetSortMode(int mode);
  int GetSortMode() const { return m_sortMode; }
  virtual void SetEditMode(int mode) { m_editMode = mode; }
  int GetEditMode() const { return m_editMode; }
  virtual void SetDragDropMode(int drag, int drop) {
    m_dragMode = drag;
    m_dropMode = drop;
  }
  int GetDragMode() const { return m_dragMode; }
  int GetDropMode() const { return m_dropMode; }
  virtual void SetRasterMode(int horizontal, int vertical) {
    m_rasterH = horizontal;
    m_rasterV = vertical;
  }
  BOOL HasRasterLines() const { return m_rasterH || m_rasterV; }

  // With ownership on, a row's object is deleted when its row goes, when it
  // is replaced and with the list. Off by default: the caller keeps them.
  void SetOwnsItemInfo(BOOL owns) { m_ownsInfo = owns != FALSE; }
  BOOL OwnsItemInfo() const { return m_ownsInfo; }

  // Rows. A row index past the end appends; negative fails (-1). Returns the
  // new row's index (in sort mode 2 the sorted place); its first column
  // takes `text`.
  virtual int InsertItem(int row, const char* text, CObject* info = nullptr);
  virtual BOOL DeleteItem(int row);
  virtual BOOL DeleteAllItems();
  int GetItemCount() const { return static_cast<int>(m_rows.size()); }

  // FALSE for a row or column that does not exist (without columns only
  // column 0 does).
  virtual BOOL SetItemText(int row, int column, const char* text);
  CString GetItemText(int row, int column) const;
  virtual BOOL SetItemInfo(int row, CObject* info);
  CObject* GetItemInfo(int row) const;  // null outside the rows

  // Selection.
  virtual BOOL SetItemSelected(int row, BOOL selected);
  BOOL IsItemSelected(int row) const;
  virtual void DeselectAll();
  // Fills `rows` with the selected rows in order; returns their number.
  int GetSelectedItems(CUIntArray& rows) const;
  int GetFirstSelectedItem() const;  // -1 when none

  // The column the user last clicked in (double clicks read it); -1 none.
  void SetCurrentColumn(int column) { m_currentColumn = column; }
  int GetCurrentColumn() const { return m_currentColumn; }

  // The first row from `start` on whose text in `column` equals `text`
  // (ignoring case when `noCase`), or -1.
  int FindExact(int column, int start, const char* text, BOOL noCase = FALSE) const;
  // Remembers the row asked for (the control scrolls to it); FALSE when
  // there is no such row.
  virtual BOOL EnsureVisible(int row, int column = 0, BOOL partialOK = FALSE);
  int GetEnsuredVisible() const { return m_visibleRow; }

 private:
  struct Column {
    CString heading;
    int format;
    int width;
  };
  struct Row {
    std::vector<CString> texts;
    CObject* info = nullptr;
    bool selected = false;
  };
  bool ValidCell(int row, int column) const;
  int SortedPlace(const CString& text) const;
  void Release(CObject* info);

  std::vector<Column> m_columns;
  std::vector<Row> m_rows;
  int m_sortMode = 0;
  int m_editMode = 0;
  int m_dragMode = 0;
  int m_dropMode = 0;
  int m_rasterH = 0;
  int m_rasterV = 0;
  int m_currentColumn = -1;
  int m_visibleRow = -1;
  bool m_ownsInfo = false;
};
