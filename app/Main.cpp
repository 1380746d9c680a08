// The program: its one application object and the entry.
#include "app/PardoApp.h"
#include "platform/mfc/Heap.h"

int main(int argc, char** argv) {
  VlTuneHeapForLargeDesigns();
  CPardoApp app;
  return AfxWinMain(argc, argv);
}
