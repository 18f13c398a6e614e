#pragma once

namespace report {

// Keeps large freed blocks in the process's heap for reuse instead of giving them back to the
// system. Qt's PDF writer, under both the PDF file and the printer, takes a 10 MB buffer to
// compress each page's content and frees it again; with the C library's default thresholds that
// block is mapped, touched and unmapped anew for every page, and on this kind of virtual machine
// those page faults took about a third of the time to write a page. Afterwards blocks of up to
// 32 MB come from the heap, and up to 64 MB of freed memory stays there. It applies to the whole
// process and lasts; the first call sets it, later calls do nothing. Does nothing where the C
// library is not glibc. Best called early, before the process has taken much memory: the module
// calls it when it starts, and the page sinks again for any other user of the engine (measured:
// set at start, every run of the demo report wrote 340-445 pages/s; set only at the first
// document, half the runs wrote about 280).
void keepLargeBlocksInHeap();

} // namespace report
