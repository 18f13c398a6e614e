#pragma once

// Keeps large freed blocks in the process's heap for reuse instead of giving them back to the
// system. Qt's PDF writer, under both the PDF file and the printer, takes a 10 MB buffer to
// compress each page's content and frees it again; with the C library's default thresholds that
// block is mapped, touched and unmapped anew for every page, and on this kind of virtual machine
// those page faults took about a third of the time to write a page. Afterwards blocks of up to
// 32 MB come from the heap, and up to 64 MB of freed memory stays there. It applies to the whole
// process and lasts; the first call sets it, later calls do nothing. Does nothing where the C
// library is not glibc. It belongs to norva-host, which calls it early in a render, before it has
// taken much memory: the module and the engine never do, for a plug-in leaves its host's
// allocator as the host set it.
void keepLargeBlocksInHeap();

