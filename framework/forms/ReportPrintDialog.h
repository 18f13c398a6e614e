#pragma once

// Makes the report engine ask for printer settings through the toolkit's print dialog, which the
// dialog seam can answer. Safe to call more than once.
void useToolkitPrintDialog();
