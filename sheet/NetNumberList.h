// A set of net numbers: the nets an edit touched, which the next net update
// must look at. The document keeps one as its dirty-net list.
#pragma once

#include "platform/mfc/Arrays.h"

class CNet;

class CNetNumberList : public CDWordArray {
 public:
  CNetNumberList() = default;
  ~CNetNumberList() override;

  // Adds the net's number unless it is listed already; no net, nothing.
  void AddUnique(const CNet* net);
  BOOL Contains(int number) const;
};
