// The program: its one application object and the entry.
#include "app/PardoApp.h"

int main(int argc, char** argv) {
  CPardoApp app;
  return AfxWinMain(argc, argv);
}
