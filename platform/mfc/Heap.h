// How the program's heap grows. Opening a design makes hundreds of
// thousands of small objects at once; a heap that grows in small steps asks
// the system for memory over and over, and each step's fresh pages fault in
// one by one.
#pragma once

// Lets the heap grow in large steps (tens of megabytes) from here on. Called
// once at start-up by the program and by the benchmarks that time an open,
// so that both measure the same heap.
void VlTuneHeapForLargeDesigns();
